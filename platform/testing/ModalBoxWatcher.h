// Answers the message boxes a test brings up. A box runs its own loop and
// waits for a click that never comes headless; while a watcher is on, every
// message box shown is noted (text, caption, icon, number of buttons) and
// closed with OK as soon as its loop runs, after an optional look at it.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>

namespace testing {

struct SeenBox
{
    QString text;
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
};

class ModalBoxWatcher : public QObject
{
public:
    // Watches from the start; stop() and start() bracket a shorter stretch.
    ModalBoxWatcher() { start(); }

    void start() { qApp->installEventFilter(this); }
    void stop() { qApp->removeEventFilter(this); }
    void clear() { seen.clear(); }

    // Called with each box while it is up, before the watcher closes it;
    // it may close the box itself.
    std::function<void(QMessageBox *)> onBox;

    const QList<SeenBox> &boxes() const { return seen; }
    qsizetype count() const { return seen.size(); }
    const SeenBox &last() const { return seen.last(); }
    QStringList texts() const
    {
        QStringList texts;
        for (const SeenBox &box : seen)
            texts << box.text;
        return texts;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && !event->spontaneous()) {
            if (auto *box = qobject_cast<QMessageBox *>(watched)) {
                seen << SeenBox{box->text(), box->windowTitle(), box->icon(), int(box->buttons().size())};
                // Shown means not yet in its loop: answer it once the loop runs.
                QTimer::singleShot(0, this, [this, box = QPointer(box)] {
                    if (box)
                        answer(box);
                });
            }
        }
        return false;
    }

private:
    void answer(QMessageBox *box)
    {
        if (onBox)
            onBox(box);
        if (!box->isVisible())
            return;
        if (QAbstractButton *ok = box->button(QMessageBox::Ok))
            ok->click();
        else
            box->done(QMessageBox::Ok);
    }

    QList<SeenBox> seen;
};

} // namespace testing

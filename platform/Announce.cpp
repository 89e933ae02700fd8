#include "Announce.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace platform {

namespace {

AnnouncementListener listener = nullptr;

} // namespace

// Before Qt 6.8, the notice: no pixels, no place (nothing under the cursor is ever it), only
// a notification's role and a name for assistive technology.
class AnnouncementNotice : public QWidget
{
    Q_OBJECT
public:
    explicit AnnouncementNotice(QWidget *source) : QWidget(source)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(0, 0, 0, 0);
        hide();
        m_away.setSingleShot(true);
        m_away.setInterval(500);
        connect(&m_away, &QTimer::timeout, this, &QWidget::hide);
    }
    void say(const QString &text)
    {
        // Hidden first, so that every notice is a new showing.
        hide();
        setAccessibleName(text);
        show();
        m_away.start();
    }

private:
    QTimer m_away;
};

namespace {

[[maybe_unused]] QAccessibleInterface *createNotice(const QString &className, QObject *object)
{
    if (className == QLatin1String(AnnouncementNotice::staticMetaObject.className()))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Notification);
    return nullptr;
}

} // namespace

void announce(QAccessibleEvent *event)
{
    if (listener)
        listener(event);
    QAccessible::updateAccessibility(event);
}

AnnouncementListener setAnnouncementListener(AnnouncementListener newListener)
{
    return std::exchange(listener, newListener);
}

void announceText(QWidget *source, const QString &text)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent event(source, text);
    announce(&event);
#else
    static const bool installed = [] {
        QAccessible::installFactory(createNotice);
        return true;
    }();
    Q_UNUSED(installed);
    auto *notice = source->findChild<AnnouncementNotice *>(QString(), Qt::FindDirectChildrenOnly);
    if (!notice)
        notice = new AnnouncementNotice(source);
    // Showing sends Qt's own event to assistive technology; the listener
    // hears it here.
    notice->say(text);
    if (listener) {
        QAccessibleEvent shown(notice, QAccessible::ObjectShow);
        listener(&shown);
    }
#endif
}

} // namespace platform

#include "Announce.moc"

/*
 * Puts the own days into the window's menu and carries out its commands. addEntries builds the
 * entries for a date; each asks the user what it needs, hands the change to m_days and ends in
 * saved, which arms the watch, updates the undo action, emits changed and reports the outcome.
 * Changes made to the file elsewhere arrive through m_watch and reloadDays instead. A large file
 * is loaded in the background, and its days appear with a later changed signal.
 */
#include "OwnDaysMenu.h"

#include "DayColours.h"
#include "ErrorBox.h"
#include "Holidays.h"
#include "OwnDayDialog.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QVBoxLayout>
#include <QStandardPaths>
#include <QTimer>

namespace {

// Cancelling and accepting an empty name both give nullopt, so callers have one case in which to
// do nothing.
std::optional<OwnDaysMenu::Answer> askInDialog(QWidget *parent, const QString &title, QDate date,
                                               const OwnDaysMenu::Answer &shown)
{
    OwnDayDialog dialog(parent, title, holidays::dayDescription(date));
    dialog.setName(shown.name);
    dialog.setYearly(shown.yearly);
    if (dialog.exec() != QDialog::Accepted || dialog.name().isEmpty())
        return std::nullopt;
    return OwnDaysMenu::Answer{dialog.name(), dialog.yearly()};
}

// Asked only for a day that repeats, as removing it takes it out of every year.
bool askToRemove(QWidget *parent, const OwnDays::Day &day)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("記念日を削除"),
                    QStringLiteral("%1 は繰り返す記念日です。すべての年から削除しますか?").arg(platform::quotedText(day.name)),
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setObjectName(QStringLiteral("boxRemoveDay"));
    box.button(QMessageBox::Yes)->setText(QStringLiteral("削除"));
    box.button(QMessageBox::No)->setText(QStringLiteral("キャンセル"));
    // Enter pressed without reading keeps the day.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

// A note over the window that goes away with its button; the user may go on
// meanwhile.
void showNote(QWidget *parent, const QString &text)
{
    auto *note = new QDialog(parent);
    note->setObjectName(QStringLiteral("dlgOwnDaysNote"));
    // Shown without waiting, the dialog outlives this function, so it deletes itself when closed.
    note->setAttribute(Qt::WA_DeleteOnClose);
    note->setWindowTitle(QStringLiteral("記念日"));
    auto *layout = new QVBoxLayout(note);
    // Texts come with or without their final full stop; one is added only where it is missing.
    auto *label = new QLabel(text.endsWith(u'。') ? text : text + u'。', note);
    label->setObjectName(QStringLiteral("lblNote"));
    label->setWordWrap(true);
    layout->addWidget(label);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, note);
    QObject::connect(buttons, &QDialogButtonBox::accepted, note, &QDialog::accept);
    layout->addWidget(buttons);
    note->show();
}

} // namespace

OwnDaysMenu::OwnDaysMenu(QWidget *window, const QString &fileName)
    : QObject(window)
    , m_window(window)
{
    // The commands reach the user through these four functions, askDay, chooseImportFile,
    // confirmRemove and tell, and do not call the dialogs themselves.
    askDay = [this](const QString &title, QDate date, const Answer &shown) {
        return askInDialog(m_window, title, date, shown);
    };
    chooseImportFile = [this] {
        return QFileDialog::getOpenFileName(m_window, QStringLiteral("カレンダーを読み込む"),
                                            QStandardPaths::writableLocation(QStandardPaths::DownloadLocation),
                                            QStringLiteral("iCalendar (*.ics);;すべてのファイル (*)"));
    };
    confirmRemove = [this](const OwnDays::Day &day) { return askToRemove(m_window, day); };
    tell = [this](const QString &text) { showNote(m_window, text); };
    actUndoDays = new QAction(QStringLiteral("記念日の変更を元に戻す"), this);
    actUndoDays->setObjectName(QStringLiteral("actUndoDays"));
    actUndoDays->setShortcut(QKeySequence::Undo);
    actUndoDays->setEnabled(false); // without a change, Ctrl+Z goes where it always went
    connect(actUndoDays, &QAction::triggered, this, [this] { platform::guarded([this] { undoDays(); }); });
    // Added to the window as well, so that the shortcut works without the menu having been opened.
    window->addAction(actUndoDays);
    // A large file is read while the window comes up, and shown when read.
    if (QFileInfo(fileName).size() >= OwnDays::BackgroundFrom) {
        m_days.loadInBackground(fileName, [this] {
            // Queued, so that takeLoaded and the signal run in this object's own thread, whichever
            // thread calls back. If the object is gone by then, Qt drops the call.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    platform::guarded([this] {
                        // Without a value there is nothing to report, but changed is emitted
                        // either way so that the window asks for its days again.
                        if (const std::optional<QString> failure = m_days.takeLoaded())
                            sayLoaded(*failure);
                        emit changed();
                    });
                },
                Qt::QueuedConnection);
        });
    } else {
        sayLoaded(m_days.load(fileName));
    }
    m_watch = new OwnDaysWatch(fileName, this);
    connect(m_watch, &OwnDaysWatch::changed, this, [this] { platform::guarded([this] { reloadDays(); }); });
}

void OwnDaysMenu::sayLoaded(const QString &failure)
{
    // Said once the window is up, over it; the days are left out meanwhile.
    if (!failure.isEmpty()) {
        const QString message = QStringLiteral("記念日のファイル %1 を読めませんでした: %2")
                                    .arg(platform::quotedText(QDir::toNativeSeparators(m_days.fileName())), failure);
        // The timer fires once the event loop runs, when the caller's failure string may be gone;
        // the finished message is therefore captured by value.
        QTimer::singleShot(0, this, [message] { platform::showError(message); });
    } else if (const QString notice = m_days.notice(); !notice.isEmpty()) {
        QTimer::singleShot(0, this, [this, notice] { tellUnread(notice); });
    }
}

// A day without an entry gets a default QColor, which isValid tells from a real one.
QColor OwnDaysMenu::markOf(QDate date)
{
    return m_days.hasDayOn(date) ? DayColours::OwnDay : QColor();
}

// Adds the names to the day's description, a space before each. hasDayOn answers from the index,
// so daysOn is spared for dates without any.
QString OwnDaysMenu::describe(QDate date)
{
    QString text = holidays::dayDescription(date);
    if (m_days.hasDayOn(date))
        for (const OwnDays::Day &day : m_days.daysOn(date))
            text += u' ' + day.name;
    return text;
}

// Can be called again for the same menu: what the last call added is removed first, then the
// entries for date are made. An invalid date gets only the commands that need no day.
void OwnDaysMenu::addEntries(QMenu *menu, QDate date)
{
    // Deleting an action also takes it out of its menu. The entries belong to this object and not
    // to the submenus, so both are kept in m_entries.
    qDeleteAll(m_entries);
    m_entries.clear();
    m_editEntries.clear();
    m_removeEntries.clear();
    const auto entry = [this](QMenu *menu, const QString &text, const QString &name, auto slot) {
        auto *action = new QAction(text, this);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, [slot] { platform::guarded(slot); });
        menu->addAction(action);
        m_entries << action;
        return action;
    };
    m_entries << menu->addSeparator();
    // The action it pointed to has just been deleted, and with an invalid date no new one is made.
    actAddDay = nullptr;
    if (date.isValid()) {
        actAddDay = entry(menu, QStringLiteral("記念日を追加..."), QStringLiteral("actAddDay"), [this, date] { addDay(date); });
        const QList<OwnDays::Day> days = m_days.daysOn(date);
        // One day: its commands; several: a menu of their names for each.
        QMenu *edits = menu;
        QMenu *removals = menu;
        if (days.size() > 1) {
            edits = new QMenu(QStringLiteral("記念日を編集"), menu);
            edits->setObjectName(QStringLiteral("mnuEditDay"));
            removals = new QMenu(QStringLiteral("削除"), menu);
            removals->setObjectName(QStringLiteral("mnuRemoveDay"));
            menu->addMenu(edits);
            menu->addMenu(removals);
            m_entries << edits << removals;
        }
        // day is captured by value, because the list it comes from ends with this function while
        // the entry can be chosen later.
        for (const OwnDays::Day &day : days)
            m_editEntries << entry(edits, days.size() > 1 ? day.name : QStringLiteral("記念日を編集..."),
                                   QStringLiteral("actEditDay"), [this, day] { editDay(day); });
        for (const OwnDays::Day &day : days)
            m_removeEntries << entry(removals, days.size() > 1 ? day.name : QStringLiteral("削除"),
                                     QStringLiteral("actRemoveDay"), [this, day] { removeDay(day); });
    }
    // Made once and kept out of m_entries, so it outlives the clearing above.
    if (!actImportDays) {
        actImportDays = new QAction(QStringLiteral("カレンダーを読み込む (.ics)..."), this);
        actImportDays->setObjectName(QStringLiteral("actImportDays"));
        connect(actImportDays, &QAction::triggered, this, [this] { platform::guarded([this] { importDays(); }); });
    }
    // Taken out and added again to stand after the new entries; removing an action the menu does
    // not have does nothing.
    menu->removeAction(actImportDays);
    menu->addAction(actImportDays);
    menu->removeAction(actUndoDays);
    // Left out of the menu when there is nothing to undo, though it stays on the window for its
    // shortcut.
    if (m_days.canUndo())
        menu->addAction(actUndoDays);
}

void OwnDaysMenu::addDay(QDate date)
{
    const std::optional<Answer> answer = askDay(QStringLiteral("記念日を追加"), date, {});
    if (!answer)
        return;
    saved(m_days.add(date, answer->name, answer->yearly));
}

// The date serves only the dialog; the event is found by its uid, so editing one year's occurrence
// changes the whole series.
void OwnDaysMenu::editDay(const OwnDays::Day &day)
{
    const std::optional<Answer> answer = askDay(QStringLiteral("記念日を編集"), day.date, {day.name, day.yearly});
    // An unchanged answer ends here, so that no save is made for it.
    if (!answer || (answer->name == day.name && answer->yearly == day.yearly))
        return;
    saved(m_days.edit(day.uid, answer->name, answer->yearly));
}

// A day that occurs once is removed without a question.
void OwnDaysMenu::removeDay(const OwnDays::Day &day)
{
    if (day.repeats && !confirmRemove(day))
        return;
    saved(m_days.remove(day.uid));
}

void OwnDaysMenu::importDays()
{
    const QString fileName = chooseImportFile();
    if (fileName.isEmpty())
        return;
    const OwnDays::Imported imported = m_days.import(fileName);
    if (!imported.failure.isEmpty()) {
        emit changed(); // the file as it is now, read for the import
        platform::showError(QStringLiteral("%1 を読み込めませんでした: %2")
                                .arg(platform::quotedText(QDir::toNativeSeparators(fileName)), imported.failure));
        return;
    }
    // No notice is passed on, since the counts are told below. If the write failed, saved has
    // already shown the error and the counts are left unsaid.
    saved({imported.written, {}});
    if (imported.written.ok())
        tell(QStringLiteral("%1 件の予定を加えました。%2 件はすでにありました").arg(imported.added).arg(imported.already));
}

void OwnDaysMenu::undoDays()
{
    // Asked again here, because the action is enabled or disabled only in saved and at
    // construction.
    if (m_days.canUndo())
        saved(m_days.undo());
}

// Runs when the watch reports a change of the file. The window is refreshed before any message,
// and a notice is shown only where there was no failure.
void OwnDaysMenu::reloadDays()
{
    m_watch->arm();
    const OwnDays::Reloaded reloaded = m_days.reload();
    if (reloaded.changed)
        emit changed();
    if (!reloaded.failure.isEmpty())
        platform::showError(QStringLiteral("記念日のファイル %1 を読めませんでした: %2")
                                .arg(platform::quotedText(QDir::toNativeSeparators(m_days.fileName())), reloaded.failure));
    else if (!reloaded.notice.isEmpty())
        tellUnread(reloaded.notice);
}

void OwnDaysMenu::tellUnread(const QString &notice)
{
    // Lines skipped: the rest is shown, and the message says what was left.
    platform::showError(QStringLiteral("記念日のファイル %1 の一部を読めませんでした: %2")
                            .arg(platform::quotedText(QDir::toNativeSeparators(m_days.fileName())), notice));
}

// The common end of adding, editing, removing, importing and undoing. changed is emitted after a
// failed write too, so the window shows what m_days holds now, and only then is the error or the
// notice shown.
void OwnDaysMenu::saved(const OwnDays::Saved &result)
{
    m_watch->arm();
    actUndoDays->setEnabled(m_days.canUndo());
    emit changed();
    if (!result.ok())
        platform::showError(platform::writeFailureMessage(QStringLiteral("保存"), m_days.fileName(), result.failure));
    else if (!result.notice.isEmpty())
        tell(result.notice);
}

#include "OwnDaysMenu.h"

#include "DayColours.h"
#include "ErrorBox.h"
#include "Holidays.h"
#include "OwnDayDialog.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QStandardPaths>
#include <QTimer>

namespace {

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

} // namespace

OwnDaysMenu::OwnDaysMenu(QWidget *window, const QString &fileName)
    : QObject(window)
    , m_window(window)
{
    askDay = [this](const QString &title, QDate date, const Answer &shown) {
        return askInDialog(m_window, title, date, shown);
    };
    chooseImportFile = [this] {
        return QFileDialog::getOpenFileName(m_window, QStringLiteral("カレンダーを読み込む"),
                                            QStandardPaths::writableLocation(QStandardPaths::DownloadLocation),
                                            QStringLiteral("iCalendar (*.ics);;すべてのファイル (*)"));
    };
    // Said once the window is up, over it; the days are left out meanwhile.
    if (const QString failure = m_days.load(fileName); !failure.isEmpty()) {
        const QString message = QStringLiteral("記念日のファイル %1 を読めませんでした: %2")
                                    .arg(platform::quotedText(QDir::toNativeSeparators(fileName)), failure);
        QTimer::singleShot(0, this, [message] { platform::showError(message); });
    } else if (const QString notice = m_days.notice(); !notice.isEmpty()) {
        // Lines skipped: the rest is shown, and the message says what was left.
        const QString message = QStringLiteral("記念日のファイル %1 の一部を読めませんでした: %2")
                                    .arg(platform::quotedText(QDir::toNativeSeparators(fileName)), notice);
        QTimer::singleShot(0, this, [message] { platform::showError(message); });
    }
}

QColor OwnDaysMenu::markOf(QDate date)
{
    return m_days.hasDayOn(date) ? DayColours::OwnDay : QColor();
}

QString OwnDaysMenu::describe(QDate date)
{
    QString text = holidays::dayDescription(date);
    if (m_days.hasDayOn(date))
        for (const OwnDays::Day &day : m_days.daysOn(date))
            text += u' ' + day.name;
    return text;
}

void OwnDaysMenu::addEntries(QMenu *menu, QDate date)
{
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
    actAddDay = nullptr;
    if (date.isValid()) {
        actAddDay = entry(menu, QStringLiteral("記念日を追加..."), QStringLiteral("actAddDay"), [this, date] { AddDay(date); });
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
        for (const OwnDays::Day &day : days)
            m_editEntries << entry(edits, days.size() > 1 ? day.name : QStringLiteral("記念日を編集..."),
                                   QStringLiteral("actEditDay"), [this, day] { EditDay(day); });
        for (const OwnDays::Day &day : days)
            m_removeEntries << entry(removals, days.size() > 1 ? day.name : QStringLiteral("削除"),
                                     QStringLiteral("actRemoveDay"), [this, day] { RemoveDay(day); });
    }
    if (!actImportDays) {
        actImportDays = new QAction(QStringLiteral("カレンダーを読み込む (.ics)..."), this);
        actImportDays->setObjectName(QStringLiteral("actImportDays"));
        connect(actImportDays, &QAction::triggered, this, [this] { platform::guarded([this] { ImportDays(); }); });
    }
    menu->removeAction(actImportDays);
    menu->addAction(actImportDays);
}

void OwnDaysMenu::AddDay(QDate date)
{
    const std::optional<Answer> answer = askDay(QStringLiteral("記念日を追加"), date, {});
    if (!answer)
        return;
    saved(m_days.add(date, answer->name, answer->yearly));
}

void OwnDaysMenu::EditDay(const OwnDays::Day &day)
{
    const std::optional<Answer> answer = askDay(QStringLiteral("記念日を編集"), day.date, {day.name, day.yearly});
    if (!answer || (answer->name == day.name && answer->yearly == day.yearly))
        return;
    saved(m_days.edit(day.uid, answer->name, answer->yearly));
}

void OwnDaysMenu::RemoveDay(const OwnDays::Day &day)
{
    saved(m_days.remove(day.uid));
}

void OwnDaysMenu::ImportDays()
{
    const QString fileName = chooseImportFile();
    if (fileName.isEmpty())
        return;
    const OwnDays::Imported imported = m_days.import(fileName);
    if (!imported.failure.isEmpty()) {
        platform::showError(QStringLiteral("%1 を読み込めませんでした: %2")
                                .arg(platform::quotedText(QDir::toNativeSeparators(fileName)), imported.failure));
        return;
    }
    saved(imported.written);
}

void OwnDaysMenu::saved(const platform::WriteResult &result)
{
    emit changed();
    if (!result.ok())
        platform::showError(platform::writeFailureMessage(QStringLiteral("保存"), m_days.fileName(), result.failure));
}

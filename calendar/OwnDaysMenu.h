// The window's side of the own days: days.ics loaded as the window is made
// (a file that cannot be read is said once, the days left out), the mark and
// the names the grids show for a day, and the context menu's commands that
// add, edit, remove and import days, and undo the last of them (Ctrl+Z).
// The file is watched: what another window or program writes to it is shown
// within a second.
#pragma once

#include "OwnDays.h"
#include "OwnDaysWatch.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QObject>

#include <functional>
#include <optional>

class QAction;
class QMenu;
class QWidget;

class OwnDaysMenu : public QObject
{
    Q_OBJECT
public:
    // Reads the days from fileName, with window as the parent of its boxes and dialogs.
    OwnDaysMenu(QWidget *window, const QString &fileName);

    OwnDays &days() { return m_days; }

    // The colour of a day that has own days; invalid for any other.
    QColor markOf(QDate date);
    // The holiday's description with the day's own names after it:
    // 「令和8年5月20日(水) 母の誕生日」.
    QString describe(QDate date);

    // Puts the commands for the date (invalid: no day under the pointer) at
    // the menu's end, in place of those of the last time.
    void addEntries(QMenu *menu, QDate date);

    // Where the user is asked: the day's dialog (nothing when cancelled) and
    // the file to import (empty when cancelled). Tests answer in their place.
    struct Answer
    {
        QString name;
        bool yearly = true;
    };
    std::function<std::optional<Answer>(const QString &title, QDate date, const Answer &shown)> askDay;
    std::function<QString()> chooseImportFile;
    // Whether a repeating day is to be removed from every year.
    std::function<bool(const OwnDays::Day &day)> confirmRemove;
    // Tells what a change did beside what was asked (an import's counts,
    // another program's change kept), in a note that does not stop the user.
    std::function<void(const QString &text)> tell;

    // The commands of the last menu, for tests and the menu's own use.
    QAction *actAddDay = nullptr;
    QAction *actImportDays = nullptr;
    // Ctrl+Z in the window (where the year box does not take it for its own
    // text), and an entry of the menu while there is a change to undo.
    QAction *actUndoDays = nullptr;
    QList<QAction *> editEntries() const { return m_editEntries; }
    QList<QAction *> removeEntries() const { return m_removeEntries; }

public slots:
    void addDay(QDate date);
    void editDay(const OwnDays::Day &day);
    void removeDay(const OwnDays::Day &day);
    void importDays();
    void undoDays();
    // Shows the file as another window or program left it.
    void reloadDays();

signals:
    // The days changed: the grids show them anew.
    void changed();

private:
    // The one message of a file read that was refused or left parts unread.
    void sayLoaded(const QString &failure);
    void saved(const OwnDays::Saved &result);
    // The one message of what the file, read, left unread (OwnDays::notice).
    void tellUnread(const QString &notice);

    QWidget *m_window;
    OwnDays m_days;
    OwnDaysWatch *m_watch;
    QList<QObject *> m_entries; // made for the last menu
    QList<QAction *> m_editEntries;
    QList<QAction *> m_removeEntries;
};

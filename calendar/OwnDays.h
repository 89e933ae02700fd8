// The user's own days (記念日): birthdays, anniversaries, company holidays,
// kept as events of an iCalendar file (days.ics beside the settings) that
// other calendar programs read and keep in sync. A day is an event's start
// date: an all-day event's own date, a timed event's date in the local time
// zone; a repeating event is on each date its rule gives.
//
// The file is read and written with libical, in the module tenro-days
// (OwnDaysStore.h), loaded only once there is a file to read or a change to
// make: without days.ics the program starts as it did without own days. The
// file is held as libical read it, so that what the window does not show
// (to-dos, time zones, other properties of an event) stays as it was.
//
// Several windows and other programs may change the file. Each change is
// made to the file as it is on disk at that moment, under its lock
// (OwnDaysFile.h): the file is read, the one change made, the new text
// written through the safe path. What others wrote meanwhile is kept; where
// they changed the very event being changed, both versions are kept and the
// change says so.
#pragma once

#include "OwnDaysFile.h"
#include "OwnDaysStore.h"
#include "SafeFile.h"

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <vector>

class OwnDays
{
public:
    using Day = owndays::Day;
    static constexpr qint64 MaxFileSize = owndays::MaxFileSize;
    static constexpr const char *ProductId = owndays::ProductId;

    // What became of a change: the write's outcome, and what the change
    // could not do as asked (another program had changed the same event).
    struct Saved : platform::WriteResult
    {
        QString notice; // empty when done as asked
    };

    struct Imported
    {
        int added = 0;   // events added
        int already = 0; // events left out, being here already
        QString failure; // the file could not be read: why
        platform::WriteResult written;
    };

    // What a look at the file found.
    struct Reloaded
    {
        bool changed = false; // the days are others than those held before
        QString failure;      // the file as it is now is refused: why
        QString notice;       // read, but with parts left unread: notice()
    };

    OwnDays();
    ~OwnDays();
    OwnDays(const OwnDays &) = delete;
    OwnDays &operator=(const OwnDays &) = delete;

    // ~/.config/tenro-gulpo/days.ics, under XDG_CONFIG_HOME where that is set.
    static QString defaultFileName();

    // Reads the file. A missing file is an empty calendar; any other that
    // cannot be read (unreadable, too large, empty, not iCalendar, damaged)
    // leaves the days out and gives the reason, for one message. Either way
    // the file is left as it is; only the temporary files of a save that was
    // cut short are removed.
    QString load(const QString &fileName);
    // The same, read on another thread: a large file keeps the window
    // waiting for nothing. Until the reading is taken the days are left out;
    // whatever needs them as they are in the file (a change, a reload, the
    // days of whole years, a day's days) takes it first, waiting for it.
    // loaded is called on the reading's thread when it is done.
    void loadInBackground(const QString &fileName, std::function<void()> loaded);
    static constexpr qint64 BackgroundFrom = 1024 * 1024; // bytes; smaller files are read at once
    bool isLoading() const { return m_loading.valid(); }
    // load()'s answer of a reading in the background, once: nothing where
    // there is none to give.
    std::optional<QString> takeLoaded();
    QString fileName() const { return m_fileName; }
    // Whether the file, as last read, was refused.
    bool loadFailed() const { return m_loadFailed; }

    // Reads the file again where it is not as last read or written (another
    // window or program wrote it).
    Reloaded reload();

    // Whether any event gives a day at all; without one the grids are left unmarked.
    bool isEmpty() const { return !m_store || isLoading() || m_store->isEmpty(); }

    // Lookups by date come from an index of the year asked for, made once
    // per year, since all twelve grids ask about one year cell by cell.
    bool hasDayOn(QDate date) { return m_store && !isLoading() && m_store->hasDayOn(date); }
    // The days of the date in the file's order.
    QList<Day> daysOn(QDate date);
    // The days of the years, by date, then in the file's order.
    QList<Day> daysIn(int firstYear, int lastYear);

    // The user's changes, each made to the file as it is now; where the write
    // fails, both the file and the days are left as they were. A file that
    // is refused is first kept aside as days.ics.damaged (or .damaged.1, .2
    // ... where that is taken), so that nothing of it is lost.
    Saved add(QDate date, const QString &name, bool yearly);
    // An event changed elsewhere since it was read stays as it is there,
    // and the edit is added beside it as an event of its own.
    Saved edit(const QString &uid, const QString &name, bool yearly);
    // An event changed elsewhere since it was read is not removed.
    Saved remove(const QString &uid);

    // Adds the events of another calendar's export, with the time zones they
    // name; an event whose UID is already here is left out. Nothing changes
    // where the file cannot be read or the write fails.
    Imported import(const QString &fileName);

    // Whether there is a change to undo, and undoing the last: its events
    // are put back as they were, unless changed elsewhere since. The last
    // UndoSteps changes are kept.
    static constexpr int UndoSteps = 50;
    bool canUndo() const { return !m_undo.empty(); }
    Saved undo();

    // What the file as last read left unread, and the rules cut short so
    // far (OwnDaysStore.h), for one message; empty when all was read.
    QString notice() const { return m_store && !isLoading() && !m_loadFailed ? m_store->notice() : QString(); }

    // The iCalendar text as it would be written.
    QByteArray text();

private:
    // One change's events before and after it, by UID; empty: none.
    struct Step
    {
        QStringList uids;
        QList<QByteArray> before;
        QList<QByteArray> after;
    };
    struct Applied
    {
        std::optional<QByteArray> text; // nothing: nothing changed
        QStringList added;              // UIDs the change brought in
        QString notice;
    };

    // The module's calendar, made where there is none yet; false without the module.
    bool makeStore();
    // What a reading of the file found, on any thread: the bytes, and why the
    // file or the store (null: no module) refused them.
    struct Loaded
    {
        owndaysfile::Read read;
        QString failure;
    };
    static Loaded loadInto(owndaysfile::Read read, owndays::Store *store);
    void reset(const QString &fileName);
    QString take(const Loaded &loaded);
    // Takes a reading in the background, waiting for it.
    void settle();
    // Under the lock: reads the file as it is, applies the change to it and
    // writes the result, remembering it for undo where asked. touched are
    // the UIDs the change may alter.
    Saved change(const QStringList &touched, const std::function<Applied(owndays::Store &)> &apply, bool undoable);

    QString m_fileName;
    QByteArray m_bytes;      // the file's bytes as last read or written
    QString m_readFailure;   // why the file could not be read, when last looked at
    bool m_loadFailed = false;
    std::unique_ptr<owndays::Store> m_store;
    std::vector<Step> m_undo;
    std::optional<QString> m_loaded; // a background reading's answer, taken but not yet given
    std::future<Loaded> m_loading; // after m_store: waited for before the store goes
};

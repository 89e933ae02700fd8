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
// (to-dos, time zones, other properties of an event) stays as it was, and is
// rewritten only when the user changes something, through the safe path.
#pragma once

#include "OwnDaysStore.h"

#include <memory>

class OwnDays
{
public:
    using Day = owndays::Day;
    using Imported = owndays::Imported;
    static constexpr qint64 MaxFileSize = owndays::MaxFileSize;
    static constexpr const char *ProductId = owndays::ProductId;

    OwnDays();
    ~OwnDays();
    OwnDays(const OwnDays &) = delete;
    OwnDays &operator=(const OwnDays &) = delete;

    // ~/.config/tenro-gulpo/days.ics, under XDG_CONFIG_HOME where that is set.
    static QString defaultFileName();

    // Reads the file. A missing file is an empty calendar; any other that
    // cannot be read (unreadable, too large, empty, not iCalendar, damaged)
    // leaves the days out and gives the reason, for one message. Either way
    // the file is left as it is.
    QString load(const QString &fileName);
    QString fileName() const { return m_fileName; }
    // Whether the last load refused the file.
    bool loadFailed() const { return m_loadFailed; }

    // Whether any event gives a day at all; without one the grids are left unmarked.
    bool isEmpty() const { return !m_store || m_store->isEmpty(); }

    // Lookups by date come from an index of the year asked for, made once
    // per year, since all twelve grids ask about one year cell by cell.
    bool hasDayOn(QDate date) { return m_store && m_store->hasDayOn(date); }
    // The days of the date in the file's order.
    QList<Day> daysOn(QDate date);
    // The days of the years, by date, then in the file's order.
    QList<Day> daysIn(int firstYear, int lastYear);

    // The user's changes; each writes the file and, where that fails, leaves
    // both the file and the days as they were. A file refused at load is
    // first kept aside as days.ics.damaged, so that nothing of it is lost.
    platform::WriteResult add(QDate date, const QString &name, bool yearly);
    platform::WriteResult edit(const QString &uid, const QString &name, bool yearly);
    platform::WriteResult remove(const QString &uid);

    // Adds the events of another calendar's export, with the time zones they
    // name; an event whose UID is already here is left out. Nothing changes
    // where the file cannot be read or the write fails.
    Imported import(const QString &fileName);

    // What was left unread or cut short (OwnDaysStore.h), for one message.
    QString notice() const { return m_store ? m_store->notice() : QString(); }

    // The iCalendar text as it would be written.
    QByteArray text();

private:
    // The module's calendar, made where there is none yet; false without the module.
    bool makeStore();
    platform::WriteResult write(const QByteArray &text);

    QString m_fileName;
    bool m_loadFailed = false;
    std::unique_ptr<owndays::Store> m_store;
};

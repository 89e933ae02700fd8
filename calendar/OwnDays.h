// The user's own days (記念日): birthdays, anniversaries, company holidays,
// kept as events of an iCalendar file (days.ics beside the settings) that
// other calendar programs read and keep in sync. The file is read and written
// with libical and held as libical read it, so that what the window does not
// show (to-dos, time zones, other properties of an event) stays as it was. It
// is rewritten only when the user changes something, through the safe path.
//
// A day is an event's start date: an all-day event's own date, a timed
// event's date in the local time zone; a repeating event is on each date its
// rule gives. Lookups by date come from an index of the year asked for, built
// once per year, since all twelve grids ask about one year cell by cell.
#pragma once

#include "SafeFile.h"

#include <QDate>
#include <QList>
#include <QString>

#include <bitset>
#include <memory>
#include <vector>

class OwnDays
{
public:
    struct Day
    {
        QString uid;
        QDate date; // the occurrence's date
        QString name;
        bool yearly = false; // repeats every year on its date, as the dialog makes it
    };

    // A file larger than this is not read: no calendar of days comes near it
    // (100,000 events take about 15 MB).
    static constexpr qint64 MaxFileSize = 64 * 1024 * 1024;
    // The PRODID of the calendars Tenro writes.
    static constexpr const char *ProductId = "-//Tenro and Gulpo//Tenro//JA";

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
    bool isEmpty() const { return m_events.empty(); }

    bool hasDayOn(QDate date);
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
    struct Imported
    {
        int added = 0;
        QString failure; // the file could not be read: why
        platform::WriteResult written;
    };
    Imported import(const QString &fileName);

    // The iCalendar text as it would be written.
    QByteArray text() const;

private:
    struct Event;
    struct Calendar;

    void reindex();
    void indexYear(int year);
    platform::WriteResult write();

    QString m_fileName;
    bool m_loadFailed = false;
    std::unique_ptr<Calendar> m_calendar;
    std::vector<Event> m_events;

    int m_year = 0; // whose days the index holds; 0 = none yet
    // That year's first and last days as Julian days: a date is looked up
    // without working out its year and day of the year.
    qint64 m_firstDay = 1;
    qint64 m_lastDay = 0;
    std::bitset<367> m_marked{};
    std::vector<std::vector<int>> m_byDay; // by day of the year: events' places in m_events
};

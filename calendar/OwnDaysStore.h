// What the window and the command line ask of the own days' calendar, and the
// module that answers: libical, with what reads and writes iCalendar through
// it, lives in tenro-days, loaded at the first use (a days.ics to read, a day
// added, a calendar imported, --format ics). Linked into the program it
// would be loaded and relocated at every start, days.ics or not.
//
// The module only computes: it is given bytes and gives back the days and the
// calendar's new text. Reading and writing the file, under its lock, is the
// program's (OwnDays).
#pragma once

#include "DayRow.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace owndays {

// A file larger than this is not read: no calendar of days comes near it
// (100,000 events take about 15 MB).
constexpr qint64 MaxFileSize = 64 * 1024 * 1024;
// The PRODID of the calendars Tenro writes.
constexpr const char *ProductId = "-//Tenro and Gulpo//Tenro//JA";

struct Day
{
    QString uid;
    QDate date; // the occurrence's date
    QString name;
    bool yearly = false;  // repeats every year on its date, as the dialog makes it
    bool repeats = false; // comes back by any rule
};

// Another calendar's events merged into this one.
struct Merged
{
    std::optional<QByteArray> text; // the calendar's new text; nothing when nothing was added
    QStringList added;              // the UIDs of the events added
    int already = 0;                // events left out, their UID being here already
    QString failure;                // the other calendar could not be read: why
};

class Store
{
public:
    virtual ~Store() = default;
    // Reads a file's bytes, none being an empty calendar; empty when read,
    // else why not, the days then left out.
    virtual QString load(const QByteArray &bytes) = 0;
    virtual bool isEmpty() const = 0;
    virtual bool hasDayOn(QDate date) = 0;
    virtual QList<Day> daysOn(QDate date) = 0;
    virtual QList<Day> daysIn(int firstYear, int lastYear) = 0;

    // Each change is made to the calendar held and gives its new text for
    // the program to write; nothing where there is nothing to change.
    virtual std::optional<QByteArray> withAdded(const QString &uid, QDate date, const QString &name, bool yearly) = 0;
    // DTSTAMP and LAST-MODIFIED become now, SEQUENCE goes up by one.
    virtual std::optional<QByteArray> withEdited(const QString &uid, const QString &name, bool yearly) = 0;
    // The event with its moved occurrences.
    virtual std::optional<QByteArray> withRemoved(const QString &uid) = 0;
    // The events of uid replaced by the components in events (iCalendar
    // text; none: they are removed), which are given that UID. Touched, they
    // are stamped as an edit is, their SEQUENCE above that of those replaced.
    virtual std::optional<QByteArray> withReplaced(const QString &uid, const QByteArray &events, bool touched) = 0;
    // Adds the events of another calendar's bytes, with the time zones they
    // name; an event whose UID is already here is left out.
    virtual Merged withImported(const QByteArray &bytes) = 0;

    // The components of each UID as written, in the file's order; empty for
    // a UID with none.
    virtual QList<QByteArray> eventsOf(const QStringList &uids) const = 0;
    virtual QByteArray text() const = 0;
    // What the last load left unread and the rules cut so far, for one
    // message; empty when all was read.
    virtual QString notice() const { return {}; }
};

struct Module
{
    Store *(*create)(); // an empty calendar, owned by the caller
    // daylist::write's iCalendar output: the calendar's opening lines, and
    // the events of rows (its closing line is END:VCALENDAR).
    QByteArray (*icsOpening)();
    QByteArray (*icsEvents)(const QList<daylist::Row> &rows);
};

// The module's functions, or nullptr where it cannot be found (beside the
// program, then in the installed module folder relative to the program's).
const Module *loadModule();

} // namespace owndays

// What the window and the command line ask of the own days' file, and the
// module that answers: libical, with what reads and writes iCalendar through
// it, lives in tenro-days, loaded at the first use (a days.ics to read, a day
// added, a calendar imported, --format ics). Linked into the program it
// would be loaded and relocated at every start, days.ics or not.
#pragma once

#include "DayList.h"
#include "SafeFile.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <functional>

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
    bool yearly = false; // repeats every year on its date, as the dialog makes it
};

struct Imported
{
    int added = 0;
    QString failure; // the file could not be read: why
    platform::WriteResult written;
};

// The calendar's text goes to the file through this, which the program gives.
using Write = std::function<platform::WriteResult(const QByteArray &)>;

class Store
{
public:
    virtual ~Store() = default;
    // Reads the file; empty when read, else why not, the days then left out.
    virtual QString load(const QString &fileName) = 0;
    virtual bool isEmpty() const = 0;
    virtual bool hasDayOn(QDate date) = 0;
    virtual QList<Day> daysOn(QDate date) = 0;
    virtual QList<Day> daysIn(int firstYear, int lastYear) = 0;
    // Each change is written through write; where that fails, the days are
    // left as they were.
    virtual platform::WriteResult add(QDate date, const QString &name, bool yearly, const Write &write) = 0;
    virtual platform::WriteResult edit(const QString &uid, const QString &name, bool yearly, const Write &write) = 0;
    virtual platform::WriteResult remove(const QString &uid, const Write &write) = 0;
    virtual Imported import(const QString &fileName, const Write &write) = 0;
    virtual QByteArray text() const = 0;
    // What the last load left unread and the rules cut so far, for one
    // message; empty when all was read.
    virtual QString notice() const { return {}; }
};

struct Module
{
    Store *(*create)(); // an empty calendar, owned by the caller
    // daylist::write's iCalendar output.
    bool (*writeIcs)(int firstYear, int lastYear, const std::function<QList<daylist::Row>(int year)> &rowsOf,
                     const std::function<bool(const QByteArray &)> &write);
};

// The module's functions, or nullptr where it cannot be found (beside the
// program, then in the installed module folder relative to the program's).
const Module *loadModule();

} // namespace owndays

// Lists of days (holidays, own days) for scripts and other calendars, in the
// formats the command line's --format names: tab-separated text, CSV with a
// header row, a JSON array, or an iCalendar file of all-day events written
// with libical. A list is written a year at a time, so that a long range of
// years goes out as it is made.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace daylist {

enum class Format { Text, Csv, Json, Ics };

// text, csv, json or ics; nothing for any other name.
std::optional<Format> formatNamed(const QString &name);

struct Row
{
    QDate date;
    QString name;
    bool predicted = false;
};

// Writes the rows of the years through write, which returns false once it
// fails; then nothing more is written and false is returned.
//   text: 2025-05-06<TAB>振替休日, with <TAB>予測 for a predicted day
//   csv:  a header row date,name,predicted, then 2025-05-06,振替休日,false
//   json: [{"date": "2025-05-06", "name": "振替休日", "predicted": false}, ...]
//   ics:  one all-day event a day, its UID made from the date and the name,
//         so that the same day keeps its UID from one export to the next
bool write(Format format, int firstYear, int lastYear, const std::function<QList<Row>(int year)> &rowsOf,
           const std::function<bool(const QByteArray &)> &write);

} // namespace daylist

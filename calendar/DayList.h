// Lists of days (holidays, own days) for scripts and other calendars, in the
// formats the command line's --format names: tab-separated text, CSV with a
// header row, a JSON array, or an iCalendar file of all-day events written
// with libical. A list is written a year at a time, so that a long range of
// years goes out as it is made.
#pragma once

#include "DayRow.h"

#include <QByteArray>
#include <QList>

#include <functional>
#include <optional>

namespace daylist {

// SpreadsheetCsv is csv after a UTF-8 byte order mark (--bom), by which
// spreadsheets such as Excel in Japanese know the text is UTF-8, not Shift_JIS.
enum class Format { Text, Csv, Json, Ics, SpreadsheetCsv };

// text, csv, json or ics; nothing for any other name.
std::optional<Format> formatNamed(const QString &name);

// Writes the rows of the years through write, which returns false once it
// fails; then nothing more is written and false is returned.
//   text: 2025-05-06<TAB>振替休日, with <TAB>予測 for a predicted day; in a
//         name a backslash, line break, tab or other control character is
//         written \\, \n, \r, \t, \xHH (U+2028 and the like \u2028), so that
//         a day is one line
//   csv:  a header row date,name,predicted, then 2025-05-06,振替休日,false; a
//         name starting with =, +, -, @, a tab or a carriage return gets a
//         leading ' so that no spreadsheet takes it for a formula
//   json: [{"date": "2025-05-06", "name": "振替休日", "predicted": false}, ...]
//   ics:  one all-day event a day, its UID made from the date and the name,
//         so that the same day keeps its UID from one export to the next
bool write(Format format, int firstYear, int lastYear, const std::function<QList<Row>(int year)> &rowsOf,
           const std::function<bool(const QByteArray &)> &write);

} // namespace daylist

// The one reader of iCalendar files, for days.ics, imports and --days alike:
// tolerant as other calendar programs are. A property or rule that cannot be
// read (an empty LOCATION:, RRULE:FREQ=DAILY;INTERVAL=0, a date of 30
// February, a year past 9999) is left unread and its text kept as it was, to
// be written back unchanged; the rest is read, and the places left unread
// are listed for one message. What follows END:VCALENDAR is kept the same
// way. Only a file that is not iCalendar at all is refused, and one nested
// deeper than any calendar needs (libical would recurse into it).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

typedef struct icalcomponent_impl icalcomponent;

namespace owndays {

// VCALENDAR, VEVENT, VALARM is three; a file nested deeper than this is refused.
constexpr int MaxNesting = 8;

struct Reading
{
    icalcomponent *calendar = nullptr; // owned by the caller; null where refused
    QString failure; // why the file was refused
    QStringList skipped; // what was left unread, each with its line
    QByteArray after; // the text after END:VCALENDAR, kept as it was
};

// Makes libical's errors values we look at, never a reason to stop, and
// keeps its own messages off stderr.
void quietLibical();

// A file's bytes (the program has read them, OwnDaysFile.h), or bytes
// given in a test or by the fuzzer.
Reading readText(const QByteArray &bytes);

// The calendar's text as libical writes it, with the lines left unread put
// back as they were read and the text after END:VCALENDAR after it.
QByteArray writeText(icalcomponent *calendar, const QByteArray &after);

// One message of what was left unread: the count and the first places.
QString skippedMessage(const QStringList &skipped);

} // namespace owndays

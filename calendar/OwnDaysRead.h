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
#include <QDate>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

typedef struct icalcomponent_impl icalcomponent;

namespace owndays {

// VCALENDAR, VEVENT, VALARM is three; a file nested deeper than this is refused.
constexpr int MaxNesting = 8;

// Files at least this large keep their plain events as text: libical
// holds some kilobytes for each event it reads.
constexpr qsizetype PlainFrom = 1024 * 1024;

// An event as Tenro writes it, and as simple exports have it: a UID no
// other event has, a day (DTSTART;VALUE=DATE, and DTEND;VALUE=DATE for
// several), a name, once or RRULE:FREQ=YEARLY, and its stamps. Nothing in
// it needs libical: a large file keeps such an event as its text in the
// file and these few facts.
struct PlainEvent
{
    qint32 begin; // its text in Reading::source
    qint32 end;
    qint32 place; // the calendar's components (time zones aside) before it in the file
    qint32 spanDays; // at least 1
    QDate start;
    bool yearly;
};

struct PlainNames
{
    QString uid;
    QString name;
};

// A plain event's UID and name, read from its text in source.
PlainNames plainNames(const QByteArray &source, const PlainEvent &event);

struct Reading
{
    icalcomponent *calendar = nullptr; // owned by the caller; null where refused
    QString failure; // why the file was refused
    QStringList skipped; // what was left unread, each with its line
    QByteArray after; // the text after END:VCALENDAR, kept as it was
    std::vector<PlainEvent> plain; // not in calendar: in the file's order
    QByteArray source; // the text the plain events are in
};

// Makes libical's errors values we look at, never a reason to stop, and
// keeps its own messages off stderr.
void quietLibical();

// A file's bytes (the program has read them, OwnDaysFile.h), or bytes
// given in a test or by the fuzzer; from plainFrom bytes on its plain
// events are kept as text.
Reading readText(const QByteArray &bytes, qsizetype plainFrom);

// The calendar's text as libical writes it, with the lines left unread put
// back as they were read and the text after END:VCALENDAR after it.
QByteArray writeText(icalcomponent *calendar, const QByteArray &after);

// The calendar's text as writeText gives it, with nothing after, and the
// texts of plain events put back in it, each after as many of its
// components (time zones aside) as its place says; in the order given,
// which is that of the places.
QByteArray withPlain(const QByteArray &written, const std::vector<std::pair<int, QByteArray>> &plain);

// One message of what was left unread: the count and the first places.
QString skippedMessage(const QStringList &skipped);

} // namespace owndays

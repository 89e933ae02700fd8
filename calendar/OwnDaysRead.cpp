#include "OwnDaysRead.h"

#include "OwnDaysStore.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QStringDecoder>
#include <QThread>

#include <libical/ical.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <future>
#include <limits>
#include <optional>
#include <vector>

namespace owndays {

namespace {

// The name a line left unread is kept under in libical's calendar, its text
// in base64 so that libical writes it back byte for byte.
constexpr const char *KeptName = "X-TENRO-KEPT";
const QByteArray KeptPrefix = QByteArrayLiteral("X-TENRO-KEPT:");

const QString NotICalendar = QStringLiteral("iCalendar のファイルではありません");

// Below this a file is read in one piece; a calendar of a few thousand days
// reads in a few milliseconds.
constexpr qsizetype ParallelFrom = 1024 * 1024;

// libical reads a large calendar line by line at about a microsecond a line.
// One calendar of many events is read as several, cut where an event begins
// (a line that starts BEGIN:VEVENT is always one, since folded lines start
// with a space), on as many threads as there are cores, and put back together
// in the file's order. Anything else is read in one piece.
icalcomponent *parse(const QByteArray &bytes)
{
    const int pieces = std::min(QThread::idealThreadCount(), 8);
    const qsizetype end = bytes.lastIndexOf("\nEND:VCALENDAR");
    if (bytes.size() < ParallelFrom || pieces < 2 || end < 0 || !bytes.startsWith("BEGIN:VCALENDAR")
        || bytes.indexOf("BEGIN:VCALENDAR", 1) >= 0)
        return icalparser_parse_string(bytes.constData());
    QList<qsizetype> cuts{0};
    for (int i = 1; i < pieces; ++i) {
        const qsizetype cut = bytes.indexOf("\nBEGIN:VEVENT", std::max(cuts.last() + 1, end * i / pieces));
        if (cut < 0 || cut >= end)
            break;
        cuts << cut + 1;
    }
    cuts << end + 1;
    std::vector<std::future<icalcomponent *>> parts;
    for (qsizetype i = 0; i + 1 < cuts.size(); ++i) {
        const QByteArray text = (i == 0 ? QByteArray() : QByteArray("BEGIN:VCALENDAR\r\n"))
                                + bytes.mid(cuts[i], cuts[i + 1] - cuts[i]) + "END:VCALENDAR\r\n";
        parts.push_back(std::async(std::launch::async, [text] {
            quietLibical();
            return icalparser_parse_string(text.constData());
        }));
    }
    std::vector<icalcomponent *> read;
    for (std::future<icalcomponent *> &part : parts)
        read.push_back(part.get());
    icalcomponent *calendar = read.front();
    // Every piece a calendar, and those after the first with nothing of
    // their own (a property there would be lost in putting them together).
    bool whole = true;
    for (size_t i = 0; i < read.size(); ++i)
        whole = whole && read[i] && icalcomponent_isa(read[i]) == ICAL_VCALENDAR_COMPONENT
                && (i == 0 || icalcomponent_count_properties(read[i], ICAL_ANY_PROPERTY) == 0);
    for (size_t i = 1; i < read.size(); ++i) {
        if (whole) {
            while (icalcomponent *c = icalcomponent_get_first_component(read[i], ICAL_ANY_COMPONENT)) {
                icalcomponent_remove_component(read[i], c);
                icalcomponent_add_component(calendar, c);
            }
        }
        if (read[i])
            icalcomponent_free(read[i]);
    }
    if (!whole) {
        if (calendar)
            icalcomponent_free(calendar);
        return icalparser_parse_string(bytes.constData());
    }
    return calendar;
}

// A content line of the file: where it is, folded lines and all (without its
// last line break), and the number of its first line.
struct Line
{
    qsizetype begin;
    qsizetype end;
    int number;
};

// The next content line from offset, or nothing at the end.
std::optional<Line> nextLine(const QByteArray &bytes, qsizetype &offset, int &number)
{
    if (offset >= bytes.size())
        return std::nullopt;
    const Line line{offset, 0, number};
    qsizetype at = offset;
    while (true) {
        const qsizetype newline = bytes.indexOf('\n', at);
        ++number;
        if (newline < 0) {
            offset = bytes.size();
            return Line{line.begin, bytes.size(), line.number};
        }
        at = newline + 1;
        if (at < bytes.size() && (bytes[at] == ' ' || bytes[at] == '\t'))
            continue; // folded: the line goes on
        offset = at;
        qsizetype end = newline;
        if (end > line.begin && bytes[end - 1] == '\r')
            --end;
        return Line{line.begin, end, line.number};
    }
}

QByteArray unfolded(QByteArray text)
{
    text.replace("\r\n ", "").replace("\r\n\t", "").replace("\n ", "").replace("\n\t", "");
    return text;
}

// BEGIN:X or END:X, case aside: the component's name as libical reads it
// (VEVENT- is a VEVENT there, an X- name stays as it is); empty for any
// other line, and for a name libical knows no component by.
QByteArray componentOf(const QByteArray &folded, const char *keyword)
{
    const QByteArray line = folded.contains('\n') ? unfolded(folded) : folded;
    const qsizetype length = qsizetype(std::strlen(keyword));
    if (line.size() <= length || qstrnicmp(line.constData(), keyword, length) != 0)
        return {};
    const QByteArray name = line.mid(length).trimmed().toUpper();
    const bool named = !name.isEmpty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    });
    if (!named)
        return {};
    const icalcomponent_kind kind = icalcomponent_string_to_kind(name.constData());
    if (kind == ICAL_NO_COMPONENT)
        return {};
    return kind == ICAL_X_COMPONENT ? name : QByteArray(icalcomponent_kind_to_string(kind));
}

// Whether libical takes the line for a component's start or end: its name,
// before any parameter or value and with the spaces after it left out, is
// BEGIN or END. A line that is no plain BEGIN:X or END:X (END;X, END :X,
// BEGIN: with no name) is one no reader agrees on.
bool structural(const QByteArray &folded)
{
    const QByteArray line = folded.contains('\n') ? unfolded(folded) : folded;
    qsizetype end = 0;
    while (end < line.size() && line[end] != ';' && line[end] != ':')
        ++end;
    while (end > 0 && std::isspace(uchar(line[end - 1])))
        --end;
    return (end == 5 && qstrnicmp(line.constData(), "BEGIN", 5) == 0)
           || (end == 3 && qstrnicmp(line.constData(), "END", 3) == 0);
}

bool validTime(const icaltimetype &time)
{
    if (icaltime_is_null_time(time))
        return false;
    if (time.year < 1 || time.year > 9999 || !QDate(time.year, time.month, time.day).isValid())
        return false;
    return time.is_date || (time.hour >= 0 && time.hour <= 23 && time.minute >= 0 && time.minute <= 59
                            && time.second >= 0 && time.second <= 60);
}

bool inRange(const short *values, int size, int low, int high, bool negative)
{
    for (int i = 0; i < size && values[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
        const int v = values[i];
        if (v == 0 && low > 0)
            return false;
        if (v > high || v < (negative ? -high : low))
            return false;
    }
    return true;
}

bool validRule(const icalrecurrencetype &r, bool inTimezone)
{
    if (r.freq == ICAL_NO_RECURRENCE || r.interval < 1 || r.count < 0)
        return false;
    if (!icaltime_is_null_time(r.until) && !validTime(r.until))
        return false;
    // A time zone's changes come once or twice a year; a rule of days or
    // less there would have libical work out millions of changes.
    if (inTimezone && r.freq != ICAL_YEARLY_RECURRENCE && r.freq != ICAL_MONTHLY_RECURRENCE)
        return false;
    return inRange(r.by_second, ICAL_BY_SECOND_SIZE, 0, 60, false)
           && inRange(r.by_minute, ICAL_BY_MINUTE_SIZE, 0, 59, false)
           && inRange(r.by_hour, ICAL_BY_HOUR_SIZE, 0, 23, false)
           && inRange(r.by_month_day, ICAL_BY_MONTHDAY_SIZE, 1, 31, true)
           && inRange(r.by_year_day, ICAL_BY_YEARDAY_SIZE, 1, 366, true)
           && inRange(r.by_week_no, ICAL_BY_WEEKNO_SIZE, 1, 53, true)
           && inRange(r.by_month, ICAL_BY_MONTH_SIZE, 1, 12, false)
           && inRange(r.by_set_pos, ICAL_BY_SETPOS_SIZE, 1, 366, true);
}

// Whether Tenro reads the property as it was meant: libical took it, and
// its dates, times and rules are ones that exist.
bool readable(icalproperty *p, bool inTimezone)
{
    switch (icalproperty_isa(p)) {
    case ICAL_XLICERROR_PROPERTY:
        return false;
    case ICAL_DTSTAMP_PROPERTY:
    case ICAL_CREATED_PROPERTY:
    case ICAL_LASTMODIFIED_PROPERTY: {
        // These are times; written back as a date, no reader would take them.
        const icaltimetype time = icalvalue_get_datetime(icalproperty_get_value(p));
        return validTime(time) && !time.is_date;
    }
    case ICAL_DTSTART_PROPERTY:
    case ICAL_DTEND_PROPERTY:
    case ICAL_DUE_PROPERTY:
    case ICAL_RECURRENCEID_PROPERTY:
        return validTime(icalvalue_get_datetime(icalproperty_get_value(p)));
    case ICAL_EXDATE_PROPERTY:
        return validTime(icalproperty_get_exdate(p));
    case ICAL_RDATE_PROPERTY: {
        const icaldatetimeperiodtype value = icalproperty_get_rdate(p);
        if (!icaltime_is_null_time(value.time))
            return validTime(value.time);
        return validTime(value.period.start)
               && (icaltime_is_null_time(value.period.end) ? !icaldurationtype_is_null_duration(value.period.duration)
                                                           : validTime(value.period.end));
    }
    case ICAL_RRULE_PROPERTY:
    case ICAL_EXRULE_PROPERTY:
        return validRule(icalproperty_get_rrule(p), inTimezone);
    case ICAL_TZOFFSETFROM_PROPERTY:
    case ICAL_TZOFFSETTO_PROPERTY: {
        // Within a day, as every zone's is; libical writes a larger one back as another.
        const int offset = icalvalue_get_utcoffset(icalproperty_get_value(p));
        return offset > -24 * 3600 && offset < 24 * 3600;
    }
    default:
        return true;
    }
}

// The values of the property's parameters, as libical writes them.
QList<QByteArray> parameterValues(icalproperty *p)
{
    QList<QByteArray> values;
    for (icalparameter *parameter = icalproperty_get_first_parameter(p, ICAL_ANY_PARAMETER); parameter;
         parameter = icalproperty_get_next_parameter(p, ICAL_ANY_PARAMETER)) {
        const QByteArray text = icalparameter_as_ical_string(parameter);
        QByteArray value = text.mid(text.indexOf('=') + 1);
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        values << value;
    }
    return values;
}

// A parameter's value with a colon: libical may have taken it from the
// line's value (TZID=A:B;VALUE=DATE:20260527), where readers end the
// parameters at the first colon outside quotes. Its line is looked at on
// its own.
bool colonInParameter(icalproperty *p)
{
    const QList<QByteArray> values = parameterValues(p);
    return std::any_of(values.begin(), values.end(), [](const QByteArray &value) { return value.contains(':'); });
}

bool readableTree(icalcomponent *c, bool inTimezone)
{
    inTimezone = inTimezone || icalcomponent_isa(c) == ICAL_VTIMEZONE_COMPONENT;
    for (icalproperty *p = icalcomponent_get_first_property(c, ICAL_ANY_PROPERTY); p;
         p = icalcomponent_get_next_property(c, ICAL_ANY_PROPERTY))
        if (!readable(p, inTimezone) || colonInParameter(p))
            return false;
    for (icalcomponent *s = icalcomponent_get_first_component(c, ICAL_ANY_COMPONENT); s;
         s = icalcomponent_get_next_component(c, ICAL_ANY_COMPONENT))
        if (!readableTree(s, inTimezone))
            return false;
    return true;
}

// libical holds INTERVAL in 16 bits: a larger one would be read as another.
bool intervalTooLarge(const QByteArray &text, qsizetype from = 0)
{
    const qsizetype at = text.indexOf("INTERVAL=", from);
    if (at < 0)
        return false;
    qsizetype end = at + 9;
    while (end < text.size() && end - at < 20 && std::isdigit(static_cast<unsigned char>(text[end])))
        ++end;
    return end - at - 9 > 5 || text.mid(at + 9, end - at - 9).toInt() > 32767;
}

// The line's name and parameters: up to its first colon outside quotes.
QByteArray headOf(const QByteArray &text)
{
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '"')
            quoted = !quoted;
        else if (text[i] == ':' && !quoted)
            return text.left(i);
    }
    return text;
}

// One content line on its own, as the reader would take it inside a
// component of that kind.
bool readableLine(const QByteArray &line, bool inTimezone)
{
    if (line.startsWith(KeptPrefix))
        return false; // never ours to take from another file
    // A carriage return inside a line: readers split it in different places.
    if (unfolded(line).contains('\r'))
        return false;
    const QByteArray text = unfolded(line);
    // libical would take it for a component's start or end.
    if (structural(text))
        return false;
    // Values libical takes without complaint but writes back as nothing.
    const QByteArray head = headOf(text);
    const qsizetype colon = head.size();
    if (colon <= 0 || colon + 1 >= text.size())
        return false;
    if (text.contains('\b') || text.contains('\f'))
        return false;
    if ((text.startsWith("RRULE") || text.startsWith("EXRULE")) && intervalTooLarge(text))
        return false;
    // Dates listed on one line are read as a property each: each must be one.
    if ((text.startsWith("RDATE") || text.startsWith("EXDATE")) && text.indexOf(',', colon) > 0) {
        const QByteArray name = text.left(colon + 1);
        const QList<QByteArray> values = text.mid(colon + 1).split(',');
        return std::all_of(values.begin(), values.end(),
                           [&](const QByteArray &value) { return readableLine(name + value, inTimezone); });
    }
    icalproperty *p = icalproperty_new_from_string(text.constData());
    if (!p)
        return false;
    // Each parameter libical read is one of the line's own.
    const QList<QByteArray> values = parameterValues(p);
    const bool ok = readable(p, inTimezone) && std::all_of(values.begin(), values.end(), [&](const QByteArray &value) {
                        return !value.contains(':') || head.contains(value);
                    });
    icalproperty_free(p);
    return ok;
}

QString shortLine(const QByteArray &line)
{
    QString text = QString::fromUtf8(unfolded(line)).simplified();
    if (text.size() > 60)
        text = text.left(59) + u'…';
    return text;
}

// The components directly inside the calendar, where they are in the file.
struct Piece
{
    qsizetype begin; // its BEGIN line
    qsizetype end; // after its END line
    bool component; // false: a line of the calendar's own
    bool timezone; // a VTIMEZONE, which libical moves ahead of the rest
    bool unmatched = false; // holds an END that closes nothing open or not the innermost, or an odd BEGIN or END
};

struct Outline
{
    QString failure;
    qsizetype calendarEnd = -1; // the END:VCALENDAR line
    qsizetype after = -1; // where what follows it begins
    int afterLine = 0;
    std::vector<Piece> pieces;
};

// The file's outline, read line by line without libical: where the calendar
// and its components begin and end, and whether it nests too deep.
Outline outline(const QByteArray &bytes)
{
    Outline found;
    qsizetype offset = 0;
    int number = 1;
    std::vector<QByteArray> open;
    qsizetype pieceBegin = 0;
    bool pieceTimezone = false;
    bool pieceUnmatched = false;
    while (const std::optional<Line> line = nextLine(bytes, offset, number)) {
        const QByteArray text = bytes.mid(line->begin, line->end - line->begin);
        if (open.empty()) {
            if (text.trimmed().isEmpty())
                continue;
            if (componentOf(text, "BEGIN:") != "VCALENDAR") {
                found.failure = NotICalendar;
                return found;
            }
            open.push_back("VCALENDAR");
            continue;
        }
        if (const QByteArray begun = componentOf(text, "BEGIN:"); !begun.isEmpty()) {
            if (int(open.size()) >= MaxNesting) {
                found.failure = QStringLiteral("入れ子が深すぎます (%1 行目)").arg(line->number);
                return found;
            }
            if (open.size() == 1) {
                pieceBegin = line->begin;
                pieceTimezone = begun == "VTIMEZONE";
                pieceUnmatched = false;
            }
            open.push_back(begun);
            continue;
        }
        if (const QByteArray ended = componentOf(text, "END:"); !ended.isEmpty()) {
            // An END that closes none open is a line like any other; one that
            // closes an outer component closes those inside it too. libical
            // would take either as the end of the innermost: such a piece is
            // mended before libical sees it (keepUnreadable).
            const auto match = std::find(open.rbegin(), open.rend(), ended);
            if (match == open.rend()) {
                if (open.size() == 1)
                    found.pieces.push_back({line->begin, offset, false, false, true});
                else
                    pieceUnmatched = true;
                continue;
            }
            const bool pieceOpen = open.size() > 1;
            pieceUnmatched = pieceUnmatched || match != open.rbegin();
            open.resize(size_t(open.rend() - match) - 1);
            if (pieceOpen && open.size() == 1) {
                found.pieces.push_back({pieceBegin, offset, true, pieceTimezone, pieceUnmatched});
                continue;
            }
            // END:VCALENDAR closing a component left open: the piece ends
            // before it.
            if (pieceOpen && open.empty())
                found.pieces.push_back({pieceBegin, line->begin, true, pieceTimezone, true});
            if (open.empty()) {
                found.calendarEnd = line->begin;
                found.after = offset;
                found.afterLine = number;
                return found;
            }
            continue;
        }
        if (structural(text)) {
            if (open.size() == 1)
                found.pieces.push_back({line->begin, offset, false, false, true});
            else
                pieceUnmatched = true;
            continue;
        }
        if (open.size() == 1)
            found.pieces.push_back({line->begin, offset, false, false});
    }
    found.failure = NotICalendar; // the calendar never ends: cut short
    return found;
}

// The piece's text with each line Tenro cannot read kept aside under
// KeptName; what was kept is added to skipped. An END that closes nothing
// open is kept aside too, and the components an END closes with an outer
// one, or the piece leaves open, get their END: libical reads the piece as
// the outline does.
QByteArray keepUnreadable(const QByteArray &bytes, const Piece &piece, int firstLine, QStringList &skipped)
{
    QByteArray out;
    qsizetype offset = piece.begin;
    int number = firstLine;
    int timezoneDepth = 0;
    std::vector<QByteArray> open;
    const auto close = [&](size_t depth) {
        while (open.size() > depth) {
            if (int(open.size()) == timezoneDepth)
                timezoneDepth = 0;
            out += "END:" + open.back() + "\r\n";
            open.pop_back();
        }
    };
    // Pieces end after a line break: no line read here goes past one.
    while (offset < piece.end) {
        const std::optional<Line> line = nextLine(bytes, offset, number);
        if (!line)
            break;
        const QByteArray raw = bytes.mid(line->begin, line->end - line->begin);
        const QByteArray begun = componentOf(raw, "BEGIN:");
        const QByteArray ended = componentOf(raw, "END:");
        bool ok = true;
        if (!begun.isEmpty()) {
            open.push_back(begun);
            if (begun == "VTIMEZONE" && timezoneDepth == 0)
                timezoneDepth = int(open.size());
        } else if (!ended.isEmpty()) {
            const auto match = std::find(open.rbegin(), open.rend(), ended);
            ok = match != open.rend();
            if (ok) {
                close(size_t(open.rend() - match));
                if (int(open.size()) == timezoneDepth)
                    timezoneDepth = 0;
                open.pop_back();
            }
        } else {
            ok = readableLine(raw, timezoneDepth > 0);
        }
        if (ok) {
            out += raw + "\r\n";
        } else {
            skipped << QStringLiteral("%1 行目 %2").arg(line->number).arg(shortLine(raw));
            out += KeptPrefix + raw.toBase64() + "\r\n";
        }
    }
    close(0);
    return out;
}

// The value of a plain event's text property: what libical reads is the
// text itself (no escapes, no control characters, nothing it splits).
bool plainValue(const QByteArray &value)
{
    return !value.isEmpty() && std::none_of(value.begin(), value.end(), [](char c) {
        return uchar(c) < 0x20 || c == 0x7f || c == '\\' || c == ',' || c == ';';
    });
}

bool digitsAt(const QByteArray &value, qsizetype from, qsizetype count, int &number)
{
    number = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        if (i >= value.size() || !std::isdigit(uchar(value[i])))
            return false;
        number = number * 10 + (value[i] - '0');
    }
    return true;
}

// YYYYMMDD, a day of the years 1 to 9999.
QDate plainDate(const QByteArray &value)
{
    int year, month, day;
    if (value.size() != 8 || !digitsAt(value, 0, 4, year) || !digitsAt(value, 4, 2, month)
        || !digitsAt(value, 6, 2, day) || year < 1)
        return {};
    return QDate(year, month, day);
}

// YYYYMMDDTHHMMSSZ, a time in UTC of the years 1 to 9999.
bool plainStamp(const QByteArray &value)
{
    int hour, minute, second;
    return value.size() == 16 && plainDate(value.left(8)).isValid() && value[8] == 'T' && value[15] == 'Z'
           && digitsAt(value, 9, 2, hour) && digitsAt(value, 11, 2, minute) && digitsAt(value, 13, 2, second)
           && hour <= 23 && minute <= 59 && second <= 60;
}

// Calls found(name, value) for each content line of the component's text
// between its BEGIN and END, unfolded; stops where found says no.
template<typename Found>
void eachLine(const QByteArray &bytes, qsizetype begin, qsizetype end, Found found)
{
    qsizetype offset = begin;
    int number = 0;
    while (offset < end) {
        const std::optional<Line> line = nextLine(bytes, offset, number);
        if (!line)
            return;
        const QByteArray text = unfolded(bytes.mid(line->begin, line->end - line->begin));
        const qsizetype colon = headOf(text).size();
        if (!found(text, colon))
            return;
    }
}

// A UID as a number: two events of one UID have the same (and two of
// different UIDs rarely do, which only leaves them to libical).
size_t uidKey(const QByteArray &uid)
{
    return qHash(uid, 0x5eed);
}

// The piece as a plain event, or nothing: a VEVENT of the lines below only,
// each once, with a UID and a start. uid is given the key of its UID.
std::optional<PlainEvent> plainEvent(const QByteArray &bytes, const Piece &piece, size_t &uid)
{
    if (!piece.component || piece.timezone || piece.unmatched || piece.end > std::numeric_limits<qint32>::max())
        return std::nullopt;
    PlainEvent event{qint32(piece.begin), qint32(piece.end), 0, 1, {}, false};
    QDate end;
    QList<QByteArray> seen;
    bool plain = true;
    bool begun = false;
    bool ended = false;
    bool hasUid = false;
    eachLine(bytes, piece.begin, piece.end, [&](const QByteArray &text, qsizetype colon) {
        if (ended || text.contains('\r')) {
            plain = false;
        } else if (!begun) {
            begun = text == "BEGIN:VEVENT";
            plain = begun;
        } else if (text == "END:VEVENT") {
            ended = true;
        } else {
            const QByteArray name = text.left(colon);
            const QByteArray value = text.mid(colon + 1);
            int number;
            if (colon <= 0 || seen.contains(name)) {
                plain = false;
            } else if (name == "UID") {
                plain = plainValue(value);
                uid = uidKey(value);
                hasUid = true;
            } else if (name == "SUMMARY") {
                plain = plainValue(value);
            } else if (name == "DTSTART;VALUE=DATE") {
                event.start = plainDate(value);
                plain = event.start.isValid();
            } else if (name == "DTEND;VALUE=DATE") {
                end = plainDate(value);
                plain = end.isValid();
            } else if (name == "RRULE") {
                plain = value == "FREQ=YEARLY";
                event.yearly = true;
            } else if (name == "DTSTAMP" || name == "CREATED" || name == "LAST-MODIFIED") {
                plain = plainStamp(value);
            } else if (name == "SEQUENCE") {
                plain = !value.isEmpty() && value.size() <= 9 && digitsAt(value, 0, value.size(), number);
            } else {
                plain = false;
            }
            seen << name;
        }
        return plain;
    });
    if (!plain || !ended || !hasUid || !event.start.isValid())
        return std::nullopt;
    if (end.isValid())
        event.spanDays = int(std::max<qint64>(1, event.start.daysTo(end)));
    return event;
}

// The keys of the UIDs a VEVENT piece may have, as libical would read them
// (escapes aside).
void addUids(const QByteArray &bytes, const Piece &piece, std::vector<size_t> &uids)
{
    eachLine(bytes, piece.begin, piece.end, [&](const QByteArray &text, qsizetype colon) {
        if (colon > 0 && qstrnicmp(text.constData(), "UID", 3) == 0 && (colon == 3 || text[3] == ';'))
            uids.push_back(uidKey(text.mid(colon + 1).replace('\\', "")));
        return true;
    });
}

// Takes the plain events out of text: they go to plain, the pieces left get
// their places in the text returned, and origins their places in text. A
// plain event is one only where no other event has its UID.
QByteArray takePlain(const QByteArray &text, std::vector<Piece> &pieces, std::vector<qsizetype> &origins,
                     std::vector<PlainEvent> &plain)
{
    std::vector<size_t> plainUids; // by plain event
    std::vector<size_t> uids; // every event's
    std::vector<size_t> pieceOf; // by plain event
    for (size_t i = 0; i < pieces.size(); ++i) {
        qsizetype offset = pieces[i].begin;
        int number = 0;
        const std::optional<Line> first = pieces[i].component ? nextLine(text, offset, number) : std::nullopt;
        if (!first || componentOf(text.mid(first->begin, first->end - first->begin), "BEGIN:") != "VEVENT")
            continue;
        size_t uid = 0;
        if (std::optional<PlainEvent> event = plainEvent(text, pieces[i], uid)) {
            plain.push_back(*event);
            plainUids.push_back(uid);
            pieceOf.push_back(i);
            uids.push_back(uid);
        } else {
            addUids(text, pieces[i], uids);
        }
    }
    std::sort(uids.begin(), uids.end());
    const auto shared = [&](size_t uid) {
        const auto at = std::lower_bound(uids.begin(), uids.end(), uid);
        return at + 1 != uids.end() && *(at + 1) == uid;
    };
    std::vector<bool> taken(pieces.size(), false);
    qsizetype removed = 0;
    size_t kept = 0;
    for (size_t j = 0; j < plain.size(); ++j) {
        if (shared(plainUids[j]))
            continue;
        taken[pieceOf[j]] = true;
        removed += plain[j].end - plain[j].begin;
        plain[kept++] = plain[j];
    }
    plain.resize(kept);
    plain.shrink_to_fit();
    if (plain.empty()) {
        for (const Piece &piece : pieces)
            origins.push_back(piece.begin);
        return text;
    }
    QByteArray rest;
    rest.reserve(text.size() - removed);
    qsizetype copied = 0;
    size_t next = 0;
    int components = 0;
    std::vector<Piece> left;
    left.reserve(pieces.size() - plain.size());
    origins.reserve(pieces.size() - plain.size());
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (taken[i]) {
            rest += QByteArrayView(text).sliced(copied, pieces[i].begin - copied);
            copied = pieces[i].end;
            plain[next++].place = components;
            continue;
        }
        if (pieces[i].component && !pieces[i].timezone)
            ++components;
        const qsizetype shift = copied - rest.size();
        origins.push_back(pieces[i].begin);
        left.push_back(pieces[i]);
        left.back().begin -= shift;
        left.back().end -= shift;
    }
    pieces = std::move(left);
    rest += QByteArrayView(text).sliced(copied);
    return rest;
}

// Which pieces hold something Tenro cannot read: libical's components
// are the file's in order, but for the time zones, which it moves ahead
// (all of them are looked at again where one is unreadable). Where
// libical made something else of them, every piece is looked at.
bool flagUnreadable(icalcomponent *calendar, const std::vector<Piece> &pieces, std::vector<bool> &flagged)
{
    bool any = false;
    bool ownLines = true;
    for (icalproperty *p = icalcomponent_get_first_property(calendar, ICAL_ANY_PROPERTY); p;
         p = icalcomponent_get_next_property(calendar, ICAL_ANY_PROPERTY))
        ownLines = ownLines && readable(p, false);
    std::vector<size_t> others;
    size_t timezones = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (!pieces[i].component)
            flagged[i] = !ownLines;
        else if (pieces[i].timezone)
            ++timezones;
        else
            others.push_back(i);
        any = any || flagged[i];
    }
    if (size_t(icalcomponent_count_components(calendar, ICAL_ANY_COMPONENT)) != others.size() + timezones) {
        std::fill(flagged.begin(), flagged.end(), true);
        any = true;
    } else {
        size_t next = 0;
        bool timezoneUnreadable = false;
        for (icalcomponent *c = icalcomponent_get_first_component(calendar, ICAL_ANY_COMPONENT); c;
             c = icalcomponent_get_next_component(calendar, ICAL_ANY_COMPONENT)) {
            const bool ok = readableTree(c, false);
            if (icalcomponent_isa(c) == ICAL_VTIMEZONE_COMPONENT) {
                timezoneUnreadable = timezoneUnreadable || !ok;
            } else if (next < others.size()) {
                flagged[others[next++]] = !ok;
                any = any || !ok;
            }
        }
        if (timezoneUnreadable) {
            for (size_t i = 0; i < pieces.size(); ++i)
                flagged[i] = flagged[i] || pieces[i].timezone;
            any = true;
        }
    }
    return any;
}

// Line numbers of byte offsets, counted as the offsets come in order.
class LineCounter
{
public:
    explicit LineCounter(const QByteArray &bytes) : m_bytes(bytes) {}
    int at(qsizetype offset)
    {
        m_line += int(std::count(m_bytes.constBegin() + m_offset, m_bytes.constBegin() + offset, '\n'));
        m_offset = offset;
        return m_line;
    }

private:
    const QByteArray &m_bytes;
    qsizetype m_offset = 0;
    int m_line = 1;
};

} // namespace

void quietLibical()
{
    static const bool once = [] {
        icalerror_set_errors_are_fatal(0);
        return true;
    }();
    (void)once;
    // Thread by thread in libical 3: each parsing thread sets it too.
    icalerror_set_errors_are_fatal(0);
}

Reading readText(const QByteArray &original, qsizetype plainFrom)
{
    quietLibical();
    Reading read;
    if (original.size() > MaxFileSize) {
        read.failure = QStringLiteral("大きすぎます");
        return read;
    }
    if (original.trimmed().isEmpty()) {
        read.failure = QStringLiteral("空です");
        return read;
    }
    // Decoding finds the errors; in parts, so that a large file's text is
    // never held twice over.
    QStringDecoder utf8(QStringDecoder::Utf8);
    constexpr qsizetype Part = 64 * 1024;
    for (qsizetype at = 0; at < original.size() && !utf8.hasError(); at += Part)
        [[maybe_unused]] const QString decoded = utf8(QByteArrayView(original).sliced(at, std::min(Part, original.size() - at)));
    if (utf8.hasError() || original.contains('\0')) {
        read.failure = NotICalendar;
        return read;
    }
    const QByteArray bytes = original.startsWith("\xEF\xBB\xBF") ? original.mid(3) : original;
    Outline found = outline(bytes);
    if (!found.failure.isEmpty()) {
        read.failure = found.failure;
        return read;
    }
    QByteArray text = bytes.left(found.after);
    if (found.after < bytes.size() && !bytes.mid(found.after).trimmed().isEmpty()) {
        read.after = bytes.mid(found.after);
        read.skipped << QStringLiteral("%1 行目から END:VCALENDAR の後ろ").arg(found.afterLine);
    }
    std::vector<Piece> pieces = std::move(found.pieces);
    std::vector<qsizetype> origins; // each piece's place in the file, for its line number
    if (bytes.size() >= plainFrom) {
        text = takePlain(text, pieces, origins, read.plain);
        read.source = bytes;
    } else {
        for (const Piece &piece : pieces)
            origins.push_back(piece.begin);
    }
    // An END libical would misread: every piece is looked at line by line,
    // and libical sees only the mended text.
    const bool unmatched =
        std::any_of(pieces.begin(), pieces.end(), [](const Piece &piece) { return piece.unmatched; });
    icalcomponent *calendar = unmatched ? nullptr : parse(text);
    if (!unmatched && (!calendar || icalcomponent_isa(calendar) != ICAL_VCALENDAR_COMPONENT)) {
        if (calendar)
            icalcomponent_free(calendar);
        read.failure = NotICalendar;
        return read;
    }
    std::vector<bool> flagged(pieces.size(), unmatched);
    bool any = unmatched;
    if (calendar)
        any = flagUnreadable(calendar, pieces, flagged);
    // A bare carriage return, or an INTERVAL libical would cut to 16 bits
    // (in a rule or not: the line is looked at as a whole then).
    const auto bareReturn = [&text](qsizetype at) { return at + 1 < text.size() && text[at + 1] != '\n'; };
    std::vector<qsizetype> odd;
    for (qsizetype at = text.indexOf('\r'); at >= 0; at = text.indexOf('\r', at + 1))
        if (bareReturn(at))
            odd.push_back(at);
    for (qsizetype at = text.indexOf("INTERVAL="); at >= 0; at = text.indexOf("INTERVAL=", at + 1))
        if (intervalTooLarge(text, at))
            odd.push_back(at);
    // A backspace or form feed, which libical writes back as nothing.
    for (const char control : {'\b', '\f'})
        for (qsizetype at = text.indexOf(control); at >= 0; at = text.indexOf(control, at + 1))
            odd.push_back(at);
    for (const qsizetype at : odd) {
        const auto piece = std::upper_bound(pieces.begin(), pieces.end(), at,
                                            [](qsizetype v, const Piece &p) { return v < p.begin; });
        if (piece != pieces.begin() && at < (piece - 1)->end) {
            flagged[size_t(piece - 1 - pieces.begin())] = true;
            any = true;
        }
    }
    if (any) {
        // Read again with those lines kept aside: the file's order stays.
        if (calendar)
            icalcomponent_free(calendar);
        QByteArray kept;
        kept.reserve(text.size() + text.size() / 8);
        LineCounter lines(bytes);
        qsizetype copied = 0;
        for (size_t i = 0; i < pieces.size(); ++i) {
            if (!flagged[i])
                continue;
            const Piece &piece = pieces[i];
            kept += text.mid(copied, piece.begin - copied);
            kept += keepUnreadable(text, piece, lines.at(origins[i]), read.skipped);
            copied = piece.end;
        }
        kept += text.mid(copied);
        calendar = parse(kept);
        if (!calendar || icalcomponent_isa(calendar) != ICAL_VCALENDAR_COMPONENT) {
            if (calendar)
                icalcomponent_free(calendar);
            read.failure = NotICalendar;
            return read;
        }
        // Whatever libical still would not take is dropped, and said.
        if (icalcomponent_count_errors(calendar) > 0) {
            read.skipped << QStringLiteral("読めない行");
            icalcomponent_strip_errors(calendar);
        }
        // The order of the message is the file's.
        std::stable_sort(read.skipped.begin(), read.skipped.end(), [](const QString &a, const QString &b) {
            return a.section(u' ', 0, 0).toInt() < b.section(u' ', 0, 0).toInt();
        });
    }
    // Whatever way a time zone's rule got past the above, one of days or
    // less is never left for libical to work out.
    for (icalcomponent *zone = icalcomponent_get_first_component(calendar, ICAL_VTIMEZONE_COMPONENT); zone;
         zone = icalcomponent_get_next_component(calendar, ICAL_VTIMEZONE_COMPONENT)) {
        for (icalcomponent *part = icalcomponent_get_first_component(zone, ICAL_ANY_COMPONENT); part;
             part = icalcomponent_get_next_component(zone, ICAL_ANY_COMPONENT)) {
            std::vector<icalproperty *> unreadable;
            for (icalproperty *p = icalcomponent_get_first_property(part, ICAL_ANY_PROPERTY); p;
                 p = icalcomponent_get_next_property(part, ICAL_ANY_PROPERTY))
                if (!readable(p, true))
                    unreadable.push_back(p);
            for (icalproperty *p : unreadable) {
                icalcomponent_remove_property(part, p);
                icalproperty_free(p);
            }
            if (!unreadable.empty())
                read.skipped << QStringLiteral("VTIMEZONE の読めない行");
        }
    }
    read.calendar = calendar;
    return read;
}

QByteArray writeText(icalcomponent *calendar, const QByteArray &after)
{
    char *written = icalcomponent_as_ical_string_r(calendar);
    QByteArray text(written);
    icalmemory_free_buffer(written);
    if (text.contains(KeptName)) {
        QByteArray out;
        out.reserve(text.size());
        qsizetype offset = 0;
        int number = 1;
        while (const std::optional<Line> line = nextLine(text, offset, number)) {
            const QByteArray raw = text.mid(line->begin, line->end - line->begin);
            if (raw.startsWith(KeptPrefix))
                out += QByteArray::fromBase64(unfolded(raw).mid(KeptPrefix.size())) + "\r\n";
            else
                out += raw + "\r\n";
        }
        text = out;
    }
    return text + after;
}

PlainNames plainNames(const QByteArray &source, const PlainEvent &event)
{
    PlainNames names;
    eachLine(source, event.begin, event.end, [&](const QByteArray &text, qsizetype colon) {
        if (colon == 3 && text.startsWith("UID"))
            names.uid = QString::fromUtf8(text.mid(colon + 1));
        else if (colon == 7 && text.startsWith("SUMMARY"))
            names.name = QString::fromUtf8(text.mid(colon + 1));
        return true;
    });
    return names;
}

QByteArray withPlain(const QByteArray &written, const std::vector<std::pair<int, QByteArray>> &plain)
{
    if (plain.empty())
        return written;
    const Outline found = outline(written);
    qsizetype end = found.failure.isEmpty() ? found.calendarEnd : written.lastIndexOf("END:VCALENDAR");
    if (end < 0)
        end = written.size();
    // Where an event of each place goes: before the first component (time
    // zones aside), after the first, after the second ...
    std::vector<qsizetype> places;
    if (found.failure.isEmpty())
        for (const Piece &piece : found.pieces) {
            if (!piece.component || piece.timezone)
                continue;
            if (places.empty())
                places.push_back(piece.begin);
            places.push_back(piece.end);
        }
    qsizetype size = written.size();
    for (const auto &event : plain)
        size += event.second.size();
    QByteArray text;
    text.reserve(size);
    qsizetype copied = 0;
    for (const auto &[place, event] : plain) {
        const qsizetype at = std::max(size_t(place) < places.size() ? places[size_t(place)] : end, copied);
        text += QByteArrayView(written).sliced(copied, at - copied);
        text += event;
        copied = at;
    }
    text += QByteArrayView(written).sliced(copied);
    return text;
}

QString skippedMessage(const QStringList &skipped)
{
    if (skipped.isEmpty())
        return {};
    QStringList shown = skipped.mid(0, 3);
    if (skipped.size() > 3)
        shown << QStringLiteral("ほか %1 か所").arg(skipped.size() - 3);
    return QStringLiteral("読めない %1 か所を飛ばしました (ファイルにはそのまま残します): %2")
        .arg(skipped.size())
        .arg(shown.join(QStringLiteral("、")));
}

} // namespace owndays

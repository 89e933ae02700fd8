#include "OwnDaysIcal.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <QThread>
#include <QUuid>

#include <libical/ical.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <future>

namespace {

// A rule that gives more dates than this in one year (every minute, say) is
// cut there: no year has more days, and the grids must not wait on it.
constexpr int MaxStepsPerYear = 5000;

void quietLibical()
{
    // libical's errors are values we look at, never a reason to stop.
    static const bool once = [] {
        icalerror_set_errors_are_fatal(0);
        return true;
    }();
    (void)once;
}

QString fromUtf8(const char *value)
{
    return QString::fromUtf8(value ? value : "");
}

QByteArray textOf(icalcomponent *component)
{
    char *text = icalcomponent_as_ical_string_r(component);
    const QByteArray bytes(text);
    icalmemory_free_buffer(text);
    return bytes;
}

// An all-day or floating time's own date; a time in UTC or a named zone, the
// local date of that moment.
QDate dateOf(const icaltimetype &time)
{
    if (icaltime_is_null_time(time) || !icaltime_is_valid_time(time))
        return {};
    if (time.is_date || !time.zone)
        return QDate(time.year, time.month, time.day);
    return QDateTime::fromSecsSinceEpoch(icaltime_as_timet_with_zone(time, time.zone)).date();
}

// FREQ=YEARLY and nothing else: the rule the dialog writes, and the one other
// calendars export for birthdays. Read off the parsed rule, since writing it
// out as text for each of 100,000 events would cost more than the rest.
bool isPlainYearly(icalproperty *rule)
{
    const struct icalrecurrencetype r = icalproperty_get_rrule(rule);
    const auto none = [](const short *values) { return values[0] == ICAL_RECURRENCE_ARRAY_MAX; };
    return r.freq == ICAL_YEARLY_RECURRENCE && r.interval == 1 && r.count == 0 && icaltime_is_null_time(r.until)
           && none(r.by_second) && none(r.by_minute) && none(r.by_hour) && none(r.by_day) && none(r.by_month_day)
           && none(r.by_year_day) && none(r.by_week_no) && none(r.by_month) && none(r.by_set_pos) && !r.rscale;
}

icalcomponent *newCalendar()
{
    icalcomponent *calendar = icalcomponent_new(ICAL_VCALENDAR_COMPONENT);
    icalcomponent_add_property(calendar, icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar, icalproperty_new_prodid(owndays::ProductId));
    return calendar;
}

// Below this a file is read in one piece; a calendar of a few thousand days
// reads in a few milliseconds.
constexpr qsizetype ParallelFrom = 1024 * 1024;

// libical reads a large calendar line by line at about a microsecond a line.
// One calendar of many events is read as several, cut where an event begins
// (a line that starts BEGIN:VEVENT is always one, since folded lines start
// with a space), on as many threads as there are cores, and put back together
// in the file's order. Anything else (a file with more than one calendar, or
// none) is read in one piece, as libical alone would read it.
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
    // their own (a property there, or libical's note of a line it could not
    // read, would be lost in putting them together).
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

struct Read
{
    icalcomponent *calendar = nullptr; // owned by the caller
    QString failure;
};

// A file's bytes as libical reads them, or why they are not an iCalendar
// file we take. Whether there is a file, and its size, the program has seen.
Read parseCalendar(const QByteArray &bytes, bool strict)
{
    quietLibical();
    if (bytes.size() > owndays::MaxFileSize)
        return {nullptr, QStringLiteral("大きすぎます")};
    if (bytes.trimmed().isEmpty())
        return {nullptr, QStringLiteral("空です")};
    QStringDecoder utf8(QStringDecoder::Utf8);
    [[maybe_unused]] const QString decoded = utf8(bytes); // decoding finds the errors
    if (utf8.hasError() || bytes.contains('\0'))
        return {nullptr, QStringLiteral("iCalendar のファイルではありません")};
    icalcomponent *calendar = parse(bytes);
    if (!calendar || icalcomponent_isa(calendar) != ICAL_VCALENDAR_COMPONENT) {
        if (calendar)
            icalcomponent_free(calendar);
        return {nullptr, QStringLiteral("iCalendar のファイルではありません")};
    }
    // libical drops what it cannot read and leaves a note in its place;
    // written back, the file would lose it.
    if (strict && icalcomponent_count_errors(calendar) > 0) {
        icalcomponent_free(calendar);
        return {nullptr, QStringLiteral("壊れています")};
    }
    return {calendar, {}};
}

QList<icalcomponent *> components(icalcomponent *calendar, icalcomponent_kind kind)
{
    QList<icalcomponent *> found;
    for (icalcomponent *c = icalcomponent_get_first_component(calendar, kind); c;
         c = icalcomponent_get_next_component(calendar, kind))
        found << c;
    return found;
}

} // namespace

struct OwnDaysIcal::Calendar
{
    icalcomponent *root;
    explicit Calendar(icalcomponent *root) : root(root) {}
    ~Calendar() { icalcomponent_free(root); }
};

struct OwnDaysIcal::Event
{
    enum class Repeat { Once, Yearly, Rule };
    icalcomponent *component;
    QString uid;
    QString name;
    QDate start;
    Repeat repeat;
    // start's parts, worked out once: the index of a year is made from them.
    int startYear;
    int startMonth;
    int startDay;
};

OwnDaysIcal::OwnDaysIcal()
    : m_calendar(std::make_unique<Calendar>((quietLibical(), newCalendar())))
    , m_byDay(367)
{
}

OwnDaysIcal::~OwnDaysIcal() = default;

QString OwnDaysIcal::load(const QByteArray &bytes)
{
    m_calendar = std::make_unique<Calendar>(newCalendar());
    Read read;
    if (!bytes.isEmpty())
        read = parseCalendar(bytes, true);
    if (read.calendar)
        m_calendar = std::make_unique<Calendar>(read.calendar);
    reindex();
    return read.failure;
}

void OwnDaysIcal::reindex()
{
    m_events.clear();
    m_year = 0;
    m_firstDay = 1;
    m_lastDay = 0;
    for (icalcomponent *c : components(m_calendar->root, ICAL_VEVENT_COMPONENT)) {
        const QDate start = dateOf(icalcomponent_get_dtstart(c));
        if (!start.isValid())
            continue;
        icalproperty *rule = icalcomponent_get_first_property(c, ICAL_RRULE_PROPERTY);
        Event::Repeat repeat = Event::Repeat::Once;
        if (rule || icalcomponent_get_first_property(c, ICAL_RDATE_PROPERTY)) {
            const bool plain = rule && !icalcomponent_get_next_property(c, ICAL_RRULE_PROPERTY)
                               && !icalcomponent_get_first_property(c, ICAL_RDATE_PROPERTY)
                               && !icalcomponent_get_first_property(c, ICAL_EXDATE_PROPERTY)
                               && icalcomponent_get_dtstart(c).is_date && isPlainYearly(rule);
            repeat = plain ? Event::Repeat::Yearly : Event::Repeat::Rule;
        }
        m_events.push_back({c, fromUtf8(icalcomponent_get_uid(c)), fromUtf8(icalcomponent_get_summary(c)), start,
                            repeat, start.year(), start.month(), start.day()});
    }
}

void OwnDaysIcal::indexYear(int year)
{
    m_marked.reset();
    for (std::vector<int> &events : m_byDay)
        events.clear();
    m_year = year;
    m_firstDay = QDate(year, 1, 1).toJulianDay();
    m_lastDay = QDate(year, 12, 31).toJulianDay();
    const bool leap = QDate::isLeapYear(year);
    static constexpr int DaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    for (int i = 0; i < int(m_events.size()); ++i) {
        const Event &event = m_events[size_t(i)];
        const auto markDay = [&](int dayOfYear) {
            std::vector<int> &events = m_byDay[size_t(dayOfYear)];
            if (events.empty() || events.back() != i)
                events.push_back(i);
            m_marked.set(size_t(dayOfYear));
        };
        const auto mark = [&](QDate date) {
            if (date.year() == year)
                markDay(date.dayOfYear());
        };
        switch (event.repeat) {
        case Event::Repeat::Once:
            if (event.startYear == year)
                markDay(event.start.dayOfYear());
            break;
        case Event::Repeat::Yearly:
            // 29 February comes back in leap years only, as the rule's
            // invalid dates are left out.
            if (year >= event.startYear && (leap || event.startMonth != 2 || event.startDay != 29))
                markDay(DaysBefore[event.startMonth - 1] + event.startDay + (leap && event.startMonth > 2));
            break;
        case Event::Repeat::Rule: {
            if (year < event.startYear - 1)
                break;
            const icaltimetype start = icalcomponent_get_dtstart(event.component);
            QList<QDate> excluded;
            for (icalproperty *p = icalcomponent_get_first_property(event.component, ICAL_EXDATE_PROPERTY); p;
                 p = icalcomponent_get_next_property(event.component, ICAL_EXDATE_PROPERTY))
                excluded << dateOf(icalproperty_get_exdate(p));
            const auto occurs = [&](QDate date) {
                if (!excluded.contains(date))
                    mark(date);
            };
            occurs(event.start);
            for (icalproperty *p = icalcomponent_get_first_property(event.component, ICAL_RDATE_PROPERTY); p;
                 p = icalcomponent_get_next_property(event.component, ICAL_RDATE_PROPERTY))
                occurs(dateOf(icalproperty_get_rdate(p).time));
            for (icalproperty *p = icalcomponent_get_first_property(event.component, ICAL_RRULE_PROPERTY); p;
                 p = icalcomponent_get_next_property(event.component, ICAL_RRULE_PROPERTY)) {
                const struct icalrecurrencetype rule = icalproperty_get_rrule(p);
                icalrecur_iterator *it = icalrecur_iterator_new(rule, start);
                if (!it)
                    continue;
                // Straight to the year before, where the rule allows it: a
                // local date may lie a day from the time's own.
                if (rule.count == 0 && year - 1 > start.year) {
                    icaltimetype from = start;
                    from.year = year - 1;
                    from.month = 12;
                    from.day = 1;
                    icalrecur_iterator_set_start(it, from);
                }
                for (int step = 0; step < MaxStepsPerYear; ++step) {
                    const icaltimetype next = icalrecur_iterator_next(it);
                    if (icaltime_is_null_time(next) || next.year > year + 1)
                        break;
                    occurs(dateOf(next));
                }
                icalrecur_iterator_free(it);
            }
            break;
        }
        }
    }
}

bool OwnDaysIcal::hasDayOn(QDate date)
{
    if (!date.isValid() || m_events.empty())
        return false;
    const qint64 day = date.toJulianDay();
    if (day < m_firstDay || day > m_lastDay)
        indexYear(date.year());
    return m_marked.test(size_t(day - m_firstDay + 1));
}

QList<owndays::Day> OwnDaysIcal::daysOn(QDate date)
{
    QList<owndays::Day> days;
    if (!date.isValid() || m_events.empty())
        return days;
    if (date.year() != m_year)
        indexYear(date.year());
    for (const int i : m_byDay[size_t(date.dayOfYear())]) {
        const Event &event = m_events[size_t(i)];
        days << owndays::Day{event.uid, date, event.name, event.repeat == Event::Repeat::Yearly,
                             event.repeat != Event::Repeat::Once};
    }
    return days;
}

QList<owndays::Day> OwnDaysIcal::daysIn(int firstYear, int lastYear)
{
    QList<owndays::Day> days;
    if (m_events.empty())
        return days;
    for (int year = firstYear; year <= lastYear; ++year) {
        indexYear(year);
        for (QDate date(year, 1, 1); date.year() == year; date = date.addDays(1))
            if (m_marked.test(size_t(date.dayOfYear())))
                days << daysOn(date);
    }
    return days;
}

QByteArray OwnDaysIcal::text() const
{
    return textOf(m_calendar->root);
}

namespace {

int sequenceOf(icalcomponent *event)
{
    return icalcomponent_get_first_property(event, ICAL_SEQUENCE_PROPERTY) ? icalcomponent_get_sequence(event) : 0;
}

// What a change says to other calendars: this version is new, made now.
void stamp(icalcomponent *event, int sequence)
{
    const icaltimetype now = icaltime_current_time_with_zone(icaltimezone_get_utc_timezone());
    icalcomponent_set_dtstamp(event, now);
    while (icalproperty *old = icalcomponent_get_first_property(event, ICAL_LASTMODIFIED_PROPERTY)) {
        icalcomponent_remove_property(event, old);
        icalproperty_free(old);
    }
    icalcomponent_add_property(event, icalproperty_new_lastmodified(now));
    icalcomponent_set_sequence(event, sequence);
}

QList<icalcomponent *> eventsWithUid(icalcomponent *calendar, const QString &uid)
{
    QList<icalcomponent *> found;
    const QByteArray wanted = uid.toUtf8();
    for (icalcomponent *c : components(calendar, ICAL_VEVENT_COMPONENT))
        if (wanted == QByteArray(icalcomponent_get_uid(c) ? icalcomponent_get_uid(c) : ""))
            found << c;
    return found;
}

icalproperty *yearlyRule()
{
    return icalproperty_new_rrule(icalrecurrencetype_from_string("FREQ=YEARLY"));
}

} // namespace

std::optional<QByteArray> OwnDaysIcal::withAdded(const QString &uid, QDate date, const QString &name, bool yearly)
{
    icalcomponent *event = icalcomponent_new(ICAL_VEVENT_COMPONENT);
    icalcomponent_set_uid(event, uid.toUtf8().constData());
    icalcomponent_set_dtstamp(event, icaltime_current_time_with_zone(icaltimezone_get_utc_timezone()));
    icaltimetype day = icaltime_null_date();
    day.year = date.year();
    day.month = date.month();
    day.day = date.day();
    icalcomponent_set_dtstart(event, day);
    icalcomponent_set_summary(event, name.toUtf8().constData());
    if (yearly)
        icalcomponent_add_property(event, yearlyRule());
    icalcomponent_add_component(m_calendar->root, event);
    reindex();
    return text();
}

std::optional<QByteArray> OwnDaysIcal::withEdited(const QString &uid, const QString &name, bool yearly)
{
    icalcomponent *event = nullptr;
    for (icalcomponent *c : eventsWithUid(m_calendar->root, uid))
        if (!event && !icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY))
            event = c;
    if (!event)
        return std::nullopt;
    const auto found = std::find_if(m_events.begin(), m_events.end(),
                                    [&](const Event &e) { return e.component == event; });
    const bool wasYearly = found != m_events.end() && found->repeat == Event::Repeat::Yearly;
    icalcomponent_set_summary(event, name.toUtf8().constData());
    if (yearly != wasYearly) {
        while (icalproperty *rule = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY)) {
            icalcomponent_remove_property(event, rule);
            icalproperty_free(rule);
        }
        if (yearly)
            icalcomponent_add_property(event, yearlyRule());
    }
    stamp(event, sequenceOf(event) + 1);
    reindex();
    return text();
}

std::optional<QByteArray> OwnDaysIcal::withRemoved(const QString &uid)
{
    return withReplaced(uid, {}, false);
}

std::optional<QByteArray> OwnDaysIcal::withReplaced(const QString &uid, const QByteArray &events, bool touched)
{
    const QList<icalcomponent *> old = eventsWithUid(m_calendar->root, uid);
    QList<icalcomponent *> replacements;
    if (!events.trimmed().isEmpty()) {
        quietLibical();
        const QByteArray text = "BEGIN:VCALENDAR\r\n" + events + "END:VCALENDAR\r\n";
        if (icalcomponent *read = icalparser_parse_string(text.constData())) {
            if (icalcomponent_isa(read) == ICAL_VCALENDAR_COMPONENT)
                for (icalcomponent *c : components(read, ICAL_VEVENT_COMPONENT)) {
                    icalcomponent_remove_component(read, c);
                    replacements << c;
                }
            icalcomponent_free(read);
        }
    }
    if (old.isEmpty() && replacements.isEmpty())
        return std::nullopt;
    int sequence = 0;
    for (icalcomponent *c : old) {
        sequence = std::max(sequence, sequenceOf(c));
        icalcomponent_remove_component(m_calendar->root, c);
        icalcomponent_free(c);
    }
    for (icalcomponent *c : replacements) {
        icalcomponent_set_uid(c, uid.toUtf8().constData());
        if (touched)
            stamp(c, std::max(sequence, sequenceOf(c)) + 1);
        icalcomponent_add_component(m_calendar->root, c);
    }
    reindex();
    return text();
}

QList<QByteArray> OwnDaysIcal::eventsOf(const QStringList &uids) const
{
    QList<QByteArray> texts(uids.size());
    QHash<QByteArray, qsizetype> places;
    for (qsizetype i = 0; i < uids.size(); ++i)
        places.insert(uids[i].toUtf8(), i);
    for (icalcomponent *c : components(m_calendar->root, ICAL_VEVENT_COMPONENT)) {
        const auto place = places.constFind(QByteArray(icalcomponent_get_uid(c) ? icalcomponent_get_uid(c) : ""));
        if (place != places.cend())
            texts[*place] += textOf(c);
    }
    return texts;
}

owndays::Merged OwnDaysIcal::withImported(const QByteArray &bytes)
{
    owndays::Merged result;
    const Read read = parseCalendar(bytes, false);
    if (!read.calendar) {
        result.failure = read.failure;
        return result;
    }
    const Calendar other(read.calendar);
    QSet<QString> uids;
    for (icalcomponent *c : components(m_calendar->root, ICAL_VEVENT_COMPONENT))
        uids.insert(fromUtf8(icalcomponent_get_uid(c)));
    QList<icalcomponent *> added;
    QSet<QString> already;
    for (icalcomponent *c : components(other.root, ICAL_VEVENT_COMPONENT)) {
        if (!dateOf(icalcomponent_get_dtstart(c)).isValid())
            continue;
        icalcomponent *copy = icalcomponent_new_clone(c);
        icalcomponent_strip_errors(copy);
        // An event without a UID is named by its text, so that a second
        // import of the same file knows it.
        QString uid = fromUtf8(icalcomponent_get_uid(copy));
        if (uid.isEmpty()) {
            uid = QStringLiteral("import-%1@tenro")
                      .arg(QString::fromLatin1(QCryptographicHash::hash(textOf(copy), QCryptographicHash::Sha1).toHex()));
            icalcomponent_set_uid(copy, uid.toUtf8().constData());
        }
        if (uids.contains(uid)) {
            already.insert(uid);
            icalcomponent_free(copy);
            continue;
        }
        if (!result.added.contains(uid))
            result.added << uid;
        added << copy;
    }
    result.already = int(already.size());
    if (added.isEmpty())
        return result;
    // The time zones the new events may name, unless one of that name is here.
    QSet<QString> zones;
    for (icalcomponent *c : components(m_calendar->root, ICAL_VTIMEZONE_COMPONENT))
        zones.insert(fromUtf8(icalproperty_get_tzid(icalcomponent_get_first_property(c, ICAL_TZID_PROPERTY))));
    for (icalcomponent *c : components(other.root, ICAL_VTIMEZONE_COMPONENT)) {
        icalproperty *tzid = icalcomponent_get_first_property(c, ICAL_TZID_PROPERTY);
        if (!tzid || zones.contains(fromUtf8(icalproperty_get_tzid(tzid))))
            continue;
        icalcomponent *copy = icalcomponent_new_clone(c);
        icalcomponent_strip_errors(copy);
        added.prepend(copy);
    }
    for (icalcomponent *c : added)
        icalcomponent_add_component(m_calendar->root, c);
    reindex();
    result.text = text();
    return result;
}

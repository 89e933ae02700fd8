/*
 * Turns a parsed calendar into marks on the days of a year as Japan counts them. read() picks the
 * version of each event that counts and fills two lists with matching indexes, one of shown events
 * and one of series for those that need more than a plain date; markYear() walks them and calls
 * back with an event's index and a day of the year. Rules step in wall seconds, on the event's own
 * clock, while occurrences are compared, excluded and marked in Japan seconds. Budgets bound the
 * work of a year, and the names of events cut short are gathered for cutNotice().
 */
#include "OwnDaysExpand.h"

#include "OwnDaysRead.h"

#include <QHash>
#include <QSet>

#include <libical/ical.h>

#include <algorithm>
#include <limits>

namespace owndays {

namespace {

constexpr qint64 Day = 86400;
constexpr qint64 JapanOffset = 9 * 3600;
constexpr qint64 EpochJulian = 2440588; // 1970-01-01
constexpr qint64 Never = std::numeric_limits<qint64>::max();
// The steps a rule with COUNT may take, once, to find its last occurrence,
// all such rules of a file together.
constexpr qint64 CountSteps = 2000000;

// Rounds down where / rounds towards zero, which matters before 1970: for -1 second, -1 / 86400 is
// 0, but the remainder is not 0 and the signs differ, so the day is -1, 31 December 1969.
qint64 floorDiv(qint64 a, qint64 b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

qint64 wallSeconds(const icaltimetype &t)
{
    // Impossible dates are left out before they get here (usable()); one that
    // slips through counts as 1970 rather than as an overflowing day number.
    const QDate date(t.year, t.month, t.day);
    const qint64 days = date.isValid() ? date.toJulianDay() - EpochJulian : 0;
    return days * Day + (t.is_date ? 0 : t.hour * 3600 + t.minute * 60 + t.second);
}

// The reverse of wallSeconds(); like lends the zone and whether it is a date. 90000 gives day 1
// and 3600 seconds over, so 2 January 1970 at 01:00:00; for a date the 3600 seconds are dropped.
icaltimetype fromWall(qint64 wall, const icaltimetype &like)
{
    icaltimetype t = like;
    const qint64 days = floorDiv(wall, Day);
    const QDate date = QDate::fromJulianDay(days + EpochJulian);
    t.year = date.year();
    t.month = date.month();
    t.day = date.day();
    if (!t.is_date) {
        const qint64 seconds = wall - days * Day;
        t.hour = int(seconds / 3600);
        t.minute = int(seconds / 60 % 60);
        t.second = int(seconds % 60);
    }
    return t;
}

// Seconds on Japan's clock since 1970: a date or a floating time as it
// stands, a time in UTC or a named zone moved to +09:00.
qint64 japanSeconds(const icaltimetype &t)
{
    if (t.is_date || !t.zone)
        return wallSeconds(t);
    if (icaltime_is_utc(t))
        return wallSeconds(t) + JapanOffset;
    icaltimetype local = t;
    // libical works out a zone's changes up to the end of 2582 and gives a
    // later time the offset of the last, working them all out again at each
    // such call (some milliseconds): that offset is asked at the end of 2582.
    if (local.year > 2582) {
        local.year = 2582;
        local.month = 12;
        local.day = 31;
        local.hour = 23;
        local.minute = 59;
        local.second = 59;
    }
    int daylight = 0;
    const int offset = icaltimezone_get_utc_offset(const_cast<icaltimezone *>(t.zone), &local, &daylight);
    // Only the offset comes from the copy held to 2582; the time itself is t's own. At five hours
    // behind UTC, 10:00 becomes 10 + 5 + 9 = 24, midnight at the start of Japan's next day.
    return wallSeconds(t) - offset + JapanOffset;
}

// Times pass here before they are computed with. A valid date in the years 1 to 9999 keeps the day
// numbers real and the seconds far from overflow.
bool usable(const icaltimetype &t)
{
    return !icaltime_is_null_time(t) && t.year >= 1 && t.year <= 9999 && QDate(t.year, t.month, t.day).isValid();
}

// A zone the calendar defines itself goes before libical's own of the same name. Null, for a name
// neither knows, makes the time a floating one, which japanSeconds() reads as Japan's clock.
icaltimezone *zoneOf(icalproperty *p, icalcomponent *calendar)
{
    icalparameter *parameter = icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER);
    if (!parameter)
        return nullptr;
    const char *id = icalparameter_get_tzid(parameter);
    if (!id)
        return nullptr;
    if (icaltimezone *zone = icalcomponent_get_timezone(calendar, id))
        return zone;
    return icaltimezone_get_builtin_timezone(id);
}

// The property's time in the zone its TZID names, unless it is in UTC.
icaltimetype timeOf(icaltimetype t, icalproperty *p, icalcomponent *calendar)
{
    if (!t.is_date && !icaltime_is_utc(t))
        t.zone = zoneOf(p, calendar);
    return t;
}

// libical ends each BY list with this value, so finding it first means that the rule lacks the
// part.
bool none(const short *values)
{
    return values[0] == ICAL_RECURRENCE_ARRAY_MAX;
}

// A rule of nothing but a frequency, an interval, COUNT or UNTIL.
bool isPure(const icalrecurrencetype &r)
{
    return none(r.by_second) && none(r.by_minute) && none(r.by_hour) && none(r.by_day) && none(r.by_month_day)
           && none(r.by_year_day) && none(r.by_week_no) && none(r.by_month) && none(r.by_set_pos) && !r.rscale;
}

// Such a rule comes back on the same month and day without end, so for an all-day event
// markYearly() can place it from the start date alone, with no series.
bool isPlainYearly(const icalrecurrencetype &r)
{
    return r.freq == ICAL_YEARLY_RECURRENCE && r.interval == 1 && r.count == 0 && icaltime_is_null_time(r.until)
           && isPure(r);
}

// Seconds of one step of the frequency, where all steps are as long.
qint64 stepSeconds(icalrecurrencetype_frequency freq)
{
    switch (freq) {
    case ICAL_SECONDLY_RECURRENCE:
        return 1;
    case ICAL_MINUTELY_RECURRENCE:
        return 60;
    case ICAL_HOURLY_RECURRENCE:
        return 3600;
    case ICAL_DAILY_RECURRENCE:
        return Day;
    case ICAL_WEEKLY_RECURRENCE:
        return 7 * Day;
    // Months and years vary in length. The 0 sends such rules to libical's iterator in markYear().
    default:
        return 0;
    }
}

// A rule of hours, minutes or seconds with BY parts, worked out without
// libical (whose iterator would try every second of a year to find the next
// one): the days its BY parts allow, and in each the times they allow that
// fall on a step from the start.
class SubDaily
{
public:
    // False where the rule has parts this does not know (BYSETPOS, BYWEEKNO,
    // a weekday with a number).
    bool set(const icalrecurrencetype &r, const icaltimetype &start, qint64 startWall)
    {
        // The grid that occurrences lie on, in seconds from the start: every 90 minutes is 60 * 90
        // = 5400. scan() divides by it, so a step of 0 or less is refused below.
        m_step = stepSeconds(r.freq) * r.interval;
        m_startWall = startWall;
        if (!none(r.by_set_pos) || !none(r.by_week_no) || r.rscale || m_step <= 0)
            return false;
        for (int i = 0; i < ICAL_BY_DAY_SIZE && r.by_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
            if (icalrecurrencetype_day_position(r.by_day[i]) != 0)
                return false;
            m_weekdays |= 1 << int(icalrecurrencetype_day_day_of_week(r.by_day[i])); // 1 = Sunday
        }
        // Gives a BY list sorted, as scan() needs for its order and for its binary searches. A
        // missing list becomes every value where the step can reach them all, else the start's own
        // value: an hourly rule from 09:15:30 gets hours 0 to 23, minute 15 and second 30.
        const auto values = [](const short *by, int size, int count, int fallback, bool all) {
            std::vector<int> found;
            for (int i = 0; i < size && by[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i)
                found.push_back(by[i]);
            if (found.empty()) {
                if (all)
                    for (int v = 0; v < count; ++v)
                        found.push_back(v);
                else
                    found.push_back(fallback);
            }
            std::sort(found.begin(), found.end());
            return found;
        };
        m_hours = values(r.by_hour, ICAL_BY_HOUR_SIZE, 24, start.hour, true);
        m_minutes = values(r.by_minute, ICAL_BY_MINUTE_SIZE, 60, start.minute, r.freq != ICAL_HOURLY_RECURRENCE);
        m_seconds = values(r.by_second, ICAL_BY_SECOND_SIZE, 60, start.second, r.freq == ICAL_SECONDLY_RECURRENCE);
        m_months = values(r.by_month, ICAL_BY_MONTH_SIZE, 0, 0, false);
        // Without BYMONTH the call above returned its fallback 0, which is no month; an empty list
        // stands for every month.
        if (none(r.by_month))
            m_months.clear();
        for (int i = 0; i < ICAL_BY_MONTHDAY_SIZE && r.by_month_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i)
            m_monthDays.push_back(r.by_month_day[i]);
        for (int i = 0; i < ICAL_BY_YEARDAY_SIZE && r.by_year_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i)
            m_yearDays.push_back(r.by_year_day[i]);
        return true;
    }

    // Calls found(wall) for each occurrence from one wall time to another, in
    // order; found says whether to go on in that day (1), on the next day
    // (0) or not at all (-1). Each time looked at costs one of budget.
    void scan(qint64 from, qint64 to, qint64 &budget, const std::function<int(qint64)> &found) const
    {
        from = std::max(from, m_startWall);
        const qint64 candidatesPerDay = Day / m_step + 1;
        // Two ways to go through a day, and the one with fewer times to look at is taken. Every 7
        // minutes has 86400 / 420 + 1 = 206 candidates: with BYHOUR=9 there are just 60
        // combinations to list, but over all hours there are 1440, so the steps are walked
        // instead.
        const qint64 combinations = qint64(m_hours.size() * m_minutes.size() * m_seconds.size());
        for (qint64 day = floorDiv(from, Day); day * Day <= to; ++day) {
            if (budget <= 0)
                return;
            // A day ruled out costs budget as well, so a rule whose parts fit no day still comes
            // to an end.
            if (!dayAllowed(day)) {
                --budget;
                continue;
            }
            const qint64 dayStart = day * Day;
            int verdict = 1;
            if (combinations <= candidatesPerDay) {
                for (const int h : m_hours) {
                    for (const int m : m_minutes) {
                        for (const int sec : m_seconds) {
                            const qint64 t = dayStart + h * 3600 + m * 60 + sec;
                            --budget;
                            // The BY parts allow this time, but it must also lie a whole number of
                            // steps from the start.
                            if (t < from || t > to || (t - m_startWall) % m_step != 0)
                                continue;
                            verdict = found(t);
                            // Leaves all three loops; a break would go on with the next minute.
                            if (verdict <= 0 || budget <= 0)
                                goto dayDone;
                        }
                    }
                }
            } else {
                // Rounds up to the first step not before this day. With a start at 0 and steps of
                // 7 hours, day 1 gives (86400 + 25199) / 25200 = 4, so 28 hours, 04:00 that day;
                // rounding down would give 21:00 the day before.
                qint64 n = std::max<qint64>(0, floorDiv(std::max(from, dayStart) - m_startWall + m_step - 1, m_step));
                for (qint64 t = m_startWall + n * m_step; t < dayStart + Day && t <= to; t += m_step) {
                    --budget;
                    const qint64 inDay = t - dayStart;
                    if (std::binary_search(m_hours.begin(), m_hours.end(), int(inDay / 3600))
                        && std::binary_search(m_minutes.begin(), m_minutes.end(), int(inDay / 60 % 60))
                        && std::binary_search(m_seconds.begin(), m_seconds.end(), int(inDay % 60))) {
                        verdict = found(t);
                        if (verdict <= 0)
                            break;
                    }
                    if (budget <= 0)
                        break;
                }
            }
        dayDone:
            // A verdict of 0 ended just the day, and the loop goes on with the next.
            if (verdict < 0)
                return;
        }
    }

private:
    bool dayAllowed(qint64 day) const
    {
        if (m_weekdays == 0 && m_months.empty() && m_monthDays.empty() && m_yearDays.empty())
            return true;
        const QDate date = QDate::fromJulianDay(day + EpochJulian);
        // Qt counts Monday as 1 to Sunday as 7, the bits count Sunday as 1 to Saturday as 7:
        // Sunday gives 7 % 7 + 1 = 1, Monday 1 % 7 + 1 = 2.
        if (m_weekdays && !(m_weekdays & (1 << (date.dayOfWeek() % 7 + 1))))
            return false;
        if (!m_months.empty() && !std::binary_search(m_months.begin(), m_months.end(), date.month()))
            return false;
        // A negative value counts from the end: -1 in a month of 30 days is 30 + 1 - 1 = 30.
        const auto matches = [](const std::vector<int> &wanted, int value, int count) {
            return std::any_of(wanted.begin(), wanted.end(),
                               [&](int w) { return w == value || (w < 0 && count + 1 + w == value); });
        };
        if (!m_monthDays.empty() && !matches(m_monthDays, date.day(), date.daysInMonth()))
            return false;
        if (!m_yearDays.empty() && !matches(m_yearDays, date.dayOfYear(), date.daysInYear()))
            return false;
        return true;
    }

    qint64 m_step = 0;
    qint64 m_startWall = 0;
    int m_weekdays = 0;
    std::vector<int> m_hours, m_minutes, m_seconds, m_months, m_monthDays, m_yearDays;
};

QString textOf(const char *value)
{
    return QString::fromUtf8(value ? value : "");
}

} // namespace

// What markYear() needs of one event with rules, extra or excluded dates or moved occurrences,
// worked out once by read() and used for every year asked for. The start is kept on both clocks,
// as rules step on its own and exceptions are compared on Japan's.
struct Expansion::Series
{
    icaltimetype start;
    qint64 startWall;
    qint64 startJapan;
    qint64 length; // seconds on the clock; all-day: whole days in seconds
    bool allDay;

    struct Rule
    {
        icalrecurrencetype rule;
        bool pure;
        bool counted = false; // COUNT turned into untilWall
        qint64 untilWall = Never; // on the start's clock
    };
    std::vector<Rule> rules;

    struct Extra
    {
        icaltimetype time;
        qint64 length;
    };
    std::vector<Extra> extras; // RDATE

    QSet<qint64> excluded; // occurrences' starts, Japan seconds
    QSet<qint64> excludedDays; // dates of EXDATE;VALUE=DATE on a timed event
    QHash<qint64, int> moved; // an occurrence moved or cancelled: the event shown for it, or -1

    // Applies to occurrences after from, the one the override names, up to the next such entry.
    // Where a 10:00 occurrence was moved to 11:30, shift is 5400, and each later one is marked
    // 5400 seconds on, under the override's own index, shown.
    struct Future
    {
        qint64 from;
        qint64 shift;
        qint64 length;
        int shown;
    };
    std::vector<Future> future; // RANGE=THISANDFUTURE, by from
    // How far before a year an occurrence may start and still reach into it; markYear() opens its
    // window that much earlier.
    qint64 longest = 0;
};

Expansion::Expansion() = default;
Expansion::~Expansion() = default;

namespace {

struct Version
{
    icalcomponent *component;
    int place;
    int sequence;
    qint64 stamp;
};

// The higher SEQUENCE wins, then the later DTSTAMP, then the later place in the file. Places
// differ, so two versions never tie and the choice does not depend on the order they are met in.
bool newer(const Version &a, const Version &b)
{
    if (a.sequence != b.sequence)
        return a.sequence > b.sequence;
    if (a.stamp != b.stamp)
        return a.stamp > b.stamp;
    return a.place > b.place;
}

// The length of an event from DTSTART: DTEND, else DURATION, else none.
qint64 lengthOf(icalcomponent *c, const icaltimetype &start, icalcomponent *calendar)
{
    if (icalproperty *p = icalcomponent_get_first_property(c, ICAL_DTEND_PROPERTY)) {
        const icaltimetype end = timeOf(icalproperty_get_dtend(p), p, calendar);
        if (usable(end)) {
            // DTEND is the day after the last: from 1 May to 3 May is 2 days. If either side is a
            // date, both are counted as dates.
            if (start.is_date || end.is_date)
                return (QDate(end.year, end.month, end.day).toJulianDay()
                        - QDate(start.year, start.month, start.day).toJulianDay())
                       * Day;
            // Compared on Japan's clock, since start and end may name different zones. An end
            // before the start gives a negative length, which the callers have to level out.
            return japanSeconds(end) - japanSeconds(start);
        }
    }
    if (icalproperty *p = icalcomponent_get_first_property(c, ICAL_DURATION_PROPERTY)) {
        const icaldurationtype duration = icalproperty_get_duration(p);
        if (!icaldurationtype_is_bad_duration(duration))
            return qint64(icaldurationtype_as_int(duration));
    }
    return 0;
}

} // namespace

// Sorts the events into masters and overrides, makes an entry for each that is shown, puts the
// entries in the file's order and then ties overrides to their series. The shown events and the
// zones in their times point into calendar, and plain is kept as a pointer, so both must outlive
// the use of this object. The returned list holds until the next read().
const std::vector<Shown> &Expansion::read(icalcomponent *calendar, const std::vector<PlainEvent> *plain)
{
    m_plain = plain;
    m_shown.clear();
    m_series.clear();
    m_cut.clear();

    // Each event's versions: the latest of each UID and RECURRENCE-ID counts.
    std::vector<icalcomponent *> events;
    for (icalcomponent *c = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); c;
         c = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT))
        events.push_back(c);
    QHash<QString, Version> latest; // by UID
    QHash<QString, QHash<qint64, Version>> overrides; // by UID, then occurrence
    std::vector<int> withoutUid;
    for (int place = 0; place < int(events.size()); ++place) {
        icalcomponent *c = events[size_t(place)];
        const QString uid = textOf(icalcomponent_get_uid(c));
        icalproperty *stampProperty = icalcomponent_get_first_property(c, ICAL_DTSTAMP_PROPERTY);
        const icaltimetype stamp = stampProperty ? icalproperty_get_dtstamp(stampProperty) : icaltime_null_time();
        const Version version{c, place, icalcomponent_get_sequence(c), usable(stamp) ? wallSeconds(stamp) : 0};
        // Nothing can be matched to an event without a UID, so each of them stands for itself.
        if (uid.isEmpty()) {
            withoutUid.push_back(place);
            continue;
        }
        if (icalproperty *rid = icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY)) {
            const icaltimetype when = timeOf(icalproperty_get_recurrenceid(rid), rid, calendar);
            if (!usable(when))
                continue;
            QHash<qint64, Version> &ofUid = overrides[uid];
            // Japan seconds, the measure by which markYear() looks an occurrence up, so the two
            // meet even where the override names its time in UTC and the event in a zone.
            const qint64 key = japanSeconds(when);
            const auto found = ofUid.constFind(key);
            if (found == ofUid.constEnd() || newer(version, *found))
                ofUid.insert(key, version);
            continue;
        }
        const auto found = latest.constFind(uid);
        if (found == latest.constEnd() || newer(version, *found))
            latest.insert(uid, version);
    }

    struct Entry
    {
        int place;
        Shown shown;
        std::unique_ptr<Series> series;
    };
    std::vector<Entry> entries;
    const auto cancelled = [](icalcomponent *c) { return icalcomponent_get_status(c) == ICAL_STATUS_CANCELLED; };
    // An event of one occurrence, or the series of a repeating one.
    const auto make = [&](icalcomponent *c, int place, bool asSeries) -> Entry * {
        const icaltimetype start = icalcomponent_get_dtstart(c);
        if (!usable(start))
            return nullptr;
        const qint64 length = lengthOf(c, start, calendar);
        const qint64 startJapan = japanSeconds(start);
        const qint64 firstDay = floorDiv(startJapan, Day);
        qint64 lastDay;
        // An all-day event covers at least one day: a length of 0 gives max(1, 0) - 1 = 0 further
        // days, two days give 1. For a timed event the last second counts, not the end itself, so
        // 22:00 for two hours ends at 23:59:59 and leaves the next day unmarked.
        if (start.is_date)
            lastDay = firstDay + std::max<qint64>(1, (length + Day - 1) / Day) - 1;
        else
            lastDay = length > 0 ? floorDiv(startJapan + length - 1, Day) : firstDay;
        // Starts out as an event of one time; the branches below raise repeat. The span is capped
        // at 1 << 30 days so that it fits an int.
        Shown shown{c, textOf(icalcomponent_get_uid(c)), textOf(icalcomponent_get_summary(c)),
                    QDate::fromJulianDay(firstDay + EpochJulian), Shown::Repeat::Once,
                    int(std::min<qint64>(lastDay - firstDay + 1, 1 << 30))};
        std::vector<icalproperty *> rules;
        for (icalproperty *p = icalcomponent_get_first_property(c, ICAL_RRULE_PROPERTY); p;
             p = icalcomponent_get_next_property(c, ICAL_RRULE_PROPERTY))
            rules.push_back(p);
        const bool extras = icalcomponent_get_first_property(c, ICAL_RDATE_PROPERTY)
                            || icalcomponent_get_first_property(c, ICAL_EXDATE_PROPERTY);
        std::unique_ptr<Series> series;
        // The short way for birthdays and the like, with no series. A timed event cannot take it,
        // because its date in Japan may depend on the zone's offset that day, nor can one with
        // overrides, which need a series to hold them.
        if (rules.size() == 1 && !extras && !asSeries && start.is_date
            && isPlainYearly(icalproperty_get_rrule(rules.front()))) {
            shown.repeat = Shown::Repeat::Yearly;
        } else if (!rules.empty() || extras || asSeries) {
            shown.repeat = Shown::Repeat::Rule;
            series = std::make_unique<Series>();
            Series &s = *series;
            s.start = start;
            s.startWall = wallSeconds(start);
            s.startJapan = startJapan;
            s.allDay = start.is_date;
            s.length = start.is_date ? (lastDay - firstDay + 1) * Day : std::max<qint64>(length, 0);
            s.longest = s.length;
            for (icalproperty *p : rules) {
                const icalrecurrencetype r = icalproperty_get_rrule(p);
                // An interval below 1 would give a step of 0 or less, and markYear() divides by
                // the step.
                if (r.freq == ICAL_NO_RECURRENCE || r.interval < 1)
                    continue;
                Series::Rule rule{r, isPure(r)};
                if (!icaltime_is_null_time(r.until)) {
                    // UNTIL on the start's clock: a time in UTC moved by the
                    // start's own offset.
                    icaltimetype until = r.until;
                    // An UNTIL that is a date includes that whole day: for a timed event Day - 1
                    // is added, up to 23:59:59, so an 18:00 occurrence on the last day still
                    // counts. For an all-day event the time in UNTIL is dropped.
                    if (start.is_date || until.is_date) {
                        until.is_date = 1;
                        rule.untilWall = wallSeconds(until) + (start.is_date ? 0 : Day - 1);
                    } else if (icaltime_is_utc(until) && start.zone) {
                        // startJapan - startWall is what separates the two clocks. For a start
                        // five hours behind UTC it is 14 hours, so an UNTIL of 15:00 UTC is 24:00
                        // in Japan and 10:00 on the start's clock.
                        rule.untilWall = japanSeconds(until) - (startJapan - s.startWall);
                    } else {
                        rule.untilWall = wallSeconds(until);
                    }
                }
                s.rules.push_back(rule);
            }
            for (icalproperty *p = icalcomponent_get_first_property(c, ICAL_RDATE_PROPERTY); p;
                 p = icalcomponent_get_next_property(c, ICAL_RDATE_PROPERTY)) {
                const icaldatetimeperiodtype value = icalproperty_get_rdate(p);
                if (!icaltime_is_null_time(value.time)) {
                    const icaltimetype t = timeOf(value.time, p, calendar);
                    // An extra date of the event's own kind lasts as long as the event. A plain
                    // date on a timed event fills one day, and a time on an all-day event has no
                    // length and marks the day it falls on.
                    if (usable(t))
                        s.extras.push_back({t, t.is_date == start.is_date ? s.length : (t.is_date ? Day : 0)});
                } else if (usable(value.period.start)) {
                    const icaltimetype t = timeOf(value.period.start, p, calendar);
                    // A period brings its own length, from its end or else its duration. It may be
                    // longer than the event, so longest has to follow it.
                    qint64 periodLength = 0;
                    if (!icaltime_is_null_time(value.period.end) && usable(value.period.end))
                        periodLength = japanSeconds(timeOf(value.period.end, p, calendar)) - japanSeconds(t);
                    else
                        periodLength = qint64(icaldurationtype_as_int(value.period.duration));
                    s.extras.push_back({t, std::max<qint64>(periodLength, 0)});
                    s.longest = std::max(s.longest, periodLength);
                }
            }
            for (icalproperty *p = icalcomponent_get_first_property(c, ICAL_EXDATE_PROPERTY); p;
                 p = icalcomponent_get_next_property(c, ICAL_EXDATE_PROPERTY)) {
                const icaltimetype t = timeOf(icalproperty_get_exdate(p), p, calendar);
                if (!usable(t))
                    continue;
                // A date takes out all occurrences of a timed event on that day in Japan;
                // otherwise the start must match to the second.
                if (t.is_date && !start.is_date)
                    s.excludedDays.insert(floorDiv(japanSeconds(t), Day));
                else
                    s.excluded.insert(japanSeconds(t));
            }
        }
        // The returned pointer lasts until the next entry is added; the callers use it just to see
        // whether an entry was made, and keep indexes.
        entries.push_back({place, std::move(shown), std::move(series)});
        return &entries.back();
    };

    entries.reserve(latest.size() + withoutUid.size());
    std::vector<int> masters;
    for (const Version &v : std::as_const(latest))
        masters.push_back(v.place);
    masters.insert(masters.end(), withoutUid.begin(), withoutUid.end());
    // The hash gives its versions in no fixed order; sorting brings back the file's.
    std::sort(masters.begin(), masters.end());
    QHash<int, size_t> entryOfPlace;
    // Overrides waiting for their master's series: (override's place, occurrence, future?)
    struct Pending
    {
        size_t master;
        int place;
        qint64 key;
    };
    std::vector<Pending> pending;
    for (const int place : masters) {
        icalcomponent *c = events[size_t(place)];
        // A cancelled master takes its overrides with it: they are not queued here, and the loop
        // for overrides without a master skips them because latest still has the UID.
        if (cancelled(c))
            continue;
        const QString uid = textOf(icalcomponent_get_uid(c));
        const auto moved = uid.isEmpty() ? overrides.constEnd() : overrides.constFind(uid);
        const bool hasOverrides = moved != overrides.constEnd();
        if (!make(c, place, hasOverrides))
            continue;
        const size_t master = entries.size() - 1;
        entryOfPlace.insert(place, master);
        // Tied to the series later, once all entries exist and their final indexes are known.
        if (hasOverrides)
            for (auto it = moved->constBegin(); it != moved->constEnd(); ++it)
                pending.push_back({master, it->place, it.key()});
    }
    // Overrides without their master are events of their own.
    for (auto ofUid = overrides.constBegin(); ofUid != overrides.constEnd(); ++ofUid) {
        if (latest.contains(ofUid.key()))
            continue;
        for (const Version &v : *ofUid)
            if (!cancelled(v.component) && make(v.component, v.place, false))
                entryOfPlace.insert(v.place, entries.size() - 1);
    }
    for (const Pending &p : pending) {
        icalcomponent *c = events[size_t(p.place)];
        const bool gone = cancelled(c);
        // A cancelled override gets no entry and is recorded below as -1.
        if (!gone && make(c, p.place, false))
            entryOfPlace.insert(p.place, entries.size() - 1);
    }
    // The file's order, then the overrides' places turned into their events'.
    std::vector<size_t> order(entries.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return entries[a].place < entries[b].place; });
    // The reverse of order, from an entry's index to its index in m_shown. Entries with places 2,
    // 0, 1 give order 1, 2, 0 and finalOf 2, 0, 1.
    std::vector<int> finalOf(entries.size());
    for (size_t i = 0; i < order.size(); ++i)
        finalOf[order[i]] = int(i);
    for (const Pending &p : pending) {
        Series *series = entries[p.master].series.get();
        if (!series)
            continue;
        icalcomponent *c = events[size_t(p.place)];
        const auto shownAt = entryOfPlace.constFind(p.place);
        const int shown = shownAt == entryOfPlace.constEnd() ? -1 : finalOf[*shownAt];
        icalproperty *rid = icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY);
        icalparameter *range = rid ? icalproperty_get_first_parameter(rid, ICAL_RANGE_PARAMETER) : nullptr;
        // Recorded for a cancelled override as well: either way the series must leave this
        // occurrence out, and a moved one is marked through its own entry.
        series->moved.insert(p.key, shown);
        // The override's change carries on to the later occurrences, so its shift from the time it
        // names, its length and its index are kept for them.
        if (range && icalparameter_get_range(range) == ICAL_RANGE_THISANDFUTURE && shown >= 0) {
            const Shown &s = entries[*shownAt].shown;
            const icaltimetype start = icalcomponent_get_dtstart(c);
            const qint64 length = std::max<qint64>(0, lengthOf(c, start, calendar));
            series->future.push_back({p.key, japanSeconds(start) - p.key,
                                      start.is_date ? qint64(s.spanDays) * Day : length, shown});
            series->longest = std::max(series->longest, length);
        }
    }
    // Has to come last, because the loop above still reads the entries that are moved out here.
    // Both lists are filled together, which keeps an event and its series at the same index, and
    // future is sorted for the binary search in markYear().
    for (const size_t i : order) {
        if (Series *s = entries[i].series.get())
            std::sort(s->future.begin(), s->future.end(),
                      [](const Series::Future &a, const Series::Future &b) { return a.from < b.from; });
        m_shown.push_back(std::move(entries[i].shown));
        m_series.push_back(std::move(entries[i].series));
    }
    return m_shown;
}

// Can be called for any year and in any order after read(). The budget starts anew with each call,
// while m_cut keeps growing, and a rule with COUNT keeps the end once found for it. Indexes past
// m_shown stand for the plain events.
void Expansion::markYear(int year, const std::function<void(int event, int dayOfYear)> &mark)
{
    const qint64 yearFirst = QDate(year, 1, 1).toJulianDay() - EpochJulian;
    const qint64 yearLast = QDate(year, 12, 31).toJulianDay() - EpochJulian;
    // The days an event marked last, as one run: a long occurrence
    // overlapping them marks only the rest (marking a day twice for one
    // event changes nothing, but takes as long).
    int runEvent = -1;
    qint64 runFirst = 0;
    qint64 runLast = -1;
    const auto markDays = [&](int event, qint64 first, qint64 last) {
        first = std::max(first, yearFirst);
        last = std::min(last, yearLast);
        if (first > last)
            return;
        const auto markRange = [&](qint64 from, qint64 to) {
            for (qint64 day = from; day <= to; ++day)
                mark(event, int(day - yearFirst + 1));
        };
        // Touching or overlapping the last run: only the days on either side of it are marked.
        // With days 10 to 12 marked, 12 to 15 adds 13 to 15, and the run becomes 10 to 15.
        if (event == runEvent && first <= runLast + 1 && last >= runFirst - 1) {
            markRange(first, runFirst - 1);
            markRange(std::max(first, runLast + 1), last);
            runFirst = std::min(first, runFirst);
            runLast = std::max(last, runLast);
            return;
        }
        markRange(first, last);
        runEvent = event;
        runFirst = first;
        runLast = last;
    };
    const auto markOnce = [&](int event, QDate start, int spanDays) {
        const qint64 first = start.toJulianDay() - EpochJulian;
        if (first <= yearLast && first + spanDays - 1 >= yearFirst)
            markDays(event, first, first + spanDays - 1);
    };
    const auto markYearly = [&](int event, QDate start, int spanDays) {
        // 29 February comes back in leap years only, as the rule's
        // invalid dates are left out.
        const int back = spanDays / 365 + 1;
        // One begun in an earlier year may reach into this one, so back years before it are tried
        // too. Ten days from 28 December give back = 1, and last year's occurrence runs on to 6
        // January.
        for (int y = std::max(start.year(), year - back); y <= year; ++y) {
            const QDate date(y, start.month(), start.day());
            if (date.isValid()) {
                const qint64 first = date.toJulianDay() - EpochJulian;
                markDays(event, first, first + spanDays - 1);
            }
        }
    };
    m_budget = StepsPerYear;
    qint64 countSteps = CountSteps;
    for (int i = 0; i < int(m_shown.size()); ++i) {
        const Shown &shown = m_shown[size_t(i)];
        switch (shown.repeat) {
        case Shown::Repeat::Once:
            markOnce(i, shown.start, shown.spanDays);
            break;
        case Shown::Repeat::Yearly:
            markYearly(i, shown.start, shown.spanDays);
            break;
        case Shown::Repeat::Rule: {
            Series &s = *m_series[size_t(i)];
            // Wider than the year by the longest occurrence and a day more, so that one begun
            // earlier and still running is found; markDays() trims what lies outside.
            const qint64 windowStart = (yearFirst - 1) * Day - s.longest; // Japan seconds
            const qint64 windowEnd = (yearLast + 2) * Day;
            // The start's clock lies within a day of Japan's.
            const qint64 wallStart = windowStart - 2 * Day;
            const qint64 wallEnd = windowEnd + 2 * Day;
            bool cut = false;
            // Rounds to days just as read() does for the first occurrence, so that later ones
            // cover as many.
            const auto cover = [&](int event, qint64 japan, qint64 length, bool allDay) {
                const qint64 first = floorDiv(japan, Day);
                const qint64 last = allDay ? first + std::max<qint64>(1, (length + Day - 1) / Day) - 1
                                           : (length > 0 ? floorDiv(japan + length - 1, Day) : first);
                markDays(event, first, last);
            };
            // One occurrence starting at t, unless excluded or moved.
            const auto occurrence = [&](const icaltimetype &t, qint64 length) {
                const qint64 japan = japanSeconds(t);
                if (japan + std::max<qint64>(length, 0) < windowStart || japan > windowEnd)
                    return;
                if (s.excluded.contains(japan) || (!s.excludedDays.isEmpty() && s.excludedDays.contains(floorDiv(japan, Day))))
                    return;
                if (!s.moved.isEmpty() && s.moved.contains(japan))
                    return;
                if (!s.future.empty()) {
                    // Finds the first entry that starts after this occurrence; the one before it
                    // governs. With entries from 100 and 200, an occurrence at 150 follows the
                    // first and one at 250 the second, while one at 50 keeps the event's own time.
                    const auto after = std::upper_bound(s.future.begin(), s.future.end(), japan,
                                                        [](qint64 v, const Series::Future &f) { return v < f.from; });
                    if (after != s.future.begin()) {
                        const Series::Future &f = *(after - 1);
                        cover(f.shown, japan + f.shift, f.length, s.allDay);
                        return;
                    }
                }
                cover(i, japan, length, t.is_date);
            };
            // The start counts as an occurrence even where the rule would not give it. If the rule
            // gives it again, the same days are marked.
            occurrence(s.start, s.length);
            for (const Series::Extra &extra : s.extras)
                occurrence(extra.time, extra.length);
            // Nothing is left out or moved, so one occurrence can stand for its whole day. moved
            // also answers for future, since read() adds to it whenever it adds to the other.
            const bool plain = s.excluded.isEmpty() && s.excludedDays.isEmpty() && s.moved.isEmpty();
            for (Series::Rule &rule : s.rules) {
                const qint64 step = stepSeconds(rule.rule.freq) * rule.rule.interval;
                if (rule.pure && step > 0) {
                    // Every step as long: the year's occurrences by arithmetic.
                    qint64 until = rule.untilWall;
                    // The start is the first of COUNT: ten times daily ends 9 steps after it.
                    if (rule.rule.count > 0)
                        until = std::min(until, s.startWall + (qint64(rule.rule.count) - 1) * step);
                    // The first step number at or after the window, rounded up and not below the
                    // start's own 0; n1 is the last one, rounded down.
                    qint64 n0 = std::max<qint64>(0, floorDiv(wallStart - s.startWall + step - 1, step));
                    qint64 n1 = floorDiv(std::min(wallEnd, until) - s.startWall, step);
                    if (n1 < n0)
                        continue;
                    if (plain && !s.allDay && step <= 6 * 3600) {
                        // An occurrence at least every six hours: every day from the first to the last.
                        const qint64 first = japanSeconds(fromWall(s.startWall + n0 * step, s.start));
                        const qint64 last = japanSeconds(fromWall(s.startWall + n1 * step, s.start));
                        markDays(i, floorDiv(first, Day),
                                 floorDiv(s.length > 0 ? last + s.length - 1 : last, Day));
                        continue;
                    }
                    // More occurrences than the rule or the rest of the year's budget allows: the
                    // earliest are kept. With no budget left n1 becomes n0 - 1, and the loop below
                    // makes none.
                    if (n1 - n0 >= StepsPerRuleYear || n1 - n0 >= m_budget) {
                        n1 = n0 + std::min<qint64>(StepsPerRuleYear, m_budget) - 1;
                        cut = true;
                    }
                    m_budget -= int(n1 - n0 + 1);
                    for (qint64 n = n0; n <= n1; ++n)
                        occurrence(fromWall(s.startWall + n * step, s.start), s.length);
                    continue;
                }
                // Hours, minutes or seconds with BY parts; those without were dealt with above.
                if (step > 0 && step < Day) {
                    SubDaily subDaily;
                    // A rule with parts SubDaily cannot work out gives no more than the start and
                    // the extra dates, and the event is named in the notice.
                    if (!subDaily.set(rule.rule, s.start, s.startWall)) {
                        cut = true;
                        continue;
                    }
                    if (rule.rule.count > 0 && !rule.counted) {
                        // COUNT as the last occurrence it allows, found once.
                        qint64 n = 0;
                        qint64 last = s.startWall;
                        // The scan must run from the very start, since COUNT counts from there.
                        // Half of Never leaves room to add a day or a step without overflow.
                        subDaily.scan(s.startWall, rule.untilWall == Never ? Never / 2 : rule.untilWall, countSteps,
                                      [&](qint64 t) {
                                          last = t;
                                          return ++n < rule.rule.count ? 1 : -1;
                                      });
                        if (n < rule.rule.count && countSteps <= 0)
                            cut = true;
                        // From here on COUNT is just another end, so later years can begin at
                        // their own window instead of counting from the start.
                        rule.untilWall = std::min(rule.untilWall, last);
                        rule.counted = true;
                    }
                    // Looking at a time costs far less than asking libical for one, so twenty
                    // looks are charged as one step.
                    qint64 budget = std::min<qint64>(StepsPerRuleYear * 20, m_budget * 20);
                    const qint64 before = budget;
                    subDaily.scan(wallStart, std::min(wallEnd, rule.untilWall), budget, [&](qint64 t) {
                        occurrence(fromWall(t, s.start), s.length);
                        return plain ? 0 : 1; // one a day is enough unless some are left out
                    });
                    if (budget <= 0)
                        cut = true;
                    m_budget -= int((before - budget) / 20);
                    continue;
                }
                icalrecurrencetype r = rule.rule;
                if (r.count > 0 && !rule.counted) {
                    // COUNT as the last occurrence it allows, found once.
                    icalrecur_iterator *it = icalrecur_iterator_new(r, s.start);
                    qint64 last = s.startWall;
                    int n = 0;
                    for (; it && n < r.count && countSteps > 0; ++n, --countSteps) {
                        const icaltimetype next = icalrecur_iterator_next(it);
                        if (icaltime_is_null_time(next) || !usable(next))
                            break;
                        last = wallSeconds(next);
                    }
                    if (n < r.count && countSteps <= 0)
                        cut = true;
                    if (it)
                        icalrecur_iterator_free(it);
                    rule.untilWall = std::min(rule.untilWall, last);
                    rule.counted = true;
                }
                // libical cannot jump ahead in a rule that has COUNT; its limit is in untilWall by
                // now.
                r.count = 0;
                if (rule.untilWall < wallStart)
                    continue;
                icalrecur_iterator *it = icalrecur_iterator_new(r, s.start);
                if (!it)
                    continue;
                if (step > 0) {
                    // Straight to the window, a whole number of steps on.
                    const qint64 k = floorDiv(wallStart - s.startWall, step);
                    if (k > 0)
                        icalrecur_iterator_set_start(it, fromWall(s.startWall + k * step, s.start));
                } else if (wallStart > s.startWall) {
                    // From midnight, so that an occurrence early on the window's first day is not
                    // passed over.
                    icaltimetype from = fromWall(wallStart, s.start);
                    if (!from.is_date)
                        from.hour = from.minute = from.second = 0;
                    icalrecur_iterator_set_start(it, from);
                }
                for (int steps = 0;; ++steps) {
                    // Stops a rule that gives a great many dates, or that comes when other events
                    // have used up the year's budget; what was marked so far stays.
                    if (steps >= StepsPerRuleYear || m_budget <= 0) {
                        cut = true;
                        break;
                    }
                    --m_budget;
                    icaltimetype next = icalrecur_iterator_next(it);
                    if (icaltime_is_null_time(next) || !usable(next))
                        break;
                    const qint64 wall = wallSeconds(next);
                    // The iterator goes forward in time, so the first occurrence past either end
                    // finishes the rule.
                    if (wall > wallEnd || wall > rule.untilWall)
                        break;
                    if (wall < wallStart)
                        continue;
                    // japanSeconds() needs the zone; without it the time would be read as Japan's
                    // own.
                    next.zone = s.start.zone;
                    occurrence(next, s.length);
                }
                icalrecur_iterator_free(it);
            }
            // Two events of one name, or one event cut in several years, are named once.
            if (cut && !m_cut.contains(shown.name))
                m_cut << shown.name;
            break;
        }
        }
    }
    if (!m_plain)
        return;
    // Plain events are numbered on from the shown ones: after 5 of those, the first plain event is
    // 5.
    const int first = int(m_shown.size());
    for (int i = 0; i < int(m_plain->size()); ++i) {
        const PlainEvent &event = (*m_plain)[size_t(i)];
        if (event.yearly)
            markYearly(first + i, event.start, event.spanDays);
        else
            markOnce(first + i, event.start, event.spanDays);
    }
}

QString Expansion::cutNotice() const
{
    if (m_cut.isEmpty())
        return {};
    QStringList names;
    // Three names at most and a count of the rest: of five, three are named and 2 counted.
    for (const QString &name : m_cut.mid(0, 3))
        names << QStringLiteral("「%1」").arg(name);
    if (m_cut.size() > 3)
        names << QStringLiteral("ほか %1 件").arg(m_cut.size() - 3);
    return QStringLiteral("繰り返しが多すぎる記念日は途中までにしました: %1").arg(names.join(QStringLiteral("、")));
}

} // namespace owndays

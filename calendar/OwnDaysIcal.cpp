/*
 * Holds the calendar in two forms side by side: libical's component tree in m_calendar, and plain
 * events kept as ranges of the source text in m_source. reindex lists the tree's events through
 * the expansion, and indexYear turns both forms into lists by day for one year, where numbers
 * below m_events.size() mean m_events and the rest m_plain. Lookups go through that index, built
 * when a date outside its year is asked for. A change first moves the plain event concerned into
 * the tree, alters the tree there, runs reindex and returns the whole new text; nothing is written
 * to disk here.
 */
#include "OwnDaysIcal.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QHash>
#include <QSet>

#include <libical/ical.h>

#include "OwnDaysExpand.h"
#include "OwnDaysRead.h"

#include <algorithm>

namespace {

// A null pointer, as libical gives for a property that is absent, becomes an empty string.
QString fromUtf8(const char *value)
{
    return QString::fromUtf8(value ? value : "");
}

// The _r form hands its buffer to the caller, so the text is copied and the buffer freed here.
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
    // An invalid QDate is the answer for a missing or impossible time; withImported leaves out
    // events by it.
    if (icaltime_is_null_time(time) || !icaltime_is_valid_time(time))
        return {};
    if (time.is_date || !time.zone)
        return QDate(time.year, time.month, time.day);
    // With the computer nine hours ahead of UTC, 20:00 UTC on 1 May gives 2 May.
    return QDateTime::fromSecsSinceEpoch(icaltime_as_timet_with_zone(time, time.zone)).date();
}

// VERSION and PRODID are the two properties iCalendar requires of every calendar. The caller owns
// the result.
icalcomponent *newCalendar()
{
    icalcomponent *calendar = icalcomponent_new(ICAL_VCALENDAR_COMPONENT);
    icalcomponent_add_property(calendar, icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar, icalproperty_new_prodid(owndays::ProductId));
    return calendar;
}

// Collected before use, because libical keeps its place in the walk inside the calendar itself:
// callers can then remove components while they go through the list.
QList<icalcomponent *> components(icalcomponent *calendar, icalcomponent_kind kind)
{
    QList<icalcomponent *> found;
    for (icalcomponent *c = icalcomponent_get_first_component(calendar, kind); c;
         c = icalcomponent_get_next_component(calendar, kind))
        found << c;
    return found;
}

} // namespace

// Owns the tree: freeing root frees all components still in it. One taken out with
// icalcomponent_remove_component has to be freed, or added elsewhere, by whoever took it out.
struct OwnDaysIcal::Calendar
{
    icalcomponent *root;
    explicit Calendar(icalcomponent *root) : root(root) {}
    ~Calendar() { icalcomponent_free(root); }
};

// An event of the tree as the lookups need it. component points into m_calendar and is not owned,
// so entries are good only until the tree is changed or replaced; reindex then makes them anew.
struct OwnDaysIcal::Event
{
    // Yearly is what the user can switch on and off; Rule is any other repetition, reported as
    // repeating but not as yearly.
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
    // The calendar's components (time zones aside) before its own, to
    // place it among the plain events.
    int place = 0;
};

// The comma operator runs quietLibical before the first component is made. The 367 lists let a day
// of the year, 1 to 366, be used as the index without subtracting one.
OwnDaysIcal::OwnDaysIcal(qsizetype plainFrom)
    : m_calendar(std::make_unique<Calendar>((owndays::quietLibical(), newCalendar())))
    , m_expansion(std::make_unique<owndays::Expansion>())
    , m_plainFrom(plainFrom)
    , m_byDay(367)
{
}

// Defined here and not in the header, where Calendar, Event and Expansion are incomplete and
// unique_ptr could not delete them.
OwnDaysIcal::~OwnDaysIcal() = default;

// Replaces everything held, the old calendar first, so a read that yields no calendar leaves an
// empty one and not the days from before. Returns the reader's failure text.
QString OwnDaysIcal::load(const QByteArray &bytes)
{
    m_calendar = std::make_unique<Calendar>(newCalendar());
    m_source.clear();
    m_plain.clear();
    m_after.clear();
    m_skipped.clear();
    // No bytes: no file, an empty calendar.
    owndays::Reading read;
    if (!bytes.isEmpty())
        read = owndays::readText(bytes, m_plainFrom);
    if (read.calendar) {
        m_calendar = std::make_unique<Calendar>(read.calendar);
        // The plain events are offsets into this very text, so m_source and m_plain are replaced
        // together.
        m_source = read.source;
        m_plain = std::move(read.plain);
        m_after = read.after;
        m_skipped = read.skipped;
    }
    // Needed even after a failure: until it runs, m_events still points into the calendar freed
    // above.
    reindex();
    return read.failure;
}

// Both parts can apply at once: what the last load skipped, and what the expansion cut short.
QString OwnDaysIcal::notice() const
{
    QStringList notices;
    if (!m_skipped.isEmpty())
        notices << owndays::skippedMessage(m_skipped);
    if (const QString cut = m_expansion->cutNotice(); !cut.isEmpty())
        notices << cut;
    return notices.join(QStringLiteral("。"));
}

// Has to follow every change of the tree or of m_plain, as the first leaves component pointers
// stale and the second shifts the numbers the year index holds.
void OwnDaysIcal::reindex()
{
    m_events.clear();
    // QDate has no year 0, so no valid date matches it and the next daysOn builds the index again.
    m_year = 0;
    // First day 1 and last day 0 make an empty range: any Julian day is below 1 or above 0, so
    // hasDayOn rebuilds as well.
    m_firstDay = 1;
    m_lastDay = 0;
    for (const owndays::Shown &shown : m_expansion->read(m_calendar->root, &m_plain)) {
        const Event::Repeat repeat = shown.repeat == owndays::Shown::Repeat::Once     ? Event::Repeat::Once
                                     : shown.repeat == owndays::Shown::Repeat::Yearly ? Event::Repeat::Yearly
                                                                                       : Event::Repeat::Rule;
        m_events.push_back({shown.component, shown.uid, shown.name, shown.start, repeat, shown.start.year(),
                            shown.start.month(), shown.start.day()});
    }
    // Places only serve to order tree events among plain ones, so without plain events they stay
    // 0.
    if (m_plain.empty())
        return;
    QHash<icalcomponent *, int> places;
    // The size before each insertion is the place: for a time zone followed by events A and B, A
    // gets 0 and B gets 1.
    for (icalcomponent *c = icalcomponent_get_first_component(m_calendar->root, ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(m_calendar->root, ICAL_ANY_COMPONENT))
        if (icalcomponent_isa(c) != ICAL_VTIMEZONE_COMPONENT)
            places.insert(c, int(places.size()));
    for (Event &event : m_events)
        event.place = places.value(event.component);
}

// Fills m_byDay and m_marked for one year, discarding the year held before. Lists are cleared, not
// remade, which keeps their memory for the next year.
void OwnDaysIcal::indexYear(int year)
{
    m_marked.reset();
    for (std::vector<int> &events : m_byDay)
        events.clear();
    m_year = year;
    m_firstDay = QDate(year, 1, 1).toJulianDay();
    m_lastDay = QDate(year, 12, 31).toJulianDay();
    m_expansion->markYear(year, [this](int i, int dayOfYear) {
        std::vector<int> &events = m_byDay[size_t(dayOfYear)];
        // Catches an event marked twice in a row on the same day; repeats further apart are
        // removed below.
        if (events.empty() || events.back() != i)
            events.push_back(i);
        m_marked.set(size_t(dayOfYear));
    });
    // Events come in the file's order, each once a day, but for an
    // occurrence moved (RECURRENCE-ID) onto another event's day.
    for (std::vector<int> &events : m_byDay) {
        // unique drops only equal neighbours, so the list must be in order first: 2, 5, 2 is
        // sorted to 2, 2, 5 and ends as 2, 5. Sorting is skipped where the order already holds.
        if (events.size() > 1 && !std::is_sorted(events.begin(), events.end()))
            std::sort(events.begin(), events.end());
        events.erase(std::unique(events.begin(), events.end()), events.end());
    }
}

// Answers from the marks alone, without reading names, and builds the index when date lies outside
// its year.
bool OwnDaysIcal::hasDayOn(QDate date)
{
    if (!date.isValid() || isEmpty())
        return false;
    const qint64 day = date.toJulianDay();
    if (day < m_firstDay || day > m_lastDay)
        indexYear(date.year());
    // The difference counts from 0 but the marks from 1: 1 February is 31 days after 1 January and
    // tests bit 32.
    return m_marked.test(size_t(day - m_firstDay + 1));
}

QList<owndays::Day> OwnDaysIcal::daysOn(QDate date)
{
    QList<owndays::Day> days;
    if (!date.isValid() || isEmpty())
        return days;
    if (date.year() != m_year)
        indexYear(date.year());
    // A copy, since the sort below must not disturb the index, which indexYear keeps in ascending
    // order.
    std::vector<int> order = m_byDay[size_t(date.dayOfYear())];
    const int calendarEvents = int(m_events.size());
    // As the list is ascending, its first and last numbers tell whether both kinds occur; with
    // just one kind the order is already right.
    if (!order.empty() && order.front() < calendarEvents && order.back() >= calendarEvents) {
        // In the file's order: a plain event stands before the component of its place.
        const auto key = [&](int i) {
            // A plain event of place 1 has the key (1, 0) and so falls between the components of
            // places 0 and 1, whose keys are (0, 1) and (1, 1). The stable sort keeps plain events
            // of one place in their own order.
            return i < calendarEvents ? std::pair(m_events[size_t(i)].place, 1)
                                      : std::pair(int(m_plain[size_t(i - calendarEvents)].place), 0);
        };
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return key(a) < key(b); });
    }
    for (const int i : order) {
        if (size_t(i) >= m_events.size()) {
            const owndays::PlainEvent &event = m_plain[size_t(i) - m_events.size()];
            // The names of a plain event are read from its text only now, when its day is asked
            // for.
            const owndays::PlainNames names = owndays::plainNames(m_source, event);
            days << owndays::Day{names.uid, date, names.name, event.yearly, event.yearly};
            continue;
        }
        const Event &event = m_events[size_t(i)];
        days << owndays::Day{event.uid, date, event.name, event.repeat == Event::Repeat::Yearly,
                             event.repeat != Event::Repeat::Once};
    }
    return days;
}

// Days come in date order, both years included. The index is left at the last year gone through.
QList<owndays::Day> OwnDaysIcal::daysIn(int firstYear, int lastYear)
{
    QList<owndays::Day> days;
    if (isEmpty())
        return days;
    for (int year = firstYear; year <= lastYear; ++year) {
        // Built here because m_marked is read before daysOn is called; daysOn then finds its year
        // in place and does not build it again.
        indexYear(year);
        for (QDate date(year, 1, 1); date.year() == year; date = date.addDays(1))
            if (m_marked.test(size_t(date.dayOfYear())))
                days << daysOn(date);
    }
    return days;
}

QByteArray OwnDaysIcal::text() const
{
    if (m_plain.empty())
        return owndays::writeText(m_calendar->root, m_after);
    std::vector<std::pair<int, QByteArray>> plain;
    plain.reserve(m_plain.size());
    for (const owndays::PlainEvent &event : m_plain)
        plain.emplace_back(event.place, plainText(event));
    // m_after is kept from writeText and added at the end, so that the plain events are put into
    // the calendar alone and the trailing text stays last.
    return owndays::withPlain(owndays::writeText(m_calendar->root, {}), plain) + m_after;
}

// Each line ended as libical ends them.
QByteArray OwnDaysIcal::plainText(const owndays::PlainEvent &event) const
{
    QByteArray text = m_source.mid(event.begin, event.end - event.begin);
    // Differing counts mean that some line ends in a bare LF. All are brought to LF first, as
    // replacing LF directly would turn an existing CRLF into CR CR LF.
    if (text.count('\n') != text.count("\r\n"))
        text.replace("\r\n", "\n").replace("\n", "\r\n");
    return text;
}

// The plain event as libical reads it, owned by the caller.
icalcomponent *OwnDaysIcal::parsed(const owndays::PlainEvent &event) const
{
    // The event's text is a bare VEVENT, so it gets a calendar around it. It has to end with its
    // line break, or END:VCALENDAR would run into its last line.
    const QByteArray text = "BEGIN:VCALENDAR\r\n" + plainText(event) + "END:VCALENDAR\r\n";
    icalcomponent *read = icalparser_parse_string(text.constData());
    if (!read)
        return nullptr;
    icalcomponent *component = icalcomponent_get_first_component(read, ICAL_VEVENT_COMPONENT);
    // Taken out before read is freed, which would otherwise free the event with it. Without a
    // VEVENT the result is null.
    if (component)
        icalcomponent_remove_component(read, component);
    icalcomponent_free(read);
    return component;
}

// Does nothing when no plain event has this uid, or when libical cannot parse its text; the event
// then stays as it was.
void OwnDaysIcal::takeIntoCalendar(const QString &uid)
{
    const auto found = std::find_if(m_plain.begin(), m_plain.end(), [&](const owndays::PlainEvent &event) {
        return owndays::plainNames(m_source, event).uid == uid;
    });
    if (found == m_plain.end())
        return;
    icalcomponent *event = parsed(*found);
    if (!event)
        return;
    // Added as the last component, it shifts no other, so the places of the remaining plain events
    // still hold. The tree owns it from here on.
    icalcomponent_add_component(m_calendar->root, event);
    m_plain.erase(found);
    reindex();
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
    // Loops because the property may occur more than once; removal only detaches it, so each is
    // freed as well.
    while (icalproperty *old = icalcomponent_get_first_property(event, ICAL_LASTMODIFIED_PROPERTY)) {
        icalcomponent_remove_property(event, old);
        icalproperty_free(old);
    }
    icalcomponent_add_property(event, icalproperty_new_lastmodified(now));
    icalcomponent_set_sequence(event, sequence);
}

// May find several: a repeating event and its moved occurrences share one UID. An empty uid finds
// the events that have none.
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

// Adds an all-day event at the end of the tree. uid should be new, as later edits and removals
// find the event by it alone.
std::optional<QByteArray> OwnDaysIcal::withAdded(const QString &uid, QDate date, const QString &name, bool yearly)
{
    icalcomponent *event = icalcomponent_new(ICAL_VEVENT_COMPONENT);
    icalcomponent_set_uid(event, uid.toUtf8().constData());
    icalcomponent_set_dtstamp(event, icaltime_current_time_with_zone(icaltimezone_get_utc_timezone()));
    // The null date has is_date set, so once year, month and day are filled in, DTSTART is written
    // as a date without a time.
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

// Changes the event itself, not its moved occurrences, which carry a RECURRENCE-ID. Gives nullopt
// when there is no such event.
std::optional<QByteArray> OwnDaysIcal::withEdited(const QString &uid, const QString &name, bool yearly)
{
    takeIntoCalendar(uid);
    icalcomponent *event = nullptr;
    for (icalcomponent *c : eventsWithUid(m_calendar->root, uid))
        if (!event && !icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY))
            event = c;
    if (!event)
        return std::nullopt;
    // Searched after takeIntoCalendar, whose reindex lists an event that was plain until now.
    const auto found = std::find_if(m_events.begin(), m_events.end(),
                                    [&](const Event &e) { return e.component == event; });
    const bool wasYearly = found != m_events.end() && found->repeat == Event::Repeat::Yearly;
    icalcomponent_set_summary(event, name.toUtf8().constData());
    // The rule is touched only when the yearly setting changes. A monthly event counts as not
    // yearly, so renaming it with yearly false keeps its monthly rule, while yearly true replaces
    // it.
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

// A replacement by nothing; nullopt when no event has the uid.
std::optional<QByteArray> OwnDaysIcal::withRemoved(const QString &uid)
{
    return withReplaced(uid, {}, false);
}

// Takes out all the tree's events of uid and adds those in the given text under the same uid.
// touched says whether they are stamped as a new version or put back with the stamps they carry.
// With nothing to remove and nothing to add, the result is nullopt.
std::optional<QByteArray> OwnDaysIcal::withReplaced(const QString &uid, const QByteArray &events, bool touched)
{
    takeIntoCalendar(uid);
    const QList<icalcomponent *> old = eventsWithUid(m_calendar->root, uid);
    QList<icalcomponent *> replacements;
    if (!events.trimmed().isEmpty()) {
        owndays::quietLibical();
        const QByteArray text = "BEGIN:VCALENDAR\r\n" + events + "END:VCALENDAR\r\n";
        if (icalcomponent *read = icalparser_parse_string(text.constData())) {
            if (icalcomponent_isa(read) == ICAL_VCALENDAR_COMPONENT)
                for (icalcomponent *c : components(read, ICAL_VEVENT_COMPONENT)) {
                    // Detached first, so that freeing read leaves the events alive for the tree.
                    icalcomponent_remove_component(read, c);
                    replacements << c;
                }
            icalcomponent_free(read);
        }
    }
    if (old.isEmpty() && replacements.isEmpty())
        return std::nullopt;
    int sequence = 0;
    // The plain events after a component taken out move up with the rest.
    if (!m_plain.empty() && !old.isEmpty()) {
        // Counts the components that stay. With A, B, C and B taken out, a plain event between B
        // and C goes from place 2 to 1, and one between A and B keeps 1. This has to run before
        // the removal, while the old components can still be met in the walk.
        int place = 0;
        for (icalcomponent *c = icalcomponent_get_first_component(m_calendar->root, ICAL_ANY_COMPONENT); c;
             c = icalcomponent_get_next_component(m_calendar->root, ICAL_ANY_COMPONENT)) {
            if (icalcomponent_isa(c) == ICAL_VTIMEZONE_COMPONENT)
                continue;
            if (!old.contains(c)) {
                ++place;
                continue;
            }
            for (owndays::PlainEvent &event : m_plain)
                if (event.place > place)
                    --event.place;
        }
    }
    for (icalcomponent *c : old) {
        // Read before the component is freed: the highest number among the old events is the one a
        // new version must exceed.
        sequence = std::max(sequence, sequenceOf(c));
        icalcomponent_remove_component(m_calendar->root, c);
        icalcomponent_free(c);
    }
    for (icalcomponent *c : replacements) {
        icalcomponent_set_uid(c, uid.toUtf8().constData());
        // With 3 on the old event and 1 on the replacement, the new number is 4.
        if (touched)
            stamp(c, std::max(sequence, sequenceOf(c)) + 1);
        icalcomponent_add_component(m_calendar->root, c);
    }
    reindex();
    return text();
}

// Gives one text for each uid, in the order asked; a uid not found leaves its text empty. Events
// sharing a uid are joined into one text, in the form withReplaced takes.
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
    // As libical writes them, as a small file's: the same event is the same
    // text whichever way the file was held.
    for (const owndays::PlainEvent &event : m_plain) {
        const auto place = places.constFind(owndays::plainNames(m_source, event).uid.toUtf8());
        if (place == places.cend())
            continue;
        if (icalcomponent *c = parsed(event)) {
            texts[*place] += textOf(c);
            icalcomponent_free(c);
        }
    }
    return texts;
}

// Copies in the events whose uid is not here yet; existing ones are never overwritten. On failure,
// or with nothing new, this calendar stays as it was.
owndays::Merged OwnDaysIcal::withImported(const QByteArray &bytes)
{
    owndays::Merged result;
    // All of the other calendar in libical's: its events are copied from there.
    const owndays::Reading read = owndays::readText(bytes, owndays::MaxFileSize + 1);
    if (!read.calendar) {
        result.failure = read.failure;
        return result;
    }
    // Owns the other calendar and frees it on each return below, which is why its events are
    // cloned and not moved.
    const Calendar other(read.calendar);
    QSet<QString> uids;
    for (icalcomponent *c : components(m_calendar->root, ICAL_VEVENT_COMPONENT))
        uids.insert(fromUtf8(icalcomponent_get_uid(c)));
    for (const owndays::PlainEvent &event : m_plain)
        uids.insert(owndays::plainNames(m_source, event).uid);
    QList<icalcomponent *> added;
    QSet<QString> already;
    for (icalcomponent *c : components(other.root, ICAL_VEVENT_COMPONENT)) {
        // An event without a usable start is left out and counted neither as added nor as already
        // here.
        if (!dateOf(icalcomponent_get_dtstart(c)).isValid())
            continue;
        icalcomponent *copy = icalcomponent_new_clone(c);
        // Removes the error notes libical puts into a component while parsing, which would
        // otherwise be saved with it.
        icalcomponent_strip_errors(copy);
        // An event without a UID is named by its text, so that a second
        // import of the same file knows it.
        QString uid = fromUtf8(icalcomponent_get_uid(copy));
        if (uid.isEmpty()) {
            uid = QStringLiteral("import-%1@tenro")
                      .arg(QString::fromLatin1(QCryptographicHash::hash(textOf(copy), QCryptographicHash::Sha1).toHex()));
            icalcomponent_set_uid(copy, uid.toUtf8().constData());
        }
        // uids holds only what was here before the import, so a repeating event and its moved
        // occurrences in the other file, having one uid, all come in.
        if (uids.contains(uid)) {
            already.insert(uid);
            icalcomponent_free(copy);
            continue;
        }
        if (!result.added.contains(uid))
            result.added << uid;
        added << copy;
    }
    // Counts uids, not events: an event and two moved occurrences of it count as 1.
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
        // Put in front, so that the time zones are written before the imported events that may
        // name them.
        added.prepend(copy);
    }
    for (icalcomponent *c : added)
        icalcomponent_add_component(m_calendar->root, c);
    reindex();
    result.text = text();
    return result;
}

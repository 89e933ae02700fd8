// Where each day's rule comes from:
// - 二十四節気: the day in Japan time on which the Sun's apparent longitude
//   reaches a multiple of 15°, as the National Astronomical Observatory of
//   Japan's almanac (暦要項) defines them.
// - 雑節, after the same almanac: 節分 the day before 立春; 彼岸の入り and
//   彼岸明け three days before and after 春分 and 秋分; 社日 the 戊 day
//   nearest 春分 and 秋分 (the earlier one where they are equally near);
//   八十八夜, 二百十日 and 二百二十日 the 88th, 210th and 220th day counting
//   立春 as the first; 入梅 and 半夏生 the days the Sun reaches 80° and 100°;
//   土用の入り the days it reaches 297°, 27°, 117° and 207°, each 土用
//   lasting to the day before the next 立春, 立夏, 立秋 or 立冬, and its 丑 days
//   土用の丑の日.
// - 五節句 on their fixed days: 人日 1/7, 桃の節句 3/3, 端午の節句 5/5, 七夕 7/7,
//   重陽の節句 9/9.
// - Customary days printed on Japanese wall calendars: 母の日 (second Sunday
//   of May) and 父の日 (third Sunday of June), as observed in Japan after the
//   American custom; 七五三 on 11/15; 十五夜 and 十三夜 on 旧8月15日 and
//   旧9月13日 (within the lunisolar years); 大晦日 on 12/31.
#include "Almanac.h"

#include "SkyModel.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace almanac {

namespace {

constexpr const char16_t *TermNames[24] = {
    u"春分", u"清明", u"穀雨", u"立夏", u"小満", u"芒種", u"夏至", u"小暑",
    u"大暑", u"立秋", u"処暑", u"白露", u"秋分", u"寒露", u"霜降", u"立冬",
    u"小雪", u"大雪", u"冬至", u"小寒", u"大寒", u"立春", u"雨水", u"啓蟄",
};

// The day in the sixty-day cycle: 0 is 甲子; its stem is % 10 (4 = 戊), its
// branch % 12 (1 = 丑). 2000-01-01 was 戊午, 54.
int cycleDay(QDate date)
{
    return int((date.toJulianDay() + 49) % 60);
}

QDate sunDay(int year, double degrees)
{
    // The Sun is at 0° near 20 March; a guess within days of the moment.
    const double fromEquinox = std::fmod(degrees + 360, 360.0);
    const double guess = QDate(year, 3, 20).toJulianDay() + fromEquinox * 365.2422 / 360;
    const double jde = sky::sunReaches(degrees, guess);
    // A longitude reached after the year's end (past 9 January: 285°) is
    // looked for a year earlier.
    QDate day = sky::jstDay(jde);
    if (day.year() > year)
        day = sky::jstDay(sky::sunReaches(degrees, guess - 365.2422));
    return day;
}

QDate nthSunday(int year, int month, int n)
{
    const QDate first(year, month, 1);
    return first.addDays((7 - first.dayOfWeek()) % 7 + 7 * (n - 1));
}

QList<Event> computeEventsOf(int year)
{
    QList<Event> events;
    const QList<SolarTerm> terms = solarTermsOf(year);
    QDate termDay[24];
    for (const SolarTerm &term : terms) {
        if (!termDay[term.index].isValid())
            termDay[term.index] = term.date;
        events.append({term.date, term.name, Kind::SolarTerm});
    }
    auto seasonal = [&](QDate date, const char16_t *name) {
        if (date.year() == year)
            events.append({date, QString::fromUtf16(name), Kind::SeasonalDay});
    };
    const QDate spring = termDay[21];
    seasonal(spring.addDays(-1), u"節分");
    for (const int equinox : {0, 12}) {
        const QDate day = termDay[equinox];
        seasonal(day.addDays(-3), u"彼岸の入り");
        seasonal(day.addDays(3), u"彼岸明け");
        // 戊 days come every ten; the nearest is at most five away.
        const int fromWu = ((cycleDay(day) % 10) - 4 + 10) % 10;
        seasonal(fromWu <= 5 ? day.addDays(-fromWu) : day.addDays(10 - fromWu), u"社日");
    }
    seasonal(spring.addDays(87), u"八十八夜");
    seasonal(sunDay(year, 80), u"入梅");
    seasonal(sunDay(year, 100), u"半夏生");
    seasonal(spring.addDays(209), u"二百十日");
    seasonal(spring.addDays(219), u"二百二十日");
    // 土用: the 18 or 19 days before 立春, 立夏, 立秋 and 立冬; that of winter
    // begins in mid-January, so each lies within its year.
    for (const double start : {297.0, 27.0, 117.0, 207.0}) {
        const QDate from = sunDay(year, start);
        const QDate to = sunDay(year, start + 18);
        seasonal(from, u"土用の入り");
        for (QDate day = from; day < to; day = day.addDays(1)) {
            if (cycleDay(day) % 12 == 1)
                seasonal(day, u"土用の丑の日");
        }
    }
    auto festival = [&](int month, int day, const char16_t *name) {
        events.append({QDate(year, month, day), QString::fromUtf16(name), Kind::Festival});
    };
    festival(1, 7, u"人日の節句");
    festival(3, 3, u"桃の節句");
    festival(5, 5, u"端午の節句");
    festival(7, 7, u"七夕");
    festival(9, 9, u"重陽の節句");

    auto custom = [&](QDate date, const char16_t *name) {
        events.append({date, QString::fromUtf16(name), Kind::Custom});
    };
    custom(nthSunday(year, 5, 2), u"母の日");
    custom(nthSunday(year, 6, 3), u"父の日");
    custom(QDate(year, 11, 15), u"七五三");
    for (const lunisolar::Month &month : lunisolar::monthsOf(year)) {
        if (month.leap)
            continue;
        if (month.number == 8 && month.start.addDays(14).year() == year)
            custom(month.start.addDays(14), u"十五夜");
        if (month.number == 9 && month.start.addDays(12).year() == year)
            custom(month.start.addDays(12), u"十三夜");
    }
    custom(QDate(year, 12, 31), u"大晦日");

    std::stable_sort(events.begin(), events.end(), [](const Event &a, const Event &b) { return a.date < b.date; });
    return events;
}

} // namespace

QList<SolarTerm> solarTermsOf(int year)
{
    QList<SolarTerm> terms;
    if (year < FirstYear || year > LastYear)
        return terms;
    // Every term from the year's first moment in Japan to its last: usually
    // 小寒 to 冬至, but far ahead the calendar's slow drift and ΔT bring 小寒
    // into the December before.
    const double start = sky::fromJst(QDate(year, 1, 1).toJulianDay() - 0.5);
    const double end = sky::fromJst(QDate(year + 1, 1, 1).toJulianDay() - 0.5);
    int index = int(sky::sunLongitude(start) / 15) + 1;
    double guess = start;
    for (;; ++index) {
        guess += 365.2422 / 24;
        const double jde = sky::sunReaches(15.0 * (index % 24), guess);
        if (jde >= end)
            break;
        if (jde >= start)
            terms.append({index % 24, QString::fromUtf16(TermNames[index % 24]), jde, sky::jstDay(jde)});
        guess = jde;
    }
    return terms;
}

QList<Event> eventsOf(int year)
{
    if (year < FirstYear || year > LastYear)
        return {};
    static QHash<int, QList<Event>> cache;
    if (const auto found = cache.constFind(year); found != cache.cend())
        return *found;
    if (cache.size() >= 64)
        cache.clear();
    return *cache.insert(year, computeEventsOf(year));
}

QList<Day> daysOf(int year)
{
    QList<Day> days;
    if (year < FirstYear || year > LastYear)
        return days;
    const QList<Event> events = eventsOf(year);
    const QList<lunisolar::Month> months = lunisolar::monthsOf(year);
    qsizetype nextEvent = 0;
    for (QDate date(year, 1, 1); date.year() == year; date = date.addDays(1)) {
        Day day{date, {}, std::nullopt};
        while (nextEvent < events.size() && events[nextEvent].date == date)
            day.names << events[nextEvent++].name;
        for (const lunisolar::Month &month : months) {
            const qint64 offset = month.start.daysTo(date);
            if (offset >= 0 && offset < month.days)
                day.lunar = lunisolar::LunarDate{month.number, month.leap, int(offset) + 1};
        }
        if (!day.names.isEmpty() || day.lunar)
            days << day;
    }
    return days;
}

QString describe(QDate date)
{
    if (!date.isValid())
        return {};
    QStringList parts;
    for (const Event &event : eventsOf(date.year())) {
        if (event.date == date)
            parts << event.name;
    }
    if (const std::optional<lunisolar::LunarDate> lunar = lunisolar::lunarDateOf(date))
        parts << lunisolar::rokuyoOf(*lunar) << lunisolar::lunarText(*lunar);
    return parts.join(QStringLiteral(" · "));
}

} // namespace almanac

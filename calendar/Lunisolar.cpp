// Months are counted from one winter solstice (冬至, the 中気 of 11月) to the
// next. Most such years have twelve months, each holding one 中気 and taking
// its number. A year of thirteen has a month without a 中気, and that one is
// the leap month. Rarely, near the Sun's perihelion, one month holds two 中気
// and another none, and the 中気 rule alone cannot number them: then the
// first month without a 中気 in a thirteen-month year is the leap month, and
// in a twelve-month year none is. This is the resolution the Japanese almanac
// makers recommend for the one such case of our years, 2033–2034: 閏11月 in
// 2033 (from 2033-12-22), rather than 閏7月 or 閏1月 of 2034.
#include "Lunisolar.h"

#include "SkyModel.h"

#include <QHash>

#include <cmath>

namespace lunisolar {

namespace {

QDate newMoonDay(int k)
{
    return sky::jstDay(sky::newMoon(k));
}

// The number of the new moon that begins the month holding a day.
int monthHolding(QDate day)
{
    // The end of the day in Japan time, as a Julian Day.
    int k = sky::newMoonBefore(sky::fromJst(day.toJulianDay() + 0.5));
    while (newMoonDay(k + 1) <= day)
        ++k;
    while (newMoonDay(k) > day)
        --k;
    return k;
}

QDate solsticeDay(int year)
{
    const double guess = QDate(year, 12, 21).toJulianDay();
    return sky::jstDay(sky::sunReaches(270, guess));
}

// The months from the one holding the winter solstice of year − 1 to the
// one before that holding the solstice of the year.
QList<Month> solsticeYear(int year)
{
    const double solstice = sky::sunReaches(270, QDate(year - 1, 12, 21).toJulianDay());
    const int first = monthHolding(sky::jstDay(solstice));
    const int last = monthHolding(solsticeDay(year));
    QList<QDate> starts;
    for (int k = first; k <= last; ++k)
        starts << newMoonDay(k);

    // The days of the 中気 between the two solstices: 大寒 (300°) to 小雪 (240°).
    QList<QDate> principal;
    for (int i = 1; i < 12; ++i)
        principal << sky::jstDay(sky::sunReaches(270 + 30 * i, solstice + i * 365.2422 / 12));
    auto holdsPrincipal = [&](int i) {
        for (const QDate &day : std::as_const(principal)) {
            if (day >= starts[i] && day < starts[i + 1])
                return true;
        }
        return false;
    };

    const int count = int(starts.size()) - 1;
    int leapAt = -1;
    if (count == 13) {
        for (int i = 1; i < count && leapAt < 0; ++i) {
            if (!holdsPrincipal(i))
                leapAt = i;
        }
    }
    QList<Month> months;
    int number = 11;
    for (int i = 0; i < count; ++i) {
        const bool leap = i == leapAt;
        if (i > 0 && !leap)
            number = number % 12 + 1;
        months.append({starts[i], number, leap, int(starts[i].daysTo(starts[i + 1]))});
    }
    return months;
}

} // namespace

QList<Month> monthsOf(int year)
{
    if (year < FirstYear || year > LastYear)
        return {};
    static QHash<int, QList<Month>> cache;
    if (const auto found = cache.constFind(year); found != cache.cend())
        return *found;
    if (cache.size() >= 64)
        cache.clear();
    const QDate first(year, 1, 1), last(year, 12, 31);
    QList<Month> months;
    for (const Month &month : solsticeYear(year) + solsticeYear(year + 1)) {
        if (month.start <= last && month.start.addDays(month.days - 1) >= first)
            months << month;
    }
    return *cache.insert(year, months);
}

std::optional<LunarDate> lunarDateOf(QDate date)
{
    if (!date.isValid())
        return std::nullopt;
    for (const Month &month : monthsOf(date.year())) {
        const qint64 day = month.start.daysTo(date);
        if (day >= 0 && day < month.days)
            return LunarDate{month.number, month.leap, int(day) + 1};
    }
    return std::nullopt;
}

QString lunarText(const LunarDate &date)
{
    return QStringLiteral("旧") + (date.leap ? QStringLiteral("閏") : QString()) + QString::number(date.month)
           + u'月' + QString::number(date.day) + u'日';
}

QString rokuyoOf(const LunarDate &date)
{
    static const char16_t *const Names[] = {u"大安", u"赤口", u"先勝", u"友引", u"先負", u"仏滅"};
    return QString::fromUtf16(Names[(date.month + date.day) % 6]);
}

} // namespace lunisolar

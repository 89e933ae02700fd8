// Japan's national holidays from the rules of the Act on National Holidays
// (国民の祝日に関する法律, 1948) and its amendments and the one-off days of the
// special acts, on the equinox days of Equinoxes.cpp; and a day as the tooltip
// gives it.
#include "Holidays.h"

#include "Equinoxes.h"
#include "Years.h"

#include <QHash>

#include <algorithm>

namespace holidays {

namespace {

// The law took effect on this day; no day before it is a national holiday.
const QDate LawStart(1948, 7, 20);
// The Cabinet Office announces each year's equinox days in February of the
// year before; 2027's were the last announced.
constexpr int LastAnnouncedYear = 2027;

QDate nthMonday(int year, int month, int n)
{
    const QDate first(year, month, 1);
    const int toMonday = (Qt::Monday - first.dayOfWeek() + 7) % 7;
    return first.addDays(toMonday + 7 * (n - 1));
}

// The holidays the law names (国民の祝日), in the form the year had them.
// A one-off day of a special act is added here too, with `national` saying
// whether that act made it count as one for the day-between rule.
struct Entry
{
    QDate date;
    QString name;
    bool predicted = false;
    bool national = true; // a 国民の祝日, or counted as one
};

QList<Entry> namedHolidays(int year)
{
    QList<Entry> days;
    auto add = [&](QDate date, const QString &name, bool predicted = false) {
        if (date >= LawStart)
            days.append({date, name, predicted, true});
    };
    auto fixed = [&](int month, int day, const QString &name) { add(QDate(year, month, day), name); };
    const bool predicted = year > LastAnnouncedYear;

    fixed(1, 1, QStringLiteral("元日"));
    if (year < 2000)
        fixed(1, 15, QStringLiteral("成人の日"));
    else
        add(nthMonday(year, 1, 2), QStringLiteral("成人の日"));
    if (year >= 1967)
        fixed(2, 11, QStringLiteral("建国記念の日"));
    if (year >= 2020)
        fixed(2, 23, QStringLiteral("天皇誕生日"));
    add(equinoxDay(year, false), QStringLiteral("春分の日"), predicted);
    if (year <= 1988)
        fixed(4, 29, QStringLiteral("天皇誕生日"));
    else if (year <= 2006)
        fixed(4, 29, QStringLiteral("みどりの日"));
    else
        fixed(4, 29, QStringLiteral("昭和の日"));
    fixed(5, 3, QStringLiteral("憲法記念日"));
    if (year >= 2007)
        fixed(5, 4, QStringLiteral("みどりの日"));
    fixed(5, 5, QStringLiteral("こどもの日"));

    // The Tokyo Olympics moved three holidays in 2020, and again in 2021.
    if (year == 2020) {
        fixed(7, 23, QStringLiteral("海の日"));
        fixed(7, 24, QStringLiteral("スポーツの日"));
        fixed(8, 10, QStringLiteral("山の日"));
    } else if (year == 2021) {
        fixed(7, 22, QStringLiteral("海の日"));
        fixed(7, 23, QStringLiteral("スポーツの日"));
        fixed(8, 8, QStringLiteral("山の日"));
    } else {
        if (year >= 1996 && year <= 2002)
            fixed(7, 20, QStringLiteral("海の日"));
        else if (year >= 2003)
            add(nthMonday(year, 7, 3), QStringLiteral("海の日"));
        if (year >= 2016)
            fixed(8, 11, QStringLiteral("山の日"));
    }

    if (year >= 1966 && year <= 2002)
        fixed(9, 15, QStringLiteral("敬老の日"));
    else if (year >= 2003)
        add(nthMonday(year, 9, 3), QStringLiteral("敬老の日"));
    add(equinoxDay(year, true), QStringLiteral("秋分の日"), predicted);
    if (year >= 1966 && year <= 1999)
        fixed(10, 10, QStringLiteral("体育の日"));
    else if (year >= 2000 && year <= 2019)
        add(nthMonday(year, 10, 2), QStringLiteral("体育の日"));
    else if (year >= 2022)
        add(nthMonday(year, 10, 2), QStringLiteral("スポーツの日"));
    fixed(11, 3, QStringLiteral("文化の日"));
    fixed(11, 23, QStringLiteral("勤労感謝の日"));
    if (year >= 1989 && year <= 2018)
        fixed(12, 23, QStringLiteral("天皇誕生日"));

    // The days of the special acts. Only the 2019 act made its days count as
    // national holidays for the day-between rule; that gave 4/30 and 5/2.
    struct OneOff
    {
        int year, month, day;
        const char16_t *name;
        bool national;
    };
    static constexpr OneOff OneOffs[] = {
        {1959, 4, 10, u"結婚の儀", false},
        {1989, 2, 24, u"大喪の礼", false},
        {1990, 11, 12, u"即位礼正殿の儀", false},
        {1993, 6, 9, u"結婚の儀", false},
        {2019, 5, 1, u"天皇の即位の日", true},
        {2019, 10, 22, u"即位礼正殿の儀", true},
    };
    for (const OneOff &day : OneOffs) {
        if (day.year == year)
            days.append({QDate(year, day.month, day.day), QString::fromUtf16(day.name), false, day.national});
    }

    std::sort(days.begin(), days.end(), [](const Entry &a, const Entry &b) { return a.date < b.date; });
    // Far from now the equinox could fall on the third Monday of September:
    // one day, both names.
    for (qsizetype i = days.size() - 1; i > 0; --i) {
        if (days[i].date == days[i - 1].date) {
            days[i - 1].name += u'・' + days[i].name;
            days[i - 1].predicted = days[i - 1].predicted || days[i].predicted;
            days.removeAt(i);
        }
    }
    return days;
}

const Entry *entryOn(const QList<Entry> &days, QDate date)
{
    for (const Entry &day : days) {
        if (day.date == date)
            return &day;
    }
    return nullptr;
}

QList<Holiday> computeHolidaysOf(int year)
{
    if (year < LawStart.year() || year > tenro::LastYear)
        return {};
    QList<Entry> days = namedHolidays(year);
    // Only the law's own holidays move off a Sunday or hold a day between them.
    auto isNational = [&days](QDate date) {
        const Entry *day = entryOn(days, date);
        return day && day->national;
    };

    // 振替休日, from 1973-04-12: a holiday on a Sunday gives the next day off;
    // from 2007 the next day that is not a holiday itself.
    QList<Entry> substitutes;
    for (const Entry &day : std::as_const(days)) {
        if (!day.national || day.date.dayOfWeek() != Qt::Sunday)
            continue;
        QDate next = day.date.addDays(1);
        bool predicted = day.predicted;
        if (year >= 2007) {
            while (isNational(next)) {
                predicted = predicted || entryOn(days, next)->predicted;
                next = next.addDays(1);
            }
        } else if (isNational(next)) {
            continue;
        }
        if (next >= QDate(1973, 4, 12))
            substitutes.append({next, QStringLiteral("振替休日"), predicted, false});
    }

    // 国民の休日, by the amendment of 1985-12-27: a day between two holidays.
    // Until 2006 the law left out Sundays and substitute days, which kept 1986
    // and 1987 without one; from 2007 it leaves out only holidays themselves.
    QList<Entry> between;
    if (year >= 1986) {
        for (const Entry &day : std::as_const(days)) {
            if (!day.national)
                continue;
            const QDate middle = day.date.addDays(1);
            const Entry *after = entryOn(days, middle.addDays(1));
            if (!after || !after->national || entryOn(days, middle))
                continue;
            const bool isSubstitute = std::any_of(substitutes.cbegin(), substitutes.cend(),
                                                  [middle](const Entry &s) { return s.date == middle; });
            if (isSubstitute || (year < 2007 && middle.dayOfWeek() == Qt::Sunday))
                continue;
            between.append({middle, QStringLiteral("国民の休日"), day.predicted || after->predicted, false});
        }
    }

    days += substitutes;
    days += between;
    std::sort(days.begin(), days.end(), [](const Entry &a, const Entry &b) { return a.date < b.date; });
    QList<Holiday> result;
    result.reserve(days.size());
    for (const Entry &day : std::as_const(days))
        result.append({day.date, day.name, day.predicted});
    return result;
}

} // namespace

QList<Holiday> holidaysOf(int year)
{
    // The grids ask for one year many times over; a few years are kept.
    static QHash<int, QList<Holiday>> cache;
    constexpr qsizetype CacheLimit = 64;
    const auto found = cache.constFind(year);
    if (found != cache.cend())
        return *found;
    if (cache.size() >= CacheLimit)
        cache.clear();
    return *cache.insert(year, computeHolidaysOf(year));
}

Holiday holidayOn(QDate date)
{
    // The grids ask day after day of one year: its list stays at hand, and a
    // day is placed in it by its day number, not its year.
    static QList<Holiday> yearDays;
    static qint64 firstDay = 1, lastDay = 0;
    const qint64 day = date.toJulianDay();
    if (day < firstDay || day > lastDay) {
        if (!date.isValid())
            return {date, {}, false};
        const int year = date.year();
        yearDays = holidaysOf(year);
        firstDay = QDate(year, 1, 1).toJulianDay();
        lastDay = QDate(year, 12, 31).toJulianDay();
    }
    for (const Holiday &holiday : std::as_const(yearDays)) {
        if (holiday.date.toJulianDay() == day)
            return holiday;
    }
    return {date, {}, false};
}

int lastAnnouncedYear()
{
    return LastAnnouncedYear;
}

QString dayDescription(QDate date)
{
    if (!date.isValid())
        return {};
    static constexpr char16_t Weekdays[] = u"月火水木金土日";
    const QString era = eraYear(date);
    QString text = (era.isEmpty() ? QString::number(date.year()) + u'年' : era)
                   + QString::number(date.month()) + u'月' + QString::number(date.day()) + u'日'
                   + u'(' + QChar(Weekdays[date.dayOfWeek() - 1]) + u')';
    const Holiday day = holidayOn(date);
    if (day.isHoliday()) {
        text += u' ' + day.name;
        if (day.predicted)
            text += QStringLiteral("(予測)");
    }
    return text;
}

} // namespace holidays

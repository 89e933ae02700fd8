// The almanac of a day (暦注) as Japanese calendars print it beside the date:
// the twenty-four solar terms (二十四節気), the seasonal days reckoned from
// them (雑節), the five seasonal festivals (五節句) and a few customary days,
// with the lunisolar date (旧暦) and its 六曜. Worked out the first time a
// year is asked for, never at start.
#pragma once

#include "Lunisolar.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace almanac {

// The years that have solar terms and the days reckoned from them; the
// lunisolar date has the narrower range of lunisolar::FirstYear … LastYear.
constexpr int FirstYear = 1873;
constexpr int LastYear = 9998;

enum class Kind { SolarTerm, SeasonalDay, Festival, Custom };

struct Event
{
    QDate date;
    QString name;
    Kind kind;
};

// The named days of a year in date order; none outside the years above.
QList<Event> eventsOf(int year);

// The solar term a day, as a Julian Day in terrestrial time, with its name:
// the moment the Sun reaches 15 times index degrees (0 春分 … 23 啓蟄).
struct SolarTerm
{
    int index;
    QString name;
    double jde;
    QDate date;
};
QList<SolarTerm> solarTermsOf(int year);

struct Day
{
    QDate date;
    QStringList names; // its events, in the order of eventsOf
    std::optional<lunisolar::LunarDate> lunar;
};

// Every day of a year that has a name or a lunisolar date, in order.
QList<Day> daysOf(int year);

// What the tooltip adds after the holiday: 「立春 · 大安 · 旧1月1日」; empty
// for a day with nothing.
QString describe(QDate date);

} // namespace almanac

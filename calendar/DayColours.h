// The colours in which Japanese calendars print their days: Sundays and
// national holidays in red, Saturdays in blue, other days in the grid's own
// text colour. The holidays of one year are worked out once and kept, since
// all twelve grids ask about the same year, cell by cell, on every repaint.
#pragma once

#include "Holidays.h"

#include <QColor>
#include <QDate>

#include <bitset>
#include <functional>

class DayColours
{
public:
    // Both read well as text on white: contrast 5.9:1 and 9.0:1.
    static constexpr QColor Holiday{204, 0, 0};
    static constexpr QColor Saturday{0, 51, 204};
    // The fill of a day with own days, under any of these: red, blue and
    // black read on it at 4.7:1, 8.5:1 and 16:1.
    static constexpr QColor OwnDay{255, 228, 160};

    // Where the holidays of a year come from; tests hand in their own.
    using HolidaySource = std::function<QList<holidays::Holiday>(int year)>;
    explicit DayColours(HolidaySource source = holidays::holidaysOf) : m_source(std::move(source)) {}

    // Red, blue, or an invalid colour for a working day other than Saturday.
    QColor colourOf(QDate date);

private:
    HolidaySource m_source;
    int m_year = 0;                // whose holidays m_holidays holds; 0 = none yet
    std::bitset<367> m_holidays{}; // by day of the year, 1 to 366
};

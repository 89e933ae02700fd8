// Looking at the grids as pictures: where a day's cell is, and whether a
// colour shows in an area.
#pragma once

#include "TCalendar.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

namespace testing {

// The cell that shows the day, in the grid's own pixels; empty where none does.
inline QRect cellOfDay(const platform::TCalendar *calendar, int day)
{
    using platform::TCalendar;
    for (int r = 1; r < TCalendar::RowCount; ++r)
        for (int c = 0; c < TCalendar::ColCount; ++c)
            if (calendar->CellText(c, r) == QString::number(day))
                return calendar->cellRect(c, r);
    return {};
}

inline bool hasColour(const QImage &image, const QRect &area, const QColor &colour)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) == colour.rgb())
                return true;
    return false;
}

} // namespace testing

/*
 * Colours a date by weekday and holiday, refilling one year's bit set whenever a date of another
 * year comes, so alternating between years recomputes each time.
 */
#include "DayColours.h"

QColor DayColours::colourOf(QDate date)
{
    if (!date.isValid())
        return {};
    if (date.year() != m_year) {
        m_holidays.reset();
        for (const holidays::Holiday &holiday : m_source(date.year()))
            m_holidays.set(holiday.date.dayOfYear());
        m_year = date.year();
    }
    if (date.dayOfWeek() == Qt::Sunday || m_holidays.test(date.dayOfYear()))
        return Holiday;
    if (date.dayOfWeek() == Qt::Saturday)
        return Saturday;
    return {};
}

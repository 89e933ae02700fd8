#include "Holidays.h"

namespace holidays {

QList<Holiday> holidaysOf(int)
{
    return {};
}

Holiday holidayOn(QDate date)
{
    return {date, {}, false};
}

int lastAnnouncedYear()
{
    return 0;
}

QString eraYear(QDate)
{
    return {};
}

QString dayDescription(QDate date)
{
    return date.toString(Qt::ISODate);
}

} // namespace holidays

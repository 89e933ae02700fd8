// Japan's national holidays (国民の祝日) worked out from the rules of the law
// and its amendments, for every day from 1948-07-20, when the law took effect,
// to the end of 9998; and a day as the tooltip gives it, with its era year
// (Eras.h, which comes with this header).
#pragma once

#include "Eras.h"

#include <QDate>
#include <QList>
#include <QString>

namespace holidays {

struct Holiday
{
    QDate date;
    QString name;           // 元日, 春分の日, 振替休日, 国民の休日 …; empty on a working day
    bool predicted = false; // rests on an equinox date that has not been announced yet

    bool isHoliday() const { return !name.isEmpty(); }
};

// The holidays of a year in date order, one a day; none before 1948-07-20 or
// after 9998. Where two fall on one day (far ahead the September equinox meets
// 敬老の日) the day has both names: 敬老の日・秋分の日.
QList<Holiday> holidaysOf(int year);

// The holiday on a date, or one whose name is empty.
Holiday holidayOn(QDate date);

// The last year whose equinox days have been announced; holidays of later
// years that fall on or hang on an equinox are predictions.
int lastAnnouncedYear();

// A day as the tooltip and a screen reader give it:
// 令和7年5月6日(火) 振替休日, with (予測) after a predicted holiday.
QString dayDescription(QDate date);

} // namespace holidays

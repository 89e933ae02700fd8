// The era years of the Japanese calendar (和暦), from Meiji's first Gregorian
// day, 1873-01-01.
#pragma once

#include <QDate>
#include <QString>

namespace holidays {

// The era year of a date: 令和7年, 令和元年, 明治6年; empty before 1873-01-01.
QString eraYear(QDate date);

} // namespace holidays

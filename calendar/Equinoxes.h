// The days of the March and September equinoxes in Japan, worked out from the
// Sun's position, on which 春分の日 and 秋分の日 fall.
#pragma once

#include <QDate>

namespace holidays {

// The day in Japan on which the March (autumn = false) or September equinox
// of the year falls.
QDate equinoxDay(int year, bool autumn);

} // namespace holidays

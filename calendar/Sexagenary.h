// The name of a year in the sexagenary cycle (干支), as Japanese calendars
// print it beside the year: a heavenly stem and an earthly branch, the pair
// moving one step a year through sixty years.
#pragma once

#include <QString>

namespace sexagenary {

// 2026 丙午, 1984 甲子, and 1 CE 辛酉: the cycle runs on unbroken from year 1,
// 4 CE being a 甲子 year.
QString yearName(int year);

} // namespace sexagenary

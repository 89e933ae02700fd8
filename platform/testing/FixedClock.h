// A month grid's clock held on one day: the one way a test sets the day a grid
// starts on, handed to the grid it makes.
#pragma once

#include "TCalendar.h"

#include <QDate>

namespace testing {

inline platform::TCalendar::Clock fixedClock(QDate today)
{
    return [today] { return today; };
}

} // namespace testing

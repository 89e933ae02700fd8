// The month grids' clock held on one day for as long as this lives, then given
// back to the system's: the one way a test sets the day a grid starts on.
#pragma once

#include "TCalendar.h"

#include <QDate>

namespace testing {

class FixedClock
{
public:
    explicit FixedClock(QDate today) { platform::TCalendar::setClock([today] { return today; }); }
    ~FixedClock() { platform::TCalendar::setClock({}); }
    FixedClock(const FixedClock &) = delete;
    FixedClock &operator=(const FixedClock &) = delete;
};

} // namespace testing

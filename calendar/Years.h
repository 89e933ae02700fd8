// The years Tenro shows: 1 to 9998, the same for the window, the page and the
// command line.
#pragma once

#include <algorithm>

namespace tenro {

constexpr int FirstYear = 1;
constexpr int LastYear = 9998;

// The nearest year Tenro shows.
constexpr int clampedYear(int year)
{
    return std::clamp(year, FirstYear, LastYear);
}

} // namespace tenro

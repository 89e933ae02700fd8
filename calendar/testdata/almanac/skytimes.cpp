// Tenro's own moments of the sky, for the comparison with astronomy-engine
// (reference.js): one line an event, kind, then the moment in Japan time as
// a Julian Day.
//   skytimes moons FIRST LAST   new moons from FIRST-01-01 to LAST-12-31
//   skytimes terms FIRST LAST   solar terms, with their index (0 春分 … 23 啓蟄)
#include "Almanac.h"
#include "SkyModel.h"

#include <QDate>

#include <cstdio>
#include <cstring>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc != 4)
        return 2;
    const int first = std::atoi(argv[2]), last = std::atoi(argv[3]);
    if (!std::strcmp(argv[1], "moons")) {
        const double from = sky::fromJst(QDate(first, 1, 1).toJulianDay() - 0.5);
        const double to = sky::fromJst(QDate(last, 12, 31).toJulianDay() + 0.5);
        for (int k = sky::newMoonBefore(from) + 1; sky::newMoon(k) <= to; ++k)
            std::printf("moon %.9f\n", sky::toJst(sky::newMoon(k)));
    } else if (!std::strcmp(argv[1], "terms")) {
        for (int year = first; year <= last; ++year)
            for (const almanac::SolarTerm &term : almanac::solarTermsOf(year))
                std::printf("term %d %.9f\n", term.index, sky::toJst(term.jde));
    } else {
        return 2;
    }
    return 0;
}

// The equinox days from the Sun's position.
// Jean Meeus, Astronomical Algorithms (2nd ed.), chapter 27: the mean equinox
// of table 27.B, corrected by the 24 periodic terms of table 27.C. Meeus gives
// it for the years 1000 to 3000 and finds it within 51 seconds of the full
// VSOP87 theory for 1951 to 2050; after 3000 the same polynomials are carried
// on, so those dates are a best estimate, as every date after the last
// announced year is. The result is in Terrestrial Time; Japan time is
// UT + 9 h with UT = TT − ΔT, ΔT as the almanac's sky has it (SkyModel.h).
#include "Equinoxes.h"

#include "SkyModel.h"

#include <QtMath>

#include <cmath>

namespace holidays {

namespace {

struct PeriodicTerm
{
    double a, b, c;
};

constexpr PeriodicTerm Terms[] = {
    {485, 324.96, 1934.136},  {203, 337.23, 32964.467}, {199, 342.08, 20.186},
    {182, 27.85, 445267.112}, {156, 73.14, 45036.886},  {136, 171.52, 22518.443},
    {77, 222.54, 65928.934},  {74, 296.72, 3034.906},   {70, 243.58, 9037.513},
    {58, 119.81, 33718.147},  {52, 297.17, 150.678},    {50, 21.02, 2281.226},
    {45, 247.54, 29929.562},  {44, 325.15, 31555.956},  {29, 60.93, 4443.417},
    {18, 155.12, 67555.328},  {17, 288.79, 4562.452},   {16, 198.04, 62894.029},
    {14, 199.76, 31436.921},  {12, 95.39, 14577.848},   {12, 287.11, 31931.756},
    {12, 320.81, 34777.259},  {9, 227.73, 1222.114},    {8, 15.45, 16859.074},
};

double cosDeg(double degrees)
{
    return std::cos(qDegreesToRadians(degrees));
}

} // namespace

QDate equinoxDay(int year, bool autumn)
{
    const double y = (year - 2000) / 1000.0;
    const double jde0 = autumn
        ? 2451810.21715 + 365242.01767 * y - 0.11575 * y * y + 0.00337 * y * y * y
              + 0.00078 * y * y * y * y
        : 2451623.80984 + 365242.37404 * y + 0.05169 * y * y - 0.00411 * y * y * y
              - 0.00057 * y * y * y * y;
    const double t = (jde0 - 2451545.0) / 36525;
    const double w = 35999.373 * t - 2.47;
    const double dLambda = 1 + 0.0334 * cosDeg(w) + 0.0007 * cosDeg(2 * w);
    double s = 0;
    for (const PeriodicTerm &term : Terms)
        s += term.a * cosDeg(term.b + term.c * t);
    const double jde = jde0 + 0.00001 * s / dLambda;
    const double jdJapan = jde - sky::deltaT(year + (autumn ? 0.72 : 0.22)) / 86400 + 9.0 / 24;
    // A Julian Day begins at noon; QDate counts days from midnight.
    return QDate::fromJulianDay(qint64(std::floor(jdJapan + 0.5)));
}

} // namespace holidays

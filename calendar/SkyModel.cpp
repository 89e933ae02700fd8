// The Sun and the new moon after Jean Meeus, Astronomical Algorithms (2nd ed.).
//
// The Sun (ch. 25, "higher accuracy"): the Earth's heliocentric longitude,
// latitude and distance from the abridged VSOP87 series of appendix III,
// turned round to the geocentric Sun, moved to the FK5 frame, and given
// nutation in longitude (ch. 22, the four largest terms) and aberration.
// About one arcsecond near our time, some 25 seconds of time.
//
// The new moon (ch. 49): the mean phase with the periodic terms and the
// fourteen planetary arguments, a few seconds near our time.
//
// ΔT: the polynomials of Espenak and Meeus (NASA, 2006), fitted to
// observation up to 2005, extrapolated to 2150, and the long-term parabola
// −20 + 32 u² after that.
#include "SkyModel.h"

#include <QtMath>

#include <cmath>

namespace sky {

namespace {

// One periodic term, a·cos(b + c·τ): in the tables below b is in radians and c in radians per
// millennium. The planetary arguments in newMoon() reuse the type with a sine, degrees and the
// lunation number k, so a table fits only the loop written for it.
struct Term
{
    double a, b, c;
};

// Appendix III, the Earth: L0 … L5, B0, B1, R0 … R4 (units of 1e-8).
constexpr Term L0[] = {
    {175347046, 0, 0}, {3341656, 4.6692568, 6283.0758500}, {34894, 4.62610, 12566.15170},
    {3497, 2.7441, 5753.3849}, {3418, 2.8289, 3.5231}, {3136, 3.6277, 77713.7715},
    {2676, 4.4181, 7860.4194}, {2343, 6.1352, 3930.2097}, {1324, 0.7425, 11506.7698},
    {1273, 2.0371, 529.6910}, {1199, 1.1096, 1577.3435}, {990, 5.233, 5884.927},
    {902, 2.045, 26.298}, {857, 3.508, 398.149}, {780, 1.179, 5223.694},
    {753, 2.533, 5507.553}, {505, 4.583, 18849.228}, {492, 4.205, 775.523},
    {357, 2.920, 0.067}, {317, 5.849, 11790.629}, {284, 1.899, 796.298},
    {271, 0.315, 10977.079}, {243, 0.345, 5486.778}, {206, 4.806, 2544.314},
    {205, 1.869, 5573.143}, {202, 2.458, 6069.777}, {156, 0.833, 213.299},
    {132, 3.411, 2942.463}, {126, 1.083, 20.775}, {115, 0.645, 0.980},
    {103, 0.636, 4694.003}, {102, 0.976, 15720.839}, {102, 4.267, 7.114},
    {99, 6.21, 2146.17}, {98, 0.68, 155.42}, {86, 5.98, 161000.69},
    {85, 1.30, 6275.96}, {85, 3.67, 71430.70}, {80, 1.81, 17260.15},
    {79, 3.04, 12036.46}, {75, 1.76, 5088.63}, {74, 3.50, 3154.69},
    {74, 4.68, 801.82}, {70, 0.83, 9437.76}, {62, 3.98, 8827.39},
    {61, 1.82, 7084.90}, {57, 2.78, 6286.60}, {56, 4.39, 14143.50},
    {56, 3.47, 6279.55}, {52, 0.19, 12139.55}, {52, 1.33, 1748.02},
    {51, 0.28, 5856.48}, {49, 0.49, 1194.45}, {41, 5.37, 8429.24},
    {41, 2.40, 19651.05}, {39, 6.17, 10447.39}, {37, 6.04, 10213.29},
    {37, 2.57, 1059.38}, {36, 1.71, 2352.87}, {36, 1.78, 6812.77},
    {33, 0.59, 17789.85}, {30, 0.44, 83996.85}, {30, 2.74, 1349.87},
    {25, 3.16, 4690.48},
};
// The first term is the mean motion: 6283.3197 radians a millennium, a little over a thousand
// turns. The other terms are small ripples whose size grows with τ.
constexpr Term L1[] = {
    {628331966747, 0, 0}, {206059, 2.678235, 6283.07585}, {4303, 2.6351, 12566.1517},
    {425, 1.590, 3.523}, {119, 5.796, 26.298}, {109, 2.966, 1577.344},
    {93, 2.59, 18849.23}, {72, 1.14, 529.69}, {68, 1.87, 398.15},
    {67, 4.41, 5507.55}, {59, 2.89, 5223.69}, {56, 2.17, 155.42},
    {45, 0.40, 796.30}, {36, 0.47, 775.52}, {29, 2.65, 7.11},
    {21, 5.34, 0.98}, {19, 1.85, 5486.78}, {19, 4.97, 213.30},
    {17, 2.99, 6275.96}, {16, 0.03, 2544.31}, {16, 1.43, 2146.17},
    {15, 1.21, 10977.08}, {12, 2.83, 1748.02}, {12, 3.26, 5088.63},
    {12, 5.27, 1194.45}, {12, 2.08, 4694.00}, {11, 0.77, 553.57},
    {10, 1.30, 6286.60}, {10, 4.24, 1349.87}, {9, 2.70, 242.73},
    {9, 5.64, 951.72}, {8, 5.30, 2352.87}, {6, 2.65, 9437.76},
    {6, 4.67, 4690.48},
};
constexpr Term L2[] = {
    {52919, 0, 0}, {8720, 1.0721, 6283.0758}, {309, 0.867, 12566.152},
    {27, 0.05, 3.52}, {16, 5.19, 26.30}, {16, 3.68, 155.42},
    {10, 0.76, 18849.23}, {9, 2.06, 77713.77}, {7, 0.83, 775.52},
    {5, 4.66, 1577.34}, {4, 1.03, 7.11}, {4, 3.44, 5573.14},
    {3, 5.14, 796.30}, {3, 6.05, 5507.55}, {3, 1.19, 242.73},
    {3, 6.12, 529.69}, {3, 0.31, 398.15}, {3, 2.28, 553.57},
    {2, 4.38, 5223.69}, {2, 3.75, 0.98},
};
constexpr Term L3[] = {
    {289, 5.844, 6283.076}, {35, 0, 0}, {17, 5.49, 12566.15}, {3, 5.20, 155.42},
    {1, 4.72, 3.52}, {1, 5.30, 18849.23}, {1, 5.97, 242.73},
};
// A phase of 3.142 with no rate makes a negative constant: cos 3.142 is about −1, so the first
// term adds −114.
constexpr Term L4[] = {{114, 3.142, 0}, {8, 4.13, 6283.08}, {1, 3.84, 12566.15}};
constexpr Term L5[] = {{1, 3.14, 0}};
constexpr Term B0[] = {
    {280, 3.199, 84334.662}, {102, 5.422, 5507.553}, {80, 3.88, 5223.69},
    {44, 3.70, 2352.87}, {32, 4.00, 1577.34},
};
constexpr Term B1[] = {{9, 3.90, 5507.55}, {6, 1.73, 5223.69}};
constexpr Term R0[] = {
    {100013989, 0, 0}, {1670700, 3.0984635, 6283.0758500}, {13956, 3.05525, 12566.15170},
    {3084, 5.1985, 77713.7715}, {1628, 1.1739, 5753.3849}, {1576, 2.8469, 7860.4194},
    {925, 5.453, 11506.770}, {542, 4.564, 3930.210}, {472, 3.661, 5884.927},
    {346, 0.964, 5507.553}, {329, 5.900, 5223.694}, {307, 0.299, 5573.143},
    {243, 4.273, 11790.629}, {212, 5.847, 1577.344}, {186, 5.022, 10977.079},
    {175, 3.012, 18849.228}, {110, 5.055, 5486.778}, {98, 0.89, 6069.78},
    {86, 5.69, 15720.84}, {86, 1.27, 161000.69}, {65, 0.27, 17260.15},
    {63, 0.92, 529.69}, {57, 2.01, 83996.85}, {56, 5.24, 71430.70},
    {49, 3.25, 2544.31}, {47, 2.58, 775.52}, {45, 5.54, 9437.76},
    {43, 6.01, 6275.96}, {39, 5.36, 4694.00}, {38, 2.39, 8827.39},
    {37, 0.83, 19651.05}, {37, 4.90, 12139.55}, {36, 1.67, 12036.46},
    {35, 1.84, 2942.46}, {33, 0.24, 7084.90}, {32, 0.18, 5088.63},
    {32, 1.78, 398.15}, {28, 1.21, 6286.60}, {28, 1.90, 6279.55},
    {26, 4.59, 10447.39},
};
constexpr Term R1[] = {
    {103019, 1.107490, 6283.075850}, {1721, 1.0644, 12566.1517}, {702, 3.142, 0},
    {32, 1.02, 18849.23}, {31, 2.84, 5507.55}, {25, 1.32, 5223.69},
    {18, 1.42, 1577.34}, {10, 5.91, 10977.08}, {9, 1.42, 6275.96},
    {9, 0.27, 5486.78},
};
constexpr Term R2[] = {
    {4359, 5.7846, 6283.0758}, {124, 5.579, 12566.152}, {12, 3.14, 0},
    {9, 3.63, 77713.77}, {6, 1.87, 5573.14}, {3, 5.47, 18849.23},
};
constexpr Term R3[] = {{145, 4.273, 6283.076}, {7, 3.92, 12566.15}};
constexpr Term R4[] = {{4, 2.56, 6283.08}};

// Sums one table at τ millennia from J2000, in the table's own units of 1e-8; the caller scales
// the result. The array's length is deduced, so a term can be added to a table without a count to
// keep in step.
template <size_t N>
double series(const Term (&terms)[N], double tau)
{
    double sum = 0;
    for (const Term &term : terms)
        sum += term.a * std::cos(term.b + term.c * tau);
    return sum;
}

double sinDeg(double degrees)
{
    return std::sin(qDegreesToRadians(degrees));
}

// Folds an angle into one turn from 0. fmod keeps the sign of its argument, so −390 first becomes
// −30, and only the added turn makes it 330.
double normalised(double degrees)
{
    degrees = std::fmod(degrees, 360.0);
    return degrees < 0 ? degrees + 360 : degrees;
}

// Noon of 1 January 2000, Terrestrial Time, the zero point of τ and of the fractional years given
// to deltaT().
constexpr double J2000 = 2451545.0;

} // namespace

// The tests run upward in time, so each one relies on those before it for its lower bound and
// their order must stay. Years before 1800 take the long-term parabola too.
double deltaT(double year)
{
    const double u = (year - 1820) / 100;
    // Coefficients are listed from the constant upward, with t in years from the origin that each
    // branch subtracts.
    auto poly = [](double t, std::initializer_list<double> c) {
        double sum = 0, power = 1;
        for (double coefficient : c) {
            sum += coefficient * power;
            power *= t;
        }
        return sum;
    };
    if (year < 1800)
        return -20 + 32 * u * u;
    if (year < 1860)
        return poly(year - 1800, {13.72, -0.332447, 0.0068612, 0.0041116, -0.00037436, 0.0000121272,
                                  -0.0000001699, 0.000000000875});
    if (year < 1900)
        return poly(year - 1860, {7.62, 0.5737, -0.251754, 0.01680668, -0.0004473624, 1.0 / 233174});
    if (year < 1920)
        return poly(year - 1900, {-2.79, 1.494119, -0.0598939, 0.0061966, -0.000197});
    if (year < 1941)
        return poly(year - 1920, {21.20, 0.84493, -0.076100, 0.0020936});
    // The origin need not be where the range starts: here t runs from −9 to 11, and the
    // coefficients hold for 1950 alone.
    if (year < 1961)
        return poly(year - 1950, {29.07, 0.407, -1.0 / 233, 1.0 / 2547});
    if (year < 1986)
        return poly(year - 1975, {45.45, 1.067, -1.0 / 260, -1.0 / 718});
    if (year < 2005)
        return poly(year - 2000, {63.86, 0.3345, -0.060374, 0.0017275, 0.000651814, 0.00002373599});
    // For 2026.5, t is 26.5 and the sum is 62.92 + 8.54 + 3.92, about 75.4 seconds.
    if (year < 2050)
        return poly(year - 2000, {62.92, 0.32217, 0.005589});
    // The linear part ties the neighbours together: at 2050 it gives 149.28 − 56.28 = 93.0, as the
    // polynomial before it does, and at 2150 it vanishes, leaving the parabola.
    if (year < 2150)
        return -20 + 32 * u * u - 0.5628 * (2150 - year);
    return -20 + 32 * u * u;
}

// Expects Terrestrial Time; a moment of Japan time has to go through fromJst() first.
double sunLongitude(double jde)
{
    const double tau = (jde - J2000) / 365250; // millennia
    const double t = tau * 10;                 // centuries
    // The powers of τ are nested, L0 + τ(L1 + τ(L2 + …)), so each table is summed once. The result
    // is in radians and may be many turns from zero; it is folded only at the end.
    const double l = (series(L0, tau)
                      + tau * (series(L1, tau)
                               + tau * (series(L2, tau)
                                        + tau * (series(L3, tau) + tau * (series(L4, tau) + tau * series(L5, tau))))))
                     / 1e8;
    // The distance in astronomical units, needed here only to scale the aberration.
    const double r = (series(R0, tau)
                      + tau * (series(R1, tau)
                               + tau * (series(R2, tau) + tau * (series(R3, tau) + tau * series(R4, tau)))))
                     / 1e8;
    // The geocentric Sun, in the FK5 frame (the small correction of ch. 25).
    const double theta = qRadiansToDegrees(l) + 180;
    const double fk5 = -0.09033 / 3600;
    // Nutation in longitude (ch. 22), to half an arcsecond.
    const double omega = 125.04452 - 1934.136261 * t;
    // The mean longitudes of the Sun and the Moon, in degrees. Their rates are per century, hence
    // t and not τ.
    const double sunMean = 280.4665 + 36000.7698 * t;
    const double moonMean = 218.3165 + 481267.8813 * t;
    // The amplitudes are arcseconds, brought to degrees by the 3600. The first term follows the
    // Moon's node round in 18.6 years; its 17.2 arcseconds are worth about seven minutes of the
    // Sun's motion, so it shows in the time of a solar term.
    const double nutation = (-17.20 * sinDeg(omega) - 1.32 * sinDeg(2 * sunMean) - 0.23 * sinDeg(2 * moonMean)
                             + 0.21 * sinDeg(2 * omega))
                            / 3600;
    const double aberration = -20.4898 / 3600 / r;
    return normalised(theta + fk5 + nutation + aberration);
}

// Steps towards the longitude at the Sun's mean speed. The true speed stays within a few
// hundredths of the mean, so each pass leaves only a small fraction of the error.
double sunReaches(double degrees, double jdeGuess)
{
    double jde = jdeGuess;
    for (int i = 0; i < 20; ++i) {
        // The difference is taken the short way round, so that the jump from 360 to 0 does no
        // harm: for a target of 0, a Sun at 359 is 1 degree behind, and a Sun at 1 gives 359,
        // which becomes −1 and steps back.
        double behind = normalised(degrees - sunLongitude(jde));
        if (behind > 180)
            behind -= 360;
        // The Sun moves about 360/365.2422 degrees a day.
        const double step = behind * 365.2422 / 360;
        jde += step;
        // 1e-7 day is under a hundredth of a second. The step has already been added, so the last
        // correction counts.
        if (std::abs(step) < 1e-7)
            break;
    }
    return jde;
}

// The result is in Terrestrial Time. k is negative for moons before that of January 2000, and
// being whole it cannot ask for another phase.
double newMoon(int k)
{
    // Centuries from 2000, at 1236.85 lunations to the century.
    const double t = k / 1236.85;
    const double t2 = t * t, t3 = t2 * t, t4 = t3 * t;
    double jde = 2451550.09766 + 29.530588861 * k + 0.00015437 * t2 - 0.000000150 * t3 + 0.00000000073 * t4;
    // The slow change of the Earth's orbital eccentricity. It scales the larger terms containing
    // m, twice where 2m appears; those of 0.00007 day and less go without it.
    const double e = 1 - 0.002516 * t - 0.0000074 * t2;
    // The mean anomalies of the Sun (m) and the Moon (mm), the Moon's argument of latitude (f) and
    // the longitude of its node (omega), all in degrees at the mean phase.
    const double m = 2.5534 + 29.10535670 * k - 0.0000014 * t2 - 0.00000011 * t3;
    const double mm = 201.5643 + 385.81693528 * k + 0.0107582 * t2 + 0.00001238 * t3 - 0.000000058 * t4;
    const double f = 160.7108 + 390.67050284 * k - 0.0016118 * t2 - 0.00000227 * t3 + 0.000000011 * t4;
    const double omega = 124.7746 - 1.56375588 * k + 0.0020672 * t2 + 0.00000215 * t3;
    // The amplitudes are days: the first term alone moves the new moon by up to 9.8 hours, the
    // second by some 4.
    jde += -0.40720 * sinDeg(mm) + 0.17241 * e * sinDeg(m) + 0.01608 * sinDeg(2 * mm)
           + 0.01039 * sinDeg(2 * f) + 0.00739 * e * sinDeg(mm - m) - 0.00514 * e * sinDeg(mm + m)
           + 0.00208 * e * e * sinDeg(2 * m) - 0.00111 * sinDeg(mm - 2 * f) - 0.00057 * sinDeg(mm + 2 * f)
           + 0.00056 * e * sinDeg(2 * mm + m) - 0.00042 * sinDeg(3 * mm) + 0.00042 * e * sinDeg(m + 2 * f)
           + 0.00038 * e * sinDeg(m - 2 * f) - 0.00024 * e * sinDeg(2 * mm - m) - 0.00017 * sinDeg(omega)
           - 0.00007 * sinDeg(mm + 2 * m) + 0.00004 * sinDeg(2 * mm - 2 * f) + 0.00004 * sinDeg(3 * m)
           + 0.00003 * sinDeg(mm + m - 2 * f) + 0.00003 * sinDeg(2 * mm + 2 * f)
           - 0.00003 * sinDeg(mm + m + 2 * f) + 0.00003 * sinDeg(mm - m + 2 * f)
           - 0.00002 * sinDeg(mm - m - 2 * f) - 0.00002 * sinDeg(3 * mm + m) + 0.00002 * sinDeg(4 * mm);
    // The planetary arguments.
    const Term planetary[] = {
        {325, 299.77 - 0.009173 * t2, 0.107408}, {165, 251.88, 0.016321}, {164, 251.83, 26.651886},
        {126, 349.42, 36.412478}, {110, 84.66, 18.206239}, {62, 141.74, 53.303771},
        {60, 207.14, 2.453732}, {56, 154.84, 7.306860}, {47, 34.52, 27.261239},
        {42, 207.19, 0.121824}, {40, 291.34, 1.844379}, {37, 161.72, 24.198154},
        {35, 239.56, 25.513099}, {23, 331.55, 3.592518},
    };
    // Here a is in millionths of a day, b in degrees and c in degrees per lunation. All fourteen
    // together move the moment by less than two minutes.
    for (const Term &term : planetary)
        jde += term.a * 1e-6 * sinDeg(term.b + term.c * k);
    return jde;
}

int newMoonBefore(double jde)
{
    // A guess from the mean lunation, which the true new moon can miss by hours either way.
    // Rounding down, not towards zero, keeps the guess right for dates before 2000 as well.
    int k = int(std::floor((jde - 2451550.09766) / 29.530588861));
    // After both loops newMoon(k) <= jde < newMoon(k + 1). A moment exactly at a new moon belongs
    // to that moon, so both comparisons must treat equality as they do.
    while (newMoon(k + 1) <= jde)
        ++k;
    while (newMoon(k) > jde)
        --k;
    return k;
}

double toJst(double jde)
{
    // A year of 365.25 days is close enough, since ΔT changes slowly.
    const double year = 2000 + (jde - J2000) / 365.25;
    return jde - deltaT(year) / 86400 + 9.0 / 24;
}

// For example, 2451545.6 in Japan time is 02:24 on 2 January 2000: adding the half gives
// 2451546.1, whose floor is that date's number. Midnight itself falls to the day it begins.
QDate jstDay(double jde)
{
    // A Julian Day begins at noon; QDate counts days from midnight.
    return QDate::fromJulianDay(qint64(std::floor(toJst(jde) + 0.5)));
}

// The inverse of toJst(). ΔT depends on the moment being sought, so a first value without it
// supplies the year. Each pass starts again from jdJst, so ΔT is not added twice. The start of 2
// January 2000, 2451545.5, becomes 2451545.125 plus 63.86 seconds.
double fromJst(double jdJst)
{
    double jde = jdJst - 9.0 / 24;
    // ΔT changes by far less than a second within a day of the guess.
    for (int i = 0; i < 2; ++i)
        jde = jdJst - 9.0 / 24 + deltaT(2000 + (jde - J2000) / 365.25) / 86400;
    return jde;
}

} // namespace sky

// The sky the almanac needs, good to about a minute: the Sun's apparent
// longitude and the times of new moon, from Jean Meeus, Astronomical
// Algorithms (2nd ed.), with ΔT to turn them into the time kept in Japan.
// Times are Julian Days; "JDE" is Terrestrial Time, "JST" Japan time.
#pragma once

#include <QDate>

namespace sky {

// ΔT = TT − UT in seconds, from the polynomials of Espenak and Meeus (NASA,
// 2006), at a fractional year (2026.5 is the middle of 2026).
double deltaT(double year);

// The Sun's apparent geocentric longitude in degrees, 0 to 360, at a JDE.
double sunLongitude(double jde);

// The JDE at which the Sun's apparent longitude is the given degrees, the
// nearest such moment to the guess (within a few weeks of it).
double sunReaches(double degrees, double jdeGuess);

// The JDE of new moon number k, counted from the one of 2000-01-06 (ch. 49).
double newMoon(int k);

// The number of the last new moon at or before a JDE.
int newMoonBefore(double jde);

// A JDE as a Julian Day in Japan time (UT + 9 h), and the day in Japan on
// which it falls.
double toJst(double jde);
QDate jstDay(double jde);

// The JDE of a moment of Japan time: the start of a day, say.
double fromJst(double jdJst);

} // namespace sky

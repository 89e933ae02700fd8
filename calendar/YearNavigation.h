// Moving through the years without typing: Page Up and Page Down in the year
// box, Ctrl+Page Up and Ctrl+Page Down anywhere in the window, the mouse wheel
// (a year a notch, down for later; a touchpad's fine steps are added up to
// whole notches) and Ctrl+T, back to the current year. What a move means is
// worked out here; the window shows the year it gives, as Enter would. The
// years stop at 1 and 9998 without a word.
#pragma once

#include <QDate>
#include <Qt>

#include <optional>

namespace yearnavigation {

// The year so many years from the one shown, as far as 1 or 9998.
int steppedYear(int shown, int steps);

// The years the year box's key moves by (Page Up and Page Down, without
// modifiers but the keypad's); none for any other key.
std::optional<int> yearBoxSteps(int key, Qt::KeyboardModifiers modifiers);

// The year of today, or the nearest one Tenro shows.
int currentYear(QDate today);

// A wheel notch, in the eighths of a degree that Qt counts.
constexpr int Notch = 120;

// Adds up a wheel's turns to whole notches: a touchpad's small steps make a
// notch together, and a turn the other way starts counting afresh.
class WheelNotches
{
public:
    // The whole notches this turn completes, up positive, as Qt counts them.
    int add(int angle);

private:
    int m_angle = 0; // turned since the last whole notch, in the same direction
};

} // namespace yearnavigation

/*
 * Turns keys and wheel angles into counts of years, and keeps resulting years within range; only
 * WheelNotches remembers anything between calls.
 */
#include "YearNavigation.h"

#include "Years.h"

namespace yearnavigation {

int steppedYear(int shown, int steps)
{
    return tenro::clampedYear(shown + steps);
}

std::optional<int> yearBoxSteps(int key, Qt::KeyboardModifiers modifiers)
{
    if ((modifiers & ~Qt::KeypadModifier) != Qt::NoModifier)
        return std::nullopt;
    if (key != Qt::Key_PageUp && key != Qt::Key_PageDown)
        return std::nullopt;
    return key == Qt::Key_PageUp ? -1 : 1;
}

int currentYear(QDate today)
{
    return tenro::clampedYear(today.year());
}

int WheelNotches::add(int angle)
{
    if (angle == 0)
        return 0;
    if ((angle > 0) != (m_angle > 0))
        m_angle = 0;
    m_angle += angle;
    // Division drops the fraction in either direction: 100 and then 150 give two notches and leave
    // 10 for the next turn.
    const int notches = m_angle / Notch;
    m_angle -= notches * Notch;
    return notches;
}

} // namespace yearnavigation

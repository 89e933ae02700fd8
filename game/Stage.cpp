/*
 * Fits the designed scene into a window at a whole factor, and maps window points back to designed
 * pixels.
 */
#include "Stage.h"

#include <cmath>

Stage Stage::fitting(QSize window, QSize designed)
{
    const int factor = qMax(1, qMin(window.width() / designed.width(), window.height() / designed.height()));
    const QSize margin = window - designed * factor;
    return {factor, QPoint(qMax(0, margin.width() / 2), qMax(0, margin.height() / 2))};
}

QPoint Stage::toDesigned(QPoint at) const
{
    // Plain int division would turn -1 / 2 into 0, a pixel inside the scene.
    const auto down = [this](int v) { return int(std::floor(double(v) / factor)); };
    return {down(at.x() - origin.x()), down(at.y() - origin.y())};
}

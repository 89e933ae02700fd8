// How the game window shows the scene it was designed as: every designed pixel
// as a block `factor` pixels a side, the scene's top-left at `origin` in the
// window. At the designed size, one to one from the corner.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

struct Stage
{
    int factor = 1;
    QPoint origin;

    // Full screen: the largest whole factor at which the designed scene fits
    // the window (at least 1), centred in it, never left of or above it.
    static Stage fitting(QSize window, QSize designed);

    QRect toWindow(QRect designed) const { return {origin + designed.topLeft() * factor, designed.size() * factor}; }
    QPoint toWindow(QPoint designed) const { return origin + designed * factor; }
    // The designed pixel that holds a window point.
    QPoint toDesigned(QPoint at) const;
    QRect toDesigned(QRect at) const { return {toDesigned(at.topLeft()), at.size() / factor}; }

    bool operator==(const Stage &) const = default;
};

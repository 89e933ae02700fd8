/*
 * Clears the white ground of a picture by a flood fill from its border, and thins a picture to a
 * checkerboard, each on a copy that leaves the caller's image alone.
 */
#include "PixelSprite.h"

#include <QPoint>

#include <vector>

namespace pixelsprite {

QImage cutOut(const QImage &picture)
{
    QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    const QRgb white = qRgb(255, 255, 255);
    std::vector<QPoint> open;
    for (int x = 0; x < image.width(); ++x)
        open.insert(open.end(), {QPoint(x, 0), QPoint(x, image.height() - 1)});
    for (int y = 0; y < image.height(); ++y)
        open.insert(open.end(), {QPoint(0, y), QPoint(image.width() - 1, y)});
    // Four ways only: an outline drawn corner to corner still closes.
    while (!open.empty()) {
        const QPoint p = open.back();
        open.pop_back();
        // A cleared pixel is no longer white, so points queued twice, such as corners, drop out
        // here and the fill ends.
        if (!image.rect().contains(p) || image.pixel(p) != white)
            continue;
        image.setPixel(p, qRgba(0, 0, 0, 0));
        open.insert(open.end(), {p + QPoint(1, 0), p - QPoint(1, 0), p + QPoint(0, 1), p - QPoint(0, 1)});
    }
    return image;
}

QImage ghost(const QImage &cutOut)
{
    QImage image = cutOut.convertToFormat(QImage::Format_ARGB32);
    // Row 0 clears x = 1, 3, 5 and row 1 clears 0, 2, 4.
    for (int y = 0; y < image.height(); ++y)
        for (int x = (y + 1) % 2; x < image.width(); x += 2)
            image.setPixel(x, y, qRgba(0, 0, 0, 0));
    return image;
}

} // namespace pixelsprite

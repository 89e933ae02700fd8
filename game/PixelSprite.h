// Pictures of the set shown over the scene as sprites: the white ground that
// holds a fish or the hint's hand cut away, and a ghost of a picture, every
// other pixel of it as on a checkerboard, as old games drew something not
// quite there.
#pragma once

#include <QImage>

namespace pixelsprite {

// The picture with the white ground that reaches its border made clear; white
// inside an outline stays.
QImage cutOut(const QImage &picture);

// Every other pixel of a cut-out picture, the rest clear.
QImage ghost(const QImage &cutOut);

} // namespace pixelsprite

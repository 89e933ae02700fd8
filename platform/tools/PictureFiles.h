// The old Windows picture files that our programs' pictures are kept in, as the
// tools that draw the pictures write them: 4-bit and 24-bit BMP, and 4-bit ICO
// with a 1-bit mask, in the standard 16-colour palette. Qt's own writers
// cannot produce 4-bit BMP or ICO files, so the little headers are written
// here by hand.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <array>
#include <initializer_list>

namespace pictures {

// The standard 16-colour Windows palette, in index order.
inline constexpr std::array<QRgb, 16> Palette = {
    0xff000000, 0xff800000, 0xff008000, 0xff808000,
    0xff000080, 0xff800080, 0xff008080, 0xffc0c0c0,
    0xff808080, 0xffff0000, 0xff00ff00, 0xffffff00,
    0xff0000ff, 0xffff00ff, 0xff00ffff, 0xffffffff,
};

// A picture of the given size in the palette, all white.
QImage paletteImage(int width, int height);

// Maps every pixel to the nearest palette colour.
QImage quantised(const QImage &source);

// A 32 x 32 picture from ASCII art: 32 rows of 32 characters, one character
// per palette index, "kmgonptsdrlybMc." in index order.
QImage fromArt(std::initializer_list<const char *> rows);

// A palette picture as a 4-bit BMP file.
QByteArray bmp4(const QImage &image);
// Any picture as a 24-bit BMP file.
QByteArray bmp24(const QImage &image);
// A 32 x 32 palette picture as a 4-bit ICO file whose mask keeps every pixel
// opaque: the white ground is part of the picture.
QByteArray ico4(const QImage &image);

// Writes the bytes to the file; says on standard error when it cannot.
bool writeFile(const QString &path, const QByteArray &bytes);

} // namespace pictures

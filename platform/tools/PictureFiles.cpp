/*
 * Builds BMP and ICO files byte by byte in a QByteArray, from images indexed into the shared
 * 16-colour Palette. Pictures enter through quantised or fromArt, which both draw on a fresh
 * paletteImage; bmp4, bmp24 and ico4 then append headers, palette and pixels in file order, and
 * writeFile puts the result on disk. Nothing is patched afterwards, so each builder works out its
 * sizes and offsets before the first byte. Those sums must agree with what the put helpers append.
 */
#include "PictureFiles.h"

#include <QFile>
#include <QtEndian>

#include <climits>
#include <cstdio>
#include <cstring>

namespace pictures {

namespace {

// One character per palette index in the ASCII art.
constexpr char ArtChars[] = "kmgonptsdrlybMc.";

// Smallest squared RGB distance wins; alpha is ignored. The strict comparison keeps the lower
// index on a tie: 0xffa0a0a0 is 3072 from both index 7 (c0c0c0) and index 8 (808080), and gets 7.
int nearestIndex(QRgb c)
{
    int best = 0;
    int bestDistance = INT_MAX;
    for (int i = 0; i < 16; ++i) {
        const int dr = qRed(c) - qRed(Palette[i]);
        const int dg = qGreen(c) - qGreen(Palette[i]);
        const int db = qBlue(c) - qBlue(Palette[i]);
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

// File formats. All values little-endian, rows bottom-up, 4-byte row padding.

void put16(QByteArray &out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void put32(QByteArray &out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

// Rounds a row up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
// words, so 16 bytes for 15 used.
int rowBytes(int width, int bits)
{
    return (width * bits + 31) / 32 * 4;
}

// Appends exactly 40 bytes, the 40 in the callers' offsets. The positive height is what marks the
// rows as bottom-up.
void putInfoHeader(QByteArray &out, int width, int height, int bits, int imageSize)
{
    put32(out, 40);
    put32(out, quint32(width));
    put32(out, quint32(height));
    put16(out, 1);
    put16(out, quint16(bits));
    put32(out, 0);                  // BI_RGB, no compression
    put32(out, quint32(imageSize));
    put32(out, 3780);               // 96 dots per inch
    put32(out, 3780);
    put32(out, 0);                  // all 2^bits colours used
    put32(out, 0);
}

// Four bytes a colour, blue first and a zero last: 16 colours make the 64 bytes that bmp4 and ico4
// count.
void putPalette(QByteArray &out)
{
    for (QRgb c : Palette) {
        out.append(char(qBlue(c)));
        out.append(char(qGreen(c)));
        out.append(char(qRed(c)));
        out.append('\0');
    }
}

// Needs an indexed image with indices 0 to 15, as a larger one would spill into the neighbouring
// pixel.
void putPixels4(QByteArray &out, const QImage &image)
{
    const int stride = rowBytes(image.width(), 4);
    for (int y = image.height() - 1; y >= 0; --y) {
        QByteArray row(stride, '\0');
        for (int x = 0; x < image.width(); ++x) {
            const int index = image.pixelIndex(x, y);
            // The left pixel of a pair takes the high four bits: indices 3 and 10 give 0x3A.
            row[x / 2] = char(row[x / 2] | (x % 2 ? index : index << 4));
        }
        out.append(row);
    }
}

} // namespace

QImage paletteImage(int width, int height)
{
    QImage image(width, height, QImage::Format_Indexed8);
    image.setColorTable(QList<QRgb>(Palette.begin(), Palette.end()));
    // A new QImage holds uninitialised pixels; 15 is white in Palette.
    image.fill(15);
    return image;
}

QImage quantised(const QImage &source)
{
    QImage image = paletteImage(source.width(), source.height());
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x)
            image.setPixel(x, y, uint(nearestIndex(source.pixel(x, y))));
    return image;
}

QImage fromArt(std::initializer_list<const char *> rows)
{
    if (rows.size() != 32)
        qFatal("ASCII art needs 32 rows");
    QImage image = paletteImage(32, 32);
    int y = 0;
    for (const char *row : rows) {
        if (std::strlen(row) != 32)
            qFatal("ASCII art row %d is not 32 wide", y);
        for (int x = 0; x < 32; ++x) {
            const char *found = std::strchr(ArtChars, row[x]);
            if (!found || row[x] == '\0')
                qFatal("unknown colour '%c' in ASCII art", row[x]);
            // The place in ArtChars is the palette index: 'k' gives 0, '.' gives 15. Case matters,
            // as 'm' is 1 and 'M' 13.
            image.setPixel(x, y, uint(found - ArtChars));
        }
        ++y;
    }
    return image;
}

QByteArray bmp4(const QImage &image)
{
    const int pixelBytes = rowBytes(image.width(), 4) * image.height();
    // File header, info header and palette: pixels start at byte 118.
    const int offset = 14 + 40 + 64;
    QByteArray out;
    out.append("BM");
    put32(out, quint32(offset + pixelBytes));
    put32(out, 0);
    put32(out, offset);
    putInfoHeader(out, image.width(), image.height(), 4, pixelBytes);
    putPalette(out);
    putPixels4(out, image);
    return out;
}

QByteArray bmp24(const QImage &image)
{
    const int stride = rowBytes(image.width(), 24);
    const int pixelBytes = stride * image.height();
    const int offset = 14 + 40;
    QByteArray out;
    out.append("BM");
    put32(out, quint32(offset + pixelBytes));
    put32(out, 0);
    put32(out, offset);
    putInfoHeader(out, image.width(), image.height(), 24, pixelBytes);
    for (int y = image.height() - 1; y >= 0; --y) {
        QByteArray row(stride, '\0');
        for (int x = 0; x < image.width(); ++x) {
            // Reads the colour, not the index, so the image may have any format; no palette is
            // written.
            const QRgb c = image.pixel(x, y);
            row[3 * x] = char(qBlue(c));
            row[3 * x + 1] = char(qGreen(c));
            row[3 * x + 2] = char(qRed(c));
        }
        out.append(row);
    }
    return out;
}

// The sizes are fixed at 32 x 32, so the image must have that size or the pixel data will not
// match the headers.
QByteArray ico4(const QImage &image)
{
    const int xorBytes = rowBytes(32, 4) * 32;
    const int andBytes = rowBytes(32, 1) * 32;
    const int imageBytes = 40 + 64 + xorBytes + andBytes;
    QByteArray out;
    put16(out, 0);                  // ICONDIR
    put16(out, 1);                  // icon
    put16(out, 1);                  // one image
    out.append(char(32));           // ICONDIRENTRY
    out.append(char(32));
    out.append(char(16));
    out.append('\0');
    put16(out, 1);
    put16(out, 4);
    put32(out, quint32(imageBytes));
    put32(out, 6 + 16);
    // An icon's height counts the colour rows and the mask rows together, hence 64 for 32 visible
    // rows.
    putInfoHeader(out, 32, 64, 4, xorBytes + andBytes);
    putPalette(out);
    putPixels4(out, image);
    // A zero mask bit leaves the pixel opaque.
    out.append(QByteArray(andBytes, '\0'));
    return out;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace pictures

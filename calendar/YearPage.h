// The year on one landscape page, as it is printed and saved: a heading with
// the year and its era year, and the twelve months in four columns of three,
// each under its label with a row of weekday names over its day numbers. One
// painting serves the printer, PDF files (text stays text) and PNG pictures.
#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

class QPainter;
class QPagedPaintDevice;

namespace yearpage {

struct Style
{
    QStringList weekdayNames; // seven, Sunday first
    bool colours = false;     // Sundays and holidays red, Saturdays blue
};

// The page in its own units; painting scales it to fit the device's page,
// centred, keeping its shape (that of A4 landscape).
constexpr QSize PageSize{1400, 990};

// A PNG is A4 landscape at 150 dots per inch.
constexpr QSize PngSize{1754, 1240};

// The heading: 「2025年 (令和7年)」, the era year being that of 1 January.
QString heading(int year);

// Paints the year over the painter's whole device.
void paint(QPainter &painter, int year, const Style &style);

// Sets a printer or PDF writer up for the page: A4, landscape, 10 mm margins.
void setUpPage(QPagedPaintDevice &device);

// Writes the page to a PNG file when the name ends in .png (any case), and to a
// PDF file otherwise. The file is replaced only once all of it is written;
// false when that fails, and then nothing on disk has changed.
bool save(const QString &fileName, int year, const Style &style);

} // namespace yearpage

// The year on one landscape page, as it is printed and saved: a heading with
// the year and its era year, and the twelve months in four columns of three,
// each under its label with a row of weekday names over its day numbers. One
// painting serves the printer, PDF files (text stays text) and PNG pictures.
#pragma once

#include "SafeFile.h"

#include <QPageLayout>
#include <QSize>
#include <QString>
#include <QStringList>

class QPainter;
class QIODevice;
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
// PDF file otherwise, through the safe path: the file is replaced only once
// all of it is on the disk, and a failure leaves the old file as it was.
platform::WriteResult save(const QString &fileName, int year, const Style &style);

// The page of a PDF: unset, the designed one (setUpPage).
struct PdfPage
{
    QPageLayout layout;
    int resolution = 1200;
};

// Writes the page as PDF onto the device; false when painting fails.
bool savePdf(QIODevice &device, int year, const Style &style, const PdfPage &page);

} // namespace yearpage

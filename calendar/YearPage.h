// The year on one page, as it is printed and saved: a heading with the year,
// its era years and its name in the sixty-year cycle, and the twelve months,
// four columns of three on landscape paper and three of four on portrait,
// each under its label with a row of weekday names over its day numbers and
// its holidays named below. Sundays and holidays, and Saturdays, are marked
// in the screen's colours and by shape, so that a black-and-white printer
// keeps them apart. One painting serves the printer, PDF files (text stays
// text) and PNG pictures.
#pragma once

#include "SafeFile.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

class QPainter;
class QIODevice;
class QPagedPaintDevice;

namespace yearpage {

// A day of the user's own, with the name to print for it.
struct NamedDay
{
    QDate date;
    QString name;
};

// How the weeks stand: the weekday of the first column (0 Sunday, 1 Monday),
// and whether a narrow column before it numbers them (ISO 8601).
struct Weeks
{
    int startOfWeek = 0;
    bool numbers = false;
};

struct Style
{
    QStringList weekdayNames; // seven, Sunday first
    // Drawn in OwnDayColour: a corner mark on the day, the name under its month.
    QList<NamedDay> ownDays;
    Weeks weeks = {};
    // 「六曜を表示」: each day's 六曜 small under its number, and the solar
    // terms and seasonal days named under the month after the other names.
    bool almanac = false;
};

// The user's own days, apart from the holidays' red and the Saturdays' blue;
// reads well on white (contrast 5.5:1).
constexpr QColor OwnDayColour{0, 122, 61};

// A paper size and its orientation; by default A4 landscape.
struct Paper
{
    QPageSize::PageSizeId size = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Landscape;
};

// The papers the command line names (any case): A4, A3, B4, B5 and Letter,
// B4 and B5 being Japan's (JIS) sizes, those of Japanese copy paper.
std::optional<QPageSize::PageSizeId> paperNamed(const QString &name);

// Whether the page can be saved under the name: it ends in .pdf or .png, any case.
bool isPageFile(const QString &fileName);

// The paper with the page's 10 mm margins.
QPageLayout pageLayout(const Paper &paper);

// A PNG is the whole paper at 150 dots per inch, and says so in its header.
constexpr int PngDotsPerInch = 150;
QSize pngSize(const Paper &paper);
constexpr QSize PngSize{1754, 1240}; // A4 landscape

// The heading: 「2026年 (令和8年) 丙午」; a year in which the era changes names
// both eras: 「2019年 (平成31年・令和元年) 己亥」.
QString heading(int year);

// Paints the year over the area, in the painter's coordinates, filling it:
// four columns of months where it is wider than high, three where it is not.
void paint(QPainter &painter, const QRectF &area, int year, const Style &style);
// ... over the painter's whole device.
void paint(QPainter &painter, int year, const Style &style);

// Where a page painted over the area draws the number of a date, the name
// of a weekday (0 Sunday to 6 Saturday) over a month, and the number of a
// month's week row (1 to 6; empty without week numbers).
QRectF dayCell(const QRectF &area, QDate date, const Weeks &weeks = {});
QRectF weekdayCell(const QRectF &area, int month, int weekday, const Weeks &weeks = {});
QRectF weekNumberCell(const QRectF &area, int month, int row, const Weeks &weeks);

// The ISO 8601 week of a month's week row (1 to 6): that of the row's Monday,
// which holds six or seven of its days; 0 for a row without a day of the month.
int weekNumberOf(int year, int month, int row, const Weeks &weeks);

// Sets a printer or PDF writer up for the page: A4, landscape, 10 mm margins.
void setUpPage(QPagedPaintDevice &device);

// Writes the page to a PNG file when the name ends in .png (any case), and to a
// PDF file otherwise, through the safe path: the file is replaced only once
// all of it is on the disk, and a failure leaves the old file as it was.
platform::WriteResult save(const QString &fileName, int year, const Style &style, const Paper &paper = {});

// The page of a PDF: unset, the designed one (setUpPage).
struct PdfPage
{
    QPageLayout layout;
    int resolution = 1200;
};

// Writes the page as PDF onto the device; false when painting fails.
bool savePdf(QIODevice &device, int year, const Style &style, const PdfPage &page);

} // namespace yearpage

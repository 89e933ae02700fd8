#include "YearPage.h"

#include "DayColours.h"
#include "Holidays.h"

#include <QBuffer>
#include <QDate>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

namespace yearpage {

namespace {

// The page in its own units.
constexpr int Margin = 30;
constexpr int HeadingHeight = 90;
constexpr int MonthGap = 24;
constexpr int LabelHeight = 40;

QFont fontOf(int pixels, bool bold)
{
    // The grids' family, which the application maps to a Japanese gothic font.
    QFont font(QStringLiteral("標準ゴシック"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

void paintMonth(QPainter &p, const QRect &box, int year, int month, const Style &style, DayColours &colours)
{
    p.setPen(Qt::black);
    p.setFont(fontOf(26, true));
    p.drawText(QRect(box.left(), box.top(), box.width(), LabelHeight), Qt::AlignLeft | Qt::AlignVCenter,
               QString::number(month) + QStringLiteral("月"));

    const int cellWidth = box.width() / 7;
    const int cellHeight = (box.height() - LabelHeight) / 7;
    const auto cell = [&](int col, int row) {
        return QRect(box.left() + col * cellWidth, box.top() + LabelHeight + row * cellHeight, cellWidth, cellHeight);
    };

    p.setFont(fontOf(17, false));
    for (int c = 0; c < 7; ++c)
        p.drawText(cell(c, 0), Qt::AlignCenter, style.weekdayNames.value(c));
    p.setPen(QPen(Qt::gray, 1));
    p.drawLine(cell(0, 0).bottomLeft(), cell(6, 0).bottomRight());

    p.setFont(fontOf(22, false));
    const QDate first(year, month, 1);
    const int offset = first.dayOfWeek() % 7; // Sunday first, as the grids
    for (int day = 1; day <= first.daysInMonth(); ++day) {
        const int index = offset + day - 1;
        QColor colour = Qt::black;
        if (style.colours)
            if (const QColor c = colours.colourOf(QDate(year, month, day)); c.isValid())
                colour = c;
        p.setPen(colour);
        p.drawText(cell(index % 7, 1 + index / 7), Qt::AlignCenter, QString::number(day));
    }
}

} // namespace

QString heading(int year)
{
    const QString era = holidays::eraYear(QDate(year, 1, 1));
    const QString western = QString::number(year) + QStringLiteral("年");
    return era.isEmpty() ? western : western + QStringLiteral(" (") + era + u')';
}

void paint(QPainter &p, int year, const Style &style)
{
    const QRect device = p.viewport();
    const qreal scale = std::min(qreal(device.width()) / PageSize.width(), qreal(device.height()) / PageSize.height());
    p.save();
    p.translate(device.left() + (device.width() - PageSize.width() * scale) / 2,
                device.top() + (device.height() - PageSize.height() * scale) / 2);
    p.scale(scale, scale);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    p.setPen(Qt::black);
    p.setFont(fontOf(44, true));
    p.drawText(QRect(0, Margin, PageSize.width(), HeadingHeight - Margin / 2), Qt::AlignCenter, heading(year));

    DayColours colours;
    const int top = Margin + HeadingHeight;
    const int width = (PageSize.width() - 2 * Margin - 3 * MonthGap) / 4;
    const int height = (PageSize.height() - top - Margin - 2 * MonthGap) / 3;
    for (int month = 1; month <= 12; ++month) {
        const int col = (month - 1) % 4;
        const int row = (month - 1) / 4;
        const QRect box(Margin + col * (width + MonthGap), top + row * (height + MonthGap), width, height);
        paintMonth(p, box, year, month, style, colours);
    }
    p.restore();
}

void setUpPage(QPagedPaintDevice &device)
{
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                     QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
}

platform::WriteResult save(const QString &fileName, int year, const Style &style)
{
    return platform::writeFileSafely(fileName, [&](QIODevice &file) {
        if (fileName.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive)) {
            QImage image(PngSize, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter p(&image);
            paint(p, year, style);
            p.end();
            // Encoded in memory, then written: the PNG writer gives up on a
            // failed write without freeing its rows.
            QBuffer encoded;
            encoded.open(QIODevice::WriteOnly);
            return image.save(&encoded, "PNG") && file.write(encoded.data()) == encoded.data().size();
        }
        return savePdf(file, year, style, {});
    });
}

bool savePdf(QIODevice &file, int year, const Style &style, const PdfPage &page)
{
    QPdfWriter pdf(&file);
    if (page.layout.isValid()) {
        pdf.setPageLayout(page.layout);
        pdf.setResolution(page.resolution);
    } else {
        setUpPage(pdf);
    }
    pdf.setTitle(heading(year));
    pdf.setCreator(QStringLiteral("Tenro"));
    QPainter p;
    if (!p.begin(&pdf))
        return false;
    paint(p, year, style);
    return p.end();
}

} // namespace yearpage

#include "YearPage.h"

#include "Almanac.h"
#include "DayColours.h"
#include "Holidays.h"
#include "Sexagenary.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>

#include <algorithm>

namespace yearpage {

namespace {

// The page in its own units: its shorter side is ShortSide long, its longer
// side as long as the paper makes it.
constexpr qreal ShortSide = 990;
constexpr qreal HeadingHeight = 78;
constexpr qreal ColumnGap = 36;
constexpr qreal RowGap = 20;
// Within a month, from the top: its label, the weekday names, six weeks and
// the lines naming its holidays.
constexpr qreal LabelHeight = 32;
constexpr qreal WeekdayHeight = 22;
constexpr int NameLines = 3;
constexpr qreal NameSize = 13;
constexpr qreal SmallestNameSize = 9;
constexpr qreal NamesGap = 4;
constexpr int WeekRows = 6;
// The week numbers' column, as a share of a month's width, and their type.
constexpr qreal WeekColumnShare = 0.075;
constexpr qreal WeekNumberSize = 12;
const QColor WeekNumberInk{96, 96, 96};

// Plain black: a printer puts it down in black toner alone, sharp.
const QColor Ink{Qt::black};
const QColor Rule{170, 170, 170};
const QColor Separator{120, 120, 120};

bool isPng(const QString &fileName)
{
    return fileName.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive);
}

QFont fontOf(qreal pixels, bool bold)
{
    // The grids' family, which the application maps to a Japanese gothic font.
    QFont font(QStringLiteral("標準ゴシック"));
    font.setPixelSize(qRound(pixels));
    font.setBold(bold);
    return font;
}

// A colour of the screen's as a pale fill behind a number.
QColor tint(const QColor &colour)
{
    constexpr qreal Strength = 0.2;
    const auto mix = [](int c) { return qRound(255 - (255 - c) * Strength); };
    return QColor(mix(colour.red()), mix(colour.green()), mix(colour.blue()));
}

// Where everything goes on a page painted over an area.
class Layout
{
public:
    explicit Layout(const QRectF &area, const Weeks &weeks = {})
        : m_weeks(weeks)
        , m_origin(area.topLeft())
        , m_scale(std::min(area.width(), area.height()) / ShortSide)
        , m_page(area.size() / m_scale)
        , m_columns(area.width() >= area.height() ? 4 : 3)
    {
    }

    QPointF origin() const { return m_origin; }
    qreal scale() const { return m_scale; }
    QSizeF page() const { return m_page; }

    QRectF month(int month) const
    {
        const int rows = 12 / m_columns;
        const qreal width = (m_page.width() - (m_columns - 1) * ColumnGap) / m_columns;
        const qreal height = (m_page.height() - HeadingHeight - (rows - 1) * RowGap) / rows;
        const int column = (month - 1) % m_columns;
        const int row = (month - 1) / m_columns;
        return {column * (width + ColumnGap), HeadingHeight + row * (height + RowGap), width, height};
    }

    static qreal namesHeight() { return NamesGap + NameLines * NameSize * 1.25; }

    const Weeks &weeks() const { return m_weeks; }

    // Row 0 holds the weekday names, rows 1 to 6 the weeks; column -1 is the
    // week numbers', where there are any.
    QRectF cell(int month, int column, int row) const
    {
        const QRectF box = this->month(month);
        const qreal numbers = m_weeks.numbers ? box.width() * WeekColumnShare : 0;
        const qreal width = (box.width() - numbers) / 7;
        const qreal weekHeight = (box.height() - LabelHeight - WeekdayHeight - namesHeight()) / WeekRows;
        const qreal top = box.top() + LabelHeight;
        const qreal left = column < 0 ? box.left() : box.left() + numbers + column * width;
        const qreal cellWidth = column < 0 ? numbers : width;
        if (row == 0)
            return {left, top, cellWidth, WeekdayHeight};
        return {left, top + WeekdayHeight + (row - 1) * weekHeight, cellWidth, weekHeight};
    }

    // The column of a weekday, 0 Sunday to 6 Saturday.
    int column(int weekday) const { return (weekday - m_weeks.startOfWeek + 7) % 7; }

    QRectF dayCell(QDate date) const
    {
        const int index = column(QDate(date.year(), date.month(), 1).dayOfWeek() % 7) + date.day() - 1;
        return cell(date.month(), index % 7, 1 + index / 7);
    }

    // Right under the month's last week; a month of six weeks leaves just room.
    QRectF names(int year, int month) const
    {
        const QDate first(year, month, 1);
        const QRectF lastWeek = dayCell(first.addDays(first.daysInMonth() - 1));
        const QRectF box = this->month(month);
        return {box.left(), lastWeek.bottom() + NamesGap, box.width(), namesHeight() - NamesGap};
    }

    QRectF toArea(const QRectF &rect) const
    {
        return {m_origin + rect.topLeft() * m_scale, rect.size() * m_scale};
    }

private:
    Weeks m_weeks;
    QPointF m_origin;
    qreal m_scale;
    QSizeF m_page;
    int m_columns;
};

// One name under a month: 「12 成人の日」.
struct Entry
{
    QString text;
    QColor colour;
};

// A name as one line of the page: each line break (CR LF as one) or tab is a
// space, and the spaces it starts with stay, as the window shows them.
QString pageName(const QString &name)
{
    QString line = name;
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (QChar &c : line)
        if (c == u'\n' || c == u'\r' || c == u'\t' || c == u'\v' || c == u'\f' || c == QChar(0x85)
            || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    return line;
}

QList<Entry> entriesOf(int year, int month, const QList<holidays::Holiday> &holidays, const Style &style)
{
    QList<Entry> entries;
    for (const holidays::Holiday &holiday : holidays)
        if (holiday.date.month() == month)
            entries.append({QString::number(holiday.date.day()) + u' ' + holiday.name
                                + (holiday.predicted ? QStringLiteral("(予測)") : QString()),
                            DayColours::Holiday});
    // The own days after the holidays, in date order: where the lines run
    // out, they are the names left out.
    QList<NamedDay> own;
    for (const NamedDay &day : style.ownDays)
        if (day.date.year() == year && day.date.month() == month)
            own.append(day);
    std::stable_sort(own.begin(), own.end(), [](const NamedDay &a, const NamedDay &b) { return a.date < b.date; });
    for (const NamedDay &day : std::as_const(own))
        entries.append({QString::number(day.date.day()) + u' ' + pageName(day.name), OwnDayColour});
    // The almanac's names last: they give way first.
    if (style.almanac) {
        for (const almanac::Event &event : almanac::eventsOf(year)) {
            if (event.date.month() == month
                && (event.kind == almanac::Kind::SolarTerm || event.kind == almanac::Kind::SeasonalDay))
                entries.append({QString::number(event.date.day()) + u' ' + event.name, Ink});
        }
    }
    return entries;
}

// The names in lines that fit the width, broken between names only; the
// type gets smaller until they fit the lines there are, and what still does
// not fit is left out, an ellipsis saying so.
void paintNames(QPainter &p, const QRectF &box, const QList<Entry> &entries)
{
    if (entries.isEmpty())
        return;
    const QString separator = QStringLiteral("・");
    QList<QList<qsizetype>> lines;
    QFont font;
    for (qreal size = NameSize; size >= SmallestNameSize; --size) {
        font = fontOf(size, false);
        const QFontMetricsF metrics(font);
        lines = {QList<qsizetype>()};
        qreal x = 0;
        for (qsizetype i = 0; i < entries.size(); ++i) {
            const qreal width = metrics.horizontalAdvance(entries.at(i).text);
            const qreal before = lines.last().isEmpty() ? 0 : metrics.horizontalAdvance(separator);
            if (!lines.last().isEmpty() && x + before + width > box.width()) {
                lines.append(QList<qsizetype>());
                x = 0;
            } else {
                x += before;
            }
            lines.last().append(i);
            x += width;
        }
        if (lines.size() <= NameLines)
            break;
    }
    const QFontMetricsF metrics(font);
    const QString ellipsis = QStringLiteral("…");
    const bool cut = lines.size() > NameLines;
    if (cut) {
        // The last line gives up names until the ellipsis fits after them.
        lines.resize(NameLines);
        QList<qsizetype> &last = lines.last();
        const auto width = [&] {
            qreal sum = metrics.horizontalAdvance(ellipsis);
            for (const qsizetype i : last)
                sum += metrics.horizontalAdvance(entries.at(i).text) + metrics.horizontalAdvance(separator);
            return sum;
        };
        while (last.size() > 1 && width() > box.width())
            last.removeLast();
    }

    p.save();
    p.setClipRect(box);
    p.setFont(font);
    const qreal lineHeight = box.height() / NameLines;
    for (qsizetype line = 0; line < lines.size(); ++line) {
        qreal x = box.left();
        const qreal baseline = box.top() + line * lineHeight + (lineHeight + metrics.ascent() - metrics.descent()) / 2;
        for (const qsizetype i : lines.at(line)) {
            if (x > box.left()) {
                p.setPen(Separator);
                p.drawText(QPointF(x, baseline), separator);
                x += metrics.horizontalAdvance(separator);
            }
            p.setPen(entries.at(i).colour);
            p.drawText(QPointF(x, baseline), entries.at(i).text);
            x += metrics.horizontalAdvance(entries.at(i).text);
        }
        if (cut && line == lines.size() - 1) {
            p.setPen(Separator);
            p.drawText(QPointF(x + metrics.horizontalAdvance(separator), baseline), ellipsis);
        }
    }
    p.restore();
}

// A day's number, marked as the screen colours it: Sundays and holidays on a
// pale disc, Saturdays in a ring; in grey the two shapes still tell them apart.
void paintDay(QPainter &p, const QRectF &cell, int day, const QColor &colour, bool own)
{
    const qreal radius = std::min(cell.width(), cell.height()) * 0.47;
    const QPointF centre = cell.center();
    if (colour == DayColours::Holiday) {
        p.setPen(Qt::NoPen);
        p.setBrush(tint(colour));
        p.drawEllipse(centre, radius, radius);
    } else if (colour == DayColours::Saturday) {
        p.setPen(QPen(colour, 1.4));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(centre, radius - 0.7, radius - 0.7);
    }
    if (own) {
        // A folded corner, the own days' colour.
        const qreal size = cell.height() * 0.36;
        QPainterPath corner;
        corner.moveTo(cell.topRight());
        corner.lineTo(cell.topRight() + QPointF(-size, 0));
        corner.lineTo(cell.topRight() + QPointF(0, size));
        corner.closeSubpath();
        p.fillPath(corner, OwnDayColour);
    }
    p.setPen(colour.isValid() ? colour : Ink);
    p.drawText(cell, Qt::AlignCenter, QString::number(day));
}

void paintMonth(QPainter &p, const Layout &layout, int year, int month, const Style &style,
                DayColours &colours, const QList<holidays::Holiday> &holidays)
{
    const QRectF box = layout.month(month);
    p.setPen(Ink);
    p.setFont(fontOf(28, true));
    p.drawText(QRectF(box.left() + 4, box.top(), box.width(), LabelHeight), Qt::AlignLeft | Qt::AlignVCenter,
               QString::number(month) + QStringLiteral("月"));

    p.setFont(fontOf(15, false));
    for (int weekday = 0; weekday < 7; ++weekday) {
        p.setPen(weekday == 0 ? DayColours::Holiday : weekday == 6 ? DayColours::Saturday : Ink);
        p.drawText(layout.cell(month, layout.column(weekday), 0), Qt::AlignCenter, style.weekdayNames.value(weekday));
    }
    const QRectF header = layout.cell(month, 0, 0).united(layout.cell(month, 6, 0));
    p.setPen(QPen(Rule, 0.8));
    p.drawLine(header.bottomLeft(), header.bottomRight());

    if (layout.weeks().numbers) {
        // Small grey numbers against the rows, right-aligned toward the days,
        // under a 週 standing over them.
        p.setFont(fontOf(WeekNumberSize, false));
        p.setPen(WeekNumberInk);
        const auto numberBox = [&](int row) {
            const QRectF cell = layout.cell(month, -1, row);
            return cell.adjusted(0, 0, -cell.width() * 0.2, 0);
        };
        p.drawText(numberBox(0), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("週"));
        for (int row = 1; row <= WeekRows; ++row)
            if (const int week = weekNumberOf(year, month, row, layout.weeks()))
                p.drawText(numberBox(row), Qt::AlignRight | Qt::AlignVCenter, QString::number(week));
    }

    p.setFont(fontOf(17, false));
    const QDate first(year, month, 1);
    for (int day = 1; day <= first.daysInMonth(); ++day) {
        const QDate date(year, month, day);
        const bool own = std::any_of(style.ownDays.cbegin(), style.ownDays.cend(),
                                     [&](const NamedDay &d) { return d.date == date; });
        if (!style.almanac) {
            paintDay(p, layout.dayCell(date), day, colours.colourOf(date), own);
            continue;
        }
        // The number in the upper part of its cell, the 六曜 small below it.
        const QRectF cell = layout.dayCell(date);
        const qreal below = cell.height() * 0.3;
        paintDay(p, cell.adjusted(0, 0, 0, -below), day, colours.colourOf(date), own);
        if (const std::optional<lunisolar::LunarDate> lunar = lunisolar::lunarDateOf(date)) {
            p.save();
            p.setFont(fontOf(7, false));
            p.setPen(Separator);
            p.drawText(QRectF(cell.left(), cell.bottom() - below - 1, cell.width(), below + 1), Qt::AlignCenter,
                       lunisolar::rokuyoOf(*lunar));
            p.restore();
        }
    }
    paintNames(p, layout.names(year, month), entriesOf(year, month, holidays, style));
}

} // namespace

std::optional<QPageSize::PageSizeId> paperNamed(const QString &name)
{
    static const std::pair<const char *, QPageSize::PageSizeId> Papers[] = {
        {"A4", QPageSize::A4}, {"A3", QPageSize::A3}, {"B4", QPageSize::JisB4},
        {"B5", QPageSize::JisB5}, {"Letter", QPageSize::Letter},
    };
    for (const auto &[paperName, size] : Papers)
        if (name.compare(QLatin1StringView(paperName), Qt::CaseInsensitive) == 0)
            return size;
    return std::nullopt;
}

bool isPageFile(const QString &fileName)
{
    return isPng(fileName) || fileName.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive);
}

QPageLayout pageLayout(const Paper &paper)
{
    return QPageLayout(QPageSize(paper.size), paper.orientation, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
}

QSize pngSize(const Paper &paper)
{
    // From the paper's millimetres: its size in points is rounded to whole ones.
    const QSizeF size = pageLayout(paper).fullRect(QPageLayout::Millimeter).size() * PngDotsPerInch / 25.4;
    return QSize(qRound(size.width()), qRound(size.height()));
}

QString heading(int year)
{
    // The era of the year's first day and of its last: two where it changed.
    const QString first = holidays::eraYear(QDate(year, 1, 1));
    const QString last = holidays::eraYear(QDate(year, 12, 31));
    const QString eras = first == last || first.isEmpty() ? last : first + u'・' + last;
    QString text = QString::number(year) + u'年';
    if (!eras.isEmpty())
        text += QStringLiteral(" (") + eras + u')';
    return text + u' ' + sexagenary::yearName(year);
}

void paint(QPainter &p, const QRectF &area, int year, const Style &style)
{
    const Layout layout(area, style.weeks);
    p.save();
    p.translate(layout.origin());
    p.scale(layout.scale(), layout.scale());
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    p.setPen(Ink);
    p.setFont(fontOf(42, true));
    p.drawText(QRectF(0, 0, layout.page().width(), HeadingHeight - 24), Qt::AlignCenter, heading(year));

    DayColours colours;
    const QList<holidays::Holiday> holidays = holidays::holidaysOf(year);
    for (int month = 1; month <= 12; ++month)
        paintMonth(p, layout, year, month, style, colours, holidays);
    p.restore();
}

void paint(QPainter &p, int year, const Style &style)
{
    paint(p, QRectF(p.viewport()), year, style);
}

QRectF dayCell(const QRectF &area, QDate date, const Weeks &weeks)
{
    const Layout layout(area, weeks);
    return layout.toArea(layout.dayCell(date));
}

QRectF weekdayCell(const QRectF &area, int month, int weekday, const Weeks &weeks)
{
    const Layout layout(area, weeks);
    return layout.toArea(layout.cell(month, layout.column(weekday), 0));
}

QRectF weekNumberCell(const QRectF &area, int month, int row, const Weeks &weeks)
{
    if (!weeks.numbers)
        return {};
    const Layout layout(area, weeks);
    return layout.toArea(layout.cell(month, -1, row));
}

int weekNumberOf(int year, int month, int row, const Weeks &weeks)
{
    const QDate first(year, month, 1);
    // The index of the 1st in the month's rows, and of the row's first day.
    const int firstIndex = (first.dayOfWeek() % 7 - weeks.startOfWeek + 7) % 7;
    const int rowStart = 7 * (row - 1) - firstIndex;
    if (row < 1 || row > WeekRows || rowStart + 6 < 0 || rowStart >= first.daysInMonth())
        return 0;
    const int monday = (1 - weeks.startOfWeek + 7) % 7;
    return first.addDays(rowStart + monday).weekNumber();
}

void setUpPage(QPagedPaintDevice &device)
{
    device.setPageLayout(pageLayout({}));
}

platform::WriteResult save(const QString &fileName, int year, const Style &style, const Paper &paper)
{
    return platform::writeFileSafely(fileName, [&](QIODevice &file) {
        if (isPng(fileName)) {
            const QPageLayout layout = pageLayout(paper);
            QImage image(pngSize(paper), QImage::Format_RGB32);
            const int dotsPerMetre = qRound(PngDotsPerInch / 0.0254);
            image.setDotsPerMeterX(dotsPerMetre);
            image.setDotsPerMeterY(dotsPerMetre);
            image.fill(Qt::white);
            QPainter p(&image);
            const qreal margin = layout.margins(QPageLayout::Millimeter).left() * PngDotsPerInch / 25.4;
            paint(p, QRectF(image.rect()).adjusted(margin, margin, -margin, -margin), year, style);
            p.end();
            // Encoded in memory, then written: the PNG writer gives up on a
            // failed write without freeing its rows.
            QBuffer encoded;
            encoded.open(QIODevice::WriteOnly);
            return image.save(&encoded, "PNG") && file.write(encoded.data()) == encoded.data().size();
        }
        return savePdf(file, year, style, {pageLayout(paper), 1200});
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

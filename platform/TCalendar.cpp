/*
 * Draws a month as a grid, holds one date in it and reports a date that is set or picked through
 * OnChange and accessibility events. From m_date, updateCalendar derives the offset of the first
 * week row and the selected cell; dayAt turns a cell back into a day, which painting, tooltips and
 * input rely on. The date setters go through changeDate, whereas mouse and keys first move only
 * the cell with selectCell and then hand its day to setDay. Sizes are worked out afresh from the
 * widget's rectangle, so painting and hit testing agree.
 */
#include "TCalendar.h"

#include "Announce.h"
#include "Error.h"
#include "ErrorBox.h"

#include <QAccessible>
#include <QEvent>
#include <QHash>
#include <QFontInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <qdrawutil.h>

#include <algorithm>
#include <array>

namespace platform {

// An empty clock falls back to the system's date, so today() can call m_clock unchecked. The date
// is set directly rather than through changeDate, so nothing is emitted and m_useCurrentDate stays
// true.
TCalendar::TCalendar(QWidget *parent, Clock clock)
    : QWidget(parent)
    , m_clock(clock ? std::move(clock) : Clock([] { return QDate::currentDate(); }))
    , m_weekdayNames(weekdayNames(locale()))
    , m_narrowWeekdayNames(weekdayNames(locale(), QLocale::NarrowFormat))
{
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background, so paintEvent has to cover the whole widget: base colour
    // inside, panel around it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_date = today();
    m_useCurrentDate = true;
    updateCalendar();
}

// Index 0 is Sunday, the numbering m_startOfWeek uses too. The fallback fills gaps, so there are
// seven names and none is empty.
QStringList TCalendar::weekdayNames(const QLocale &locale, QLocale::FormatType format)
{
    static const char *const english[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    QStringList names;
    for (int weekday = 0; weekday < 7; ++weekday) {
        // QLocale counts Monday = 1 to Sunday = 7. Its narrow names within a
        // date are numbers in the C locale; standing alone they are letters.
        const int day = weekday == 0 ? 7 : weekday;
        const QString name = format == QLocale::NarrowFormat ? locale.standaloneDayName(day, format)
                                                             : locale.dayName(day, format);
        const QString fallback = QString::fromLatin1(english[weekday]);
        names << (name.isEmpty() ? (format == QLocale::NarrowFormat ? fallback.left(1) : fallback) : name);
    }
    return names;
}

QStringList TCalendar::shownWeekdayNames() const
{
    return headerNames(font().key());
}

// One name too wide switches all seven, so the two forms never mix. fontKey must be the key of
// this grid's font, as laidOut measures with font(). The result refers to a member that
// changeEvent replaces, so it is not for keeping.
const QStringList &TCalendar::headerNames(const QString &fontKey) const
{
    const int width = colWidth();
    const bool fit = std::all_of(m_weekdayNames.cbegin(), m_weekdayNames.cend(), [&](const QString &name) {
        return laidOut(fontKey, name).width <= width;
    });
    return fit ? m_weekdayNames : m_narrowWeekdayNames;
}

// Month and day are kept, so going from 29 February 2024 to 2023 gives no date and changeDate
// throws, as it does for a year above 9999.
void TCalendar::setYear(int value)
{
    if (value < 1 || value == year())
        return;
    changeDate(value, month(), day());
}

void TCalendar::setMonth(int value)
{
    if (value < 1 || value > 12 || value == month())
        return;
    changeDate(year(), value, day());
}

// The 0 that dayAt gives for a blank cell is ignored here, so the input handlers can pass its
// result on unchecked.
void TCalendar::setDay(int value)
{
    if (value < 1 || value > m_date.daysInMonth() || value == day())
        return;
    changeDate(year(), month(), value);
}

void TCalendar::setDate(QDate date)
{
    if (date != m_date)
        changeDate(date.year(), date.month(), date.day());
}

// The date setters and the user's input meet here. The check comes before any member is written,
// so a throw leaves the grid as it was. OnChange comes last, when the date and its cell already
// agree.
void TCalendar::changeDate(int year, int month, int day)
{
    // QDate reaches far beyond the years 1 to 9999 that a date may hold.
    const QDate date(year, month, day);
    if (!date.isValid() || year > 9999)
        throw Error(QStringLiteral("日付に変換できない値が渡されました"));
    const bool otherMonth = date.year() != m_date.year() || date.month() != m_date.month();
    m_date = date;
    m_useCurrentDate = false;
    updateCalendar();
    announceChange(otherMonth);
    emit OnChange();
}

// 0 is Sunday, 6 is Saturday. The date stays and only its column changes, so OnChange is not
// emitted.
void TCalendar::setStartOfWeek(int value)
{
    if (value < 0 || value > 6 || value == m_startOfWeek)
        return;
    m_startOfWeek = value;
    updateCalendar();
    announceChange(true);
}

// Turning it on takes the clock's date at that moment, without OnChange; turning it off keeps the
// date.
void TCalendar::setUseCurrentDate(bool value)
{
    if (value == m_useCurrentDate)
        return;
    m_useCurrentDate = value;
    if (value) {
        m_date = today();
        updateCalendar();
        announceChange(true);
    }
}

void TCalendar::setGridLineWidth(int value)
{
    if (value < 0 || value == m_gridLineWidth)
        return;
    m_gridLineWidth = value;
    update();
}

void TCalendar::setWeekNumbers(bool on)
{
    if (on == m_weekNumbers)
        return;
    m_weekNumbers = on;
    update();
    // Every cell moved, and the rows' headers came or went.
    QAccessibleTableModelChangeEvent change(this, QAccessibleTableModelChangeEvent::ModelReset);
    platform::announce(&change);
}

int TCalendar::weekNumber(int row) const
{
    if (row < 1 || row >= RowCount)
        return 0;
    bool shown = false;
    for (int c = 0; c < ColCount; ++c)
        shown = shown || dayAt(c, row) != 0;
    if (!shown)
        return 0;
    // The Monday's column, counting from the first weekday shown; its date
    // may lie in the month before or after.
    const int monday = (1 - m_startOfWeek + 7) % 7;
    // n is the Monday's day number and may be below 1. With Sunday first and the 1st on a
    // Thursday, the offset is -3 and Monday is column 1, so row 1 gives n = -2, three days before
    // the 1st.
    const int n = m_firstDayOffset + monday + 7 * (row - 1);
    return QDate(year(), month(), 1).addDays(n - 1).weekNumber();
}

// Has to run after each change of m_date or m_startOfWeek, as dayAt and the selection rest on its
// results. With Sunday first and the 1st on a Thursday, weekday and a are 5 and the offset is -3.
// The 1st then has index 4, column 4 of row 1, and the 31st index 34, column 6 of row 5.
void TCalendar::updateCalendar()
{
    // QDate counts Monday = 1 to Sunday = 7; here Sunday = 1 to Saturday = 7.
    const int weekday = QDate(year(), month(), 1).dayOfWeek() % 7 + 1;
    const int a = (weekday - m_startOfWeek + 7) % 7;
    // The offset is the day number that column 0 of week row 1 stands for. When a is 0 the 1st
    // belongs in column 6; 2 - 0 would begin the grid at day 2 and lose it, hence -5.
    m_firstDayOffset = a == 0 ? -5 : 2 - a;
    const int index = day() - m_firstDayOffset;
    m_col = index % 7;
    m_row = index / 7 + 1;
    update();
}

// 0 stands for no day: the header, blank cells and places outside the grid, so callers need no
// range check of their own.
int TCalendar::dayAt(int col, int row) const
{
    if (col < 0 || col >= ColCount || row < 1 || row >= RowCount)
        return 0;
    const int n = m_firstDayOffset + col + 7 * (row - 1);
    return n >= 1 && n <= m_date.daysInMonth() ? n : 0;
}

QString TCalendar::CellText(int col, int row) const
{
    if (col < 0 || col >= ColCount || row < 0 || row >= RowCount)
        return {};
    if (row == 0)
        return m_weekdayNames.at((col + m_startOfWeek) % 7);
    const int n = dayAt(col, row);
    return n ? QString::number(n) : QString();
}

QDate TCalendar::dateAt(int col, int row) const
{
    const int n = dayAt(col, row);
    return n ? QDate(year(), month(), n) : QDate();
}

// The function is asked at each paint, so changed answers show only at the next repaint. An empty
// function turns the colours off.
void TCalendar::setDayColour(DayColour colour)
{
    m_dayColour = std::move(colour);
    update();
}

void TCalendar::setDayMark(DayMark mark)
{
    m_dayMark = std::move(mark);
    update();
}

void TCalendar::setDayDescription(DayDescription description)
{
    m_dayDescription = std::move(description);
}

QString TCalendar::dayDescription(QDate date) const
{
    return m_dayDescription && date.isValid() ? m_dayDescription(date) : QString();
}

void TCalendar::setMarkedDate(QDate date)
{
    if (date == m_markedDate)
        return;
    m_markedDate = date;
    update();
}

QRect TCalendar::clientRect() const
{
    return rect().adjusted(BorderWidth, BorderWidth, -BorderWidth, -BorderWidth);
}

// At a width of 145 the inside is 141; with lines of 1, (141 - 6) / 7 gives 19 and 2 pixels stay
// over at the right. With week numbers, (141 - 6 - 14) / 7 gives 17.
int TCalendar::colWidth() const
{
    const int weeks = m_weekNumbers ? MinWeekColumnWidth + m_gridLineWidth : 0;
    return std::max(0, (clientRect().width() - 6 * m_gridLineWidth - weeks) / 7);
}

// Takes up the remainder of colWidth's division, so the days end flush with the right edge: at a
// width of 145, 141 - 7 - 119 = 15.
int TCalendar::weekColumnWidth() const
{
    if (!m_weekNumbers)
        return 0;
    return std::max(0, clientRect().width() - 7 * m_gridLineWidth - 7 * colWidth());
}

int TCalendar::daysLeft() const
{
    return clientRect().left() + (m_weekNumbers ? weekColumnWidth() + m_gridLineWidth : 0);
}

QRect TCalendar::weekNumberRect(int row) const
{
    if (!m_weekNumbers || row < 0 || row >= RowCount)
        return {};
    return QRect(clientRect().left(), clientRect().top() + row * (rowHeight() + m_gridLineWidth),
                 weekColumnWidth(), rowHeight());
}

int TCalendar::rowHeight() const
{
    return std::max(0, (clientRect().height() - 6 * m_gridLineWidth) / 7);
}

QRect TCalendar::cellRect(int col, int row) const
{
    const QPoint origin(daysLeft(), clientRect().top());
    return QRect(origin.x() + col * (colWidth() + m_gridLineWidth),
                 origin.y() + row * (rowHeight() + m_gridLineWidth), colWidth(), rowHeight());
}

std::optional<QPoint> TCalendar::cellAt(QPoint pos) const
{
    // A cell owns the grid line to its right and below it.
    const QPoint p = pos - QPoint(daysLeft(), clientRect().top());
    const int w = colWidth() + m_gridLineWidth;
    const int h = rowHeight() + m_gridLineWidth;
    // Negative offsets are refused before the division, since -3 / 20 is 0 and a point in the week
    // column would hit column 0. In a tiny grid without lines w or h can be 0.
    if (p.x() < 0 || p.y() < 0 || w == 0 || h == 0 || !clientRect().contains(pos))
        return std::nullopt;
    const QPoint cell(p.x() / w, p.y() / h);
    if (cell.x() >= ColCount || cell.y() >= RowCount)
        return std::nullopt;
    return cell;
}

// Moves the cell but leaves m_date alone, so col() and day() may disagree until setDay runs.
// m_readOnly is checked only here: it stops the user, not the setters.
bool TCalendar::selectCell(int col, int row)
{
    if (m_readOnly || !dayAt(col, row))
        return false;
    if (col != m_col || row != m_row) {
        m_col = col;
        m_row = row;
        update();
        announceChange(false);
    }
    return true;
}

// Tells assistive technology what changed: the cells' texts after a change of
// month, year or first weekday, and a selection that moved to another cell.
void TCalendar::announceChange(bool textsChanged)
{
    if (textsChanged) {
        QAccessibleTableModelChangeEvent change(this, QAccessibleTableModelChangeEvent::DataChanged);
        change.setFirstRow(0);
        change.setLastRow(RowCount - 2);
        change.setFirstColumn(0);
        change.setLastColumn(ColCount - 1);
        platform::announce(&change);
    }
    // The header's cells count too, so column 0 of row 1 is 7. m_announcedCell prevents a second
    // announcement when setDay follows selectCell onto the same cell.
    const int cell = m_row * ColCount + m_col;
    if (cell == m_announcedCell && !textsChanged)
        return;
    m_announcedCell = cell;
    QAccessibleEvent selection(this, QAccessible::Selection);
    selection.setChild(cell);
    platform::announce(&selection);
    if (hasFocus()) {
        QAccessibleEvent focus(this, QAccessible::Focus);
        focus.setChild(cell);
        platform::announce(&focus);
    }
}

void TCalendar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPalette &pal = palette();
    const QRect client = clientRect();
    p.fillRect(client, pal.color(QPalette::Active, QPalette::Base));
    qDrawWinPanel(&p, rect(), pal, true);

    p.setClipRect(client);
    // Each day's mark is asked once. Marked days next to each other in a week
    // are filled at once, under the grid lines, as a fill costs far more than
    // asking; the selected day is drawn on its own.
    std::array<QColor, ColCount * RowCount> marks{};
    if (m_dayMark) {
        for (int r = 1; r < RowCount; ++r) {
            for (int c = 0; c < ColCount; ++c)
                if (const QDate date = dateAt(c, r); date.isValid())
                    marks[r * ColCount + c] = m_dayMark(date);
            // The selected cell counts as unmarked here and so splits a run: columns 1 to 5 marked
            // alike with column 3 selected give two fills, 1 to 2 and 4 to 5.
            const auto unselectedMark = [&](int c) {
                return r == m_row && c == m_col ? QColor() : marks[r * ColCount + c];
            };
            for (int c = 0; c < ColCount; ++c) {
                const QColor mark = unselectedMark(c);
                if (!mark.isValid())
                    continue;
                int end = c;
                while (end + 1 < ColCount && unselectedMark(end + 1) == mark)
                    ++end;
                p.fillRect(cellRect(c, r).united(cellRect(end, r)), mark);
                c = end;
            }
        }
    }
    const int lw = m_gridLineWidth;
    // QRect's right() and bottom() are the last pixels inside, hence the + 1 in the sizes below.
    // The lines end with the last row and column, not at the border.
    const QRect last = cellRect(ColCount - 1, RowCount - 1);
    if (lw > 0) {
        const QColor line = pal.color(QPalette::Active, QPalette::Mid);
        for (int c = 0; c < ColCount; ++c) {
            const QRect cell = cellRect(c, 0);
            p.fillRect(QRect(cell.right() + 1, client.top(), lw, last.bottom() + lw - client.top() + 1), line);
        }
        for (int r = 0; r < RowCount; ++r) {
            const QRect cell = cellRect(0, r);
            p.fillRect(QRect(client.left(), cell.bottom() + 1, last.right() + lw - client.left() + 1, lw), line);
        }
        if (m_weekNumbers)
            p.fillRect(QRect(daysLeft() - lw, client.top(), lw, last.bottom() + lw - client.top() + 1), line);
    }
    if (m_weekNumbers)
        paintWeekNumbers(p);

    p.setFont(font());
    const QFontMetrics metrics(font());
    const QString fontKey = font().key();
    const QStringList &header = headerNames(fontKey);
    for (int r = 0; r < RowCount; ++r) {
        for (int c = 0; c < ColCount; ++c) {
            const QRect cell = cellRect(c, r);
            if (cell.isEmpty())
                continue;
            const bool selected = c == m_col && r == m_row;
            QColor text = pal.color(QPalette::Active, QPalette::Text);
            const QDate date = r > 0 ? dateAt(c, r) : QDate();
            const QColor &mark = marks[r * ColCount + c];
            if (r == 0) {
                qDrawShadePanel(&p, cell, pal, false, 1, &pal.brush(QPalette::Active, QPalette::Button));
            } else if (selected) {
                // A marked day selected: the mark's colour frames the highlight.
                p.fillRect(cell, mark.isValid() ? mark : pal.color(QPalette::Active, QPalette::Highlight));
                if (mark.isValid())
                    p.fillRect(cell.adjusted(1, 1, -1, -1), pal.color(QPalette::Active, QPalette::Highlight));
                text = pal.color(QPalette::Active, QPalette::HighlightedText);
            }
            if (!selected && m_dayColour && date.isValid())
                if (const QColor colour = m_dayColour(date); colour.isValid())
                    text = colour;

            // CellText would give the abbreviated name even where the header shows the narrow
            // ones.
            const QString s = r == 0 ? header.at((c + m_startOfWeek) % 7) : CellText(c, r);
            if (!s.isEmpty()) {
                const LaidOutText &t = laidOut(fontKey, s);
                p.save();
                // setClipRect replaces the clip set earlier, so the client area has to be
                // intersected in again. A text too wide is cut at its cell.
                p.setClipRect(cell.intersected(client));
                p.setPen(text);
                const int x = cell.left() + (cell.width() - t.width) / 2;
                const int y = cell.top() + (cell.height() - metrics.height()) / 2;
                p.drawStaticText(x, y, t.text);
                p.restore();
            }

            if (m_markedDate.isValid() && r > 0 && dateAt(c, r) == m_markedDate) {
                // Drawn before the focus rectangle, which stays visible on it.
                p.save();
                const QRect outer = cell.adjusted(-1, -1, 1, 1);
                const QRect inner = outer.adjusted(MarkWidth, MarkWidth, -MarkWidth, -MarkWidth);
                // Clipping to the ring leaves the number untouched: with lines of 1, one pixel of
                // the frame falls on the line and one on the cell's edge.
                p.setClipRegion(QRegion(outer).subtracted(QRegion(inner)));
                p.fillRect(outer, MarkColour);
                p.restore();
            }

            if (selected && hasFocus()) {
                QPen pen(pal.color(QPalette::Active, QPalette::HighlightedText), 1, Qt::DotLine);
                p.setPen(pen);
                p.setBrush(Qt::NoBrush);
                p.drawRect(cell.adjusted(0, 0, -1, -1));
            }
        }
    }
}

void TCalendar::paintWeekNumbers(QPainter &p) const
{
    // A fixed column, raised as the header is, in smaller plain type so
    // that the day numbers stay the eye's first stop.
    const QPalette &pal = palette();
    QFont small = font();
    // QFontInfo gives pixels even for a font set in points, where QFont's own pixelSize() is -1.
    // 12 pixels become 8; 1 would become 0, which is no valid size.
    small.setPixelSize(std::max(1, QFontInfo(font()).pixelSize() * 2 / 3));
    small.setBold(false);
    p.save();
    p.setFont(small);
    p.setPen(pal.color(QPalette::Active, QPalette::ButtonText));
    for (int r = 0; r < RowCount; ++r) {
        const QRect cell = weekNumberRect(r);
        if (cell.isEmpty())
            continue;
        qDrawShadePanel(&p, cell, pal, false, 1, &pal.brush(QPalette::Active, QPalette::Button));
        const int week = weekNumber(r);
        const QString text = r == 0 ? QStringLiteral("週") : week ? QString::number(week) : QString();
        if (!text.isEmpty())
            p.drawText(cell, Qt::AlignCenter, text);
    }
    p.restore();
}

// The cache is shared by the grids and drops no entry. Use the returned reference before the next
// call, as an insertion may move the entries.
const TCalendar::LaidOutText &TCalendar::laidOut(const QString &fontKey, const QString &text) const
{
    // Keyed by font and text, so a change of either finds its own entry.
    static QHash<QString, LaidOutText> cache;
    const QString key = fontKey + u'\n' + text;
    auto it = cache.constFind(key);
    if (it == cache.constEnd()) {
        QStaticText laid(text);
        laid.setTextFormat(Qt::PlainText);
        laid.prepare(QTransform(), font());
        it = cache.insert(key, {QFontMetrics(font()).horizontalAdvance(text), laid});
    }
    return *it;
}

// Exceptions from the description function are shown here, as none may pass through Qt's event
// delivery.
bool TCalendar::event(QEvent *event)
{
    if (event->type() != QEvent::ToolTip || !m_dayDescription)
        return QWidget::event(event);
    // Each day cell has its own tooltip; header and blank cells have none.
    try {
        const auto *help = static_cast<QHelpEvent *>(event);
        const std::optional<QPoint> cell = cellAt(help->pos());
        const QString text = cell ? dayDescription(dateAt(cell->x(), cell->y())) : QString();
        if (text.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), text, this, cellRect(cell->x(), cell->y()));
        }
    } catch (...) {
        showCurrentException();
    }
    return true;
}

// The names are copies taken from the locale, so they must be read again; the choice between the
// two forms is made at painting.
void TCalendar::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LocaleChange) {
        m_weekdayNames = weekdayNames(locale());
        m_narrowWeekdayNames = weekdayNames(locale(), QLocale::NarrowFormat);
        update();
    }
    QWidget::changeEvent(event);
}

// A press on a blank cell selects nothing but still starts a drag, which can then reach a day.
// Header, week column and border start none.
void TCalendar::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    const std::optional<QPoint> cell = cellAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || !cell || cell->y() == 0)
        return;
    m_selecting = true;
    selectCell(cell->x(), cell->y());
}

void TCalendar::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_selecting)
        return;
    if (const std::optional<QPoint> cell = cellAt(event->position().toPoint()))
        selectCell(cell->x(), cell->y());
}

// Only here does a drag set the date, so OnChange comes once however many days it crossed, and not
// at all when it ends on the day already held.
void TCalendar::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_selecting || event->button() != Qt::LeftButton)
        return;
    m_selecting = false;
    setDay(dayAt(m_col, m_row));
}

// QWidget's own handler would pass this on to mousePressEvent and start another selection.
void TCalendar::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The first press of the pair has already selected; the second adds nothing.
    event->accept();
}

// Targets are neither limited nor wrapped: Left from column 0 gives -1, which selectCell refuses,
// and setDay then gets the day of the unmoved cell. Unlike a drag, each key press sets the date at
// once.
void TCalendar::keyPressEvent(QKeyEvent *event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    int c = m_col, r = m_row;
    switch (event->key()) {
    case Qt::Key_Left: --c; break;
    case Qt::Key_Right: ++c; break;
    case Qt::Key_Up: --r; break;
    case Qt::Key_Down: ++r; break;
    case Qt::Key_Home: c = 0; if (ctrl) r = 1; break;
    case Qt::Key_End: c = ColCount - 1; if (ctrl) r = RowCount - 1; break;
    case Qt::Key_PageUp: r = 1; break;
    case Qt::Key_PageDown: r = RowCount - 1; break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    selectCell(c, r);
    setDay(dayAt(m_col, m_row));
}

} // namespace platform

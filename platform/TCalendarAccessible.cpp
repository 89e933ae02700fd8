/*
 * Turns questions from Qt's accessibility layer into reads of a live TCalendar. The table makes
 * its children on first request in child(), a Cell per grid square and a WeekHeader per week row,
 * registers them with QAccessible and remembers their ids by child index. cellAt(), childAt(),
 * focusChild() and the header lookups work out an index and go through child(), so one square is
 * answered by one object. Grid rows count the weekday header as row 0 while table rows start at
 * the first week, so the two differ by one.
 */
#include "TCalendarAccessible.h"

#include "TCalendar.h"

#include <QLocale>
#include <QPointer>

namespace platform {

namespace {

// One cell of the grid. It holds no copy of the grid's state: every answer is
// read from the grid at the time of asking, so a cell stays right across
// changes of year, month and selection.
class Cell : public QAccessibleInterface, public QAccessibleTableCellInterface
{
public:
    Cell(TCalendar *calendar, int col, int row) : m_calendar(calendar), m_col(col), m_row(row) {}

    bool isValid() const override { return !m_calendar.isNull(); }
    // A cell has no QObject behind it, so QAccessible knows it only by the id that child()
    // registers.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return isValid() ? table()->window() : nullptr; }

    QAccessibleInterface *parent() const override { return table(); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QAccessible::Role role() const override
    {
        return isHeader() ? QAccessible::ColumnHeader : QAccessible::Cell;
    }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        if (t == QAccessible::Name)
            return m_calendar->CellText(m_col, m_row);
        if (t == QAccessible::Description && day() > 0) {
            // The grid's own description of the day where it has one, as its
            // tooltip shows it; the name stays the bare day number.
            const QDate date(m_calendar->year(), m_calendar->month(), day());
            if (m_calendar->hasDayDescription())
                return m_calendar->dayDescription(date);
            return m_calendar->locale().toString(date, QLocale::LongFormat);
        }
        return {};
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect local = m_calendar->cellRect(m_col, m_row);
        return {m_calendar->mapToGlobal(local.topLeft()), local.size()};
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid())
            return s;
        if (!m_calendar->isVisible() || m_calendar->cellRect(m_col, m_row).isEmpty())
            s.invisible = true;
        if (!m_calendar->isEnabled())
            s.disabled = true;
        // Headers and blank squares give day 0 and so are offered as neither selectable nor
        // focusable; nor is anything in a read-only grid.
        if (day() > 0 && !m_calendar->readOnly()) {
            s.selectable = true;
            s.focusable = true;
        }
        if (isSelected()) {
            s.selected = true;
            // Keyboard focus belongs to the widget as a whole; the selected cell stands in for it,
            // matching what focusChild() returns.
            if (m_calendar->hasFocus()) {
                s.focused = true;
                s.active = true;
            }
        }
        return s;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The void pointer loses its type, so the cast must pick the table cell base first: with
        // two bases, its address differs from this. Headers are refused, which keeps their
        // rowIndex() of -1 from being taken for a table row.
        if (type == QAccessible::TableCellInterface && !isHeader())
            return static_cast<QAccessibleTableCellInterface *>(this);
        return nullptr;
    }

    // QAccessibleTableCellInterface
    bool isSelected() const override
    {
        return isValid() && !isHeader() && m_calendar->col() == m_col && m_calendar->row() == m_row;
    }
    QList<QAccessibleInterface *> columnHeaderCells() const override
    {
        if (!isValid())
            return {};
        return {table()->child(TCalendarAccessible::childIndex(m_col, 0))};
    }
    QList<QAccessibleInterface *> rowHeaderCells() const override
    {
        if (!isValid() || isHeader() || !m_calendar->weekNumbers())
            return {};
        return {table()->child(TCalendarAccessible::weekChildIndex(m_row))};
    }
    int columnIndex() const override { return m_col; }
    int rowIndex() const override { return m_row - 1; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override
    {
        return QAccessible::queryAccessibleInterface(m_calendar);
    }

private:
    bool isHeader() const { return m_row == 0; }
    // Reads the day back from the cell's text: "17" gives 17, while a header, a blank square or
    // text that is no number gives 0, which keeps text() from building a date for it. Callers
    // check isValid() first, since this reads the calendar directly.
    int day() const
    {
        const QString text = isHeader() ? QString() : m_calendar->CellText(m_col, m_row);
        return text.isEmpty() ? 0 : text.toInt();
    }

    QPointer<TCalendar> m_calendar;
    const int m_col;
    const int m_row;
};

// The week number beside a week row, where the grid shows them: the row's
// header, so that a screen reader names the week on entering a row.
class WeekHeader : public QAccessibleInterface
{
public:
    WeekHeader(TCalendar *calendar, int row) : m_calendar(calendar), m_row(row) {}

    bool isValid() const override { return !m_calendar.isNull(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return isValid() ? parent()->window() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_calendar); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::RowHeader; }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid() || t != QAccessible::Name)
            return {};
        return TCalendarAccessible::weekName(m_calendar, m_row);
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect local = m_calendar->weekNumberRect(m_row);
        return {m_calendar->mapToGlobal(local.topLeft()), local.size()};
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid())
            return s;
        if (!m_calendar->isVisible() || m_calendar->weekNumberRect(m_row).isEmpty())
            s.invisible = true;
        if (!m_calendar->isEnabled())
            s.disabled = true;
        return s;
    }

private:
    QPointer<TCalendar> m_calendar;
    const int m_row;
};

} // namespace

QString TCalendarAccessible::weekName(const TCalendar *calendar, int row)
{
    const int week = calendar->weekNumbers() ? calendar->weekNumber(row) : 0;
    return week ? QStringLiteral("第%1週").arg(week) : QString();
}

TCalendarAccessible::TCalendarAccessible(QWidget *widget)
    : QAccessibleWidget(widget, QAccessible::Table)
{
}

TCalendarAccessible::~TCalendarAccessible()
{
    // Registering gave the children to QAccessible's cache, and with no QObject behind them
    // nothing there would remove them when the calendar goes, so the table deletes them by id.
    for (QAccessible::Id id : std::as_const(m_cells))
        QAccessible::deleteAccessibleInterface(id);
}

TCalendar *TCalendarAccessible::calendar() const
{
    // The constructor takes any QWidget, so whoever makes this object must pass a TCalendar for
    // the cast to hold.
    return static_cast<TCalendar *>(widget());
}

// With seven columns, column 3 of grid row 2 is 2 * 7 + 3 = 17, and child() undoes it with 17 % 7
// = 3 and 17 / 7 = 2.
int TCalendarAccessible::childIndex(int col, int row)
{
    return row * TCalendar::ColCount + col;
}

void *TCalendarAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

int TCalendarAccessible::weekChildIndex(int row)
{
    // Week rows start at 1, hence the minus one: after 49 cells, row 1 gets index 49 and row 6
    // gets 54.
    return TCalendar::ColCount * TCalendar::RowCount + row - 1;
}

int TCalendarAccessible::childCount() const
{
    // The week rows' headers follow the cells, which keep their indexes.
    const int cells = TCalendar::ColCount * TCalendar::RowCount;
    return calendar()->weekNumbers() ? cells + TCalendar::RowCount - 1 : cells;
}

QAccessibleInterface *TCalendarAccessible::child(int index) const
{
    // The bound moves with the week numbers setting, so a week header made earlier is out of reach
    // while they are off, though its entry stays in m_cells for later.
    if (index < 0 || index >= childCount())
        return nullptr;
    if (const auto id = m_cells.constFind(index); id != m_cells.constEnd())
        return QAccessible::accessibleInterface(*id);
    const int cells = TCalendar::ColCount * TCalendar::RowCount;
    // Rebuilds the position from the index: 17 is a Cell at column 3, row 2, and 50 is a
    // WeekHeader for row 50 - 49 + 1 = 2. The cast gives both arms one type.
    QAccessibleInterface *child = index < cells
        ? static_cast<QAccessibleInterface *>(new Cell(calendar(), index % TCalendar::ColCount, index / TCalendar::ColCount))
        : new WeekHeader(calendar(), index - cells + 1);
    m_cells.insert(index, QAccessible::registerAccessibleInterface(child));
    return child;
}

int TCalendarAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    // Searches only the children made so far; one not yet requested through child() has no entry.
    // A week header gives -1 while week numbers are off, in step with childCount().
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it)
        if (QAccessible::accessibleInterface(it.value()) == child)
            return it.key() < childCount() ? it.key() : -1;
    return -1;
}

QAccessibleInterface *TCalendarAccessible::childAt(int x, int y) const
{
    const QPoint local = calendar()->mapFromGlobal(QPoint(x, y));
    for (int r = 0; r < TCalendar::RowCount; ++r)
        for (int c = 0; c < TCalendar::ColCount; ++c)
            if (calendar()->cellRect(c, r).contains(local))
                return child(childIndex(c, r));
    // No test of weekNumbers() is needed: with them off, child() finds the index past childCount()
    // and returns null.
    for (int r = 1; r < TCalendar::RowCount; ++r)
        if (calendar()->weekNumberRect(r).contains(local))
            return child(weekChildIndex(r));
    return nullptr;
}

QAccessibleInterface *TCalendarAccessible::focusChild() const
{
    if (calendar()->hasFocus())
        return child(childIndex(calendar()->col(), calendar()->row()));
    return QAccessibleWidget::focusChild();
}

QAccessibleInterface *TCalendarAccessible::cellAt(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return nullptr;
    // Adds one to step over the weekday header: table row 0, column 3 is grid row 1, child index
    // 10.
    return child(childIndex(column, row + 1));
}

int TCalendarAccessible::selectedCellCount() const
{
    return 1;
}

QList<QAccessibleInterface *> TCalendarAccessible::selectedCells() const
{
    // The grid's row counts the header, so one comes off here and cellAt() puts it back.
    return {cellAt(calendar()->row() - 1, calendar()->col())};
}

QString TCalendarAccessible::columnDescription(int column) const
{
    return calendar()->CellText(column, 0);
}

int TCalendarAccessible::columnCount() const
{
    return TCalendar::ColCount;
}

int TCalendarAccessible::rowCount() const
{
    return TCalendar::RowCount - 1;
}

} // namespace platform

// What a screen reader sees of the month grid. TCalendar paints its cells by
// hand, so without this it is one blank rectangle. Here it is a table of six
// week rows by seven columns under a header row of weekday names: the 49 cells
// are the table's children in reading order (the seven header cells first),
// each with its text, and the selected day is reported selected, and focused
// while the grid has the keyboard focus. Where the grid shows week numbers,
// they are the rows' headers, six more children after the cells.
#pragma once

#include <QAccessibleWidget>
#include <QHash>

namespace platform {

class TCalendar;

class TCalendarAccessible : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit TCalendarAccessible(QWidget *widget);
    ~TCalendarAccessible() override;

    TCalendar *calendar() const;

    // Child index of the grid cell in column col of grid row row (0 = header).
    static int childIndex(int col, int row);
    // Child index of the week number of week row row (1 to 6), where the
    // grid shows week numbers: after the 49 cells.
    static int weekChildIndex(int row);
    // What a screen reader hears for a row's week number: 「第12週」; empty
    // without week numbers and for a row without days.
    static QString weekName(const TCalendar *calendar, int row);

    void *interface_cast(QAccessible::InterfaceType type) override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;

    // QAccessibleTableInterface: rows and columns of the day cells only; the
    // header row is reached through columnDescription and each cell's
    // columnHeaderCells.
    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface *> selectedCells() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override { return weekName(calendar(), row + 1); }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override;
    int rowCount() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // Cells read the grid afresh on every question, so nothing is cached to
    // be refreshed.
    void modelChange(QAccessibleTableModelChangeEvent *) override {}

private:
    mutable QHash<int, QAccessible::Id> m_cells;
};

} // namespace platform

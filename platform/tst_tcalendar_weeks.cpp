// The month grid's weeks: from Monday as its StartOfWeek rule lays them out,
// and with a column of ISO 8601 week numbers before the days. Checked as a
// user and a screen reader meet them: the pictures of the cells, the mouse
// and the keys, the week numbers against QDate, and the accessible table.
#include "Accessibility.h"
#include "TCalendar.h"
#include "TCalendarAccessible.h"

#include "FixedClock.h"

#include <QAccessible>
#include <QTest>

using platform::TCalendar;
using platform::TCalendarAccessible;

namespace {

// A grid on a day, as if the clock read it, in the C locale and a font that
// does not follow the locale, shown so that it takes the keyboard.
struct GridOn
{
    explicit GridOn(QDate today)
    {
        grid = std::make_unique<TCalendar>(nullptr, testing::fixedClock(today));
        grid->setLocale(QLocale::c());
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(12);
        grid->setFont(font);
        grid->setObjectName(QStringLiteral("Calendar1"));
        grid->resize(145, 120);
    }
    QAccessibleInterface *table() const { return QAccessible::queryAccessibleInterface(grid.get()); }
    QImage picture() const { return grid->grab().toImage(); }

    std::unique_ptr<TCalendar> grid;
};

QPoint cellOfDay(const TCalendar &grid, int day)
{
    for (int r = 1; r < TCalendar::RowCount; ++r)
        for (int c = 0; c < TCalendar::ColCount; ++c)
            if (grid.CellText(c, r) == QString::number(day))
                return {c, r};
    return {-1, -1};
}

// The date a week row shows in a column, inside the month or not.
QDate dateIn(const TCalendar &grid, int col, int row)
{
    return QDate(grid.year(), grid.month(), 1).addDays(grid.firstDayOffset() + col + 7 * (row - 1) - 1);
}

// Sundays red and Saturdays blue, as the window colours them.
QColor weekendColour(QDate date)
{
    return date.dayOfWeek() == 7 ? QColor(Qt::red) : date.dayOfWeek() == 6 ? QColor(Qt::blue) : QColor();
}

} // namespace

class tst_TCalendarWeeks : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void mondayFirstCellsAreSundayFirstCellsMoved_data();
    void mondayFirstCellsAreSundayFirstCellsMoved();
    void mondayFirstKeyboard_data();
    void mondayFirstKeyboard();
    void weekColumnTakesItsWidthFromTheDays_data();
    void weekColumnTakesItsWidthFromTheDays();
    void weekNumbersOffDrawsAsEver();
    void weekNumbersAgainstQt();
    void weekNumberPictures();
    void mouseWithWeekNumbers();
    void accessibleRowHeaders_data();
    void accessibleRowHeaders();
};

void tst_TCalendarWeeks::initTestCase()
{
    platform::installAccessibility();
}

void tst_TCalendarWeeks::mondayFirstCellsAreSundayFirstCellsMoved_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<bool>("weekNumbers");
    QTest::newRow("January 2001 begins on a Monday") << QDate(2001, 1, 15) << false;
    QTest::newRow("September 2001 begins on a Saturday") << QDate(2001, 9, 3) << false;
    QTest::newRow("April 2001 begins on a Sunday: six rows from Monday") << QDate(2001, 4, 30) << false;
    QTest::newRow("February 2015, with week numbers") << QDate(2015, 2, 10) << true;
    QTest::newRow("March 2026, with week numbers") << QDate(2026, 3, 31) << true;
}

// Every day's cell and every weekday's header cell of a Monday-first grid is
// the same picture as in the Sunday-first grid, its colours with it: only
// where it stands has changed, one column on, Sunday at the end.
void tst_TCalendarWeeks::mondayFirstCellsAreSundayFirstCellsMoved()
{
    QFETCH(QDate, date);
    QFETCH(bool, weekNumbers);
    GridOn sunday(date), monday(date);
    for (GridOn *g : {&sunday, &monday}) {
        g->grid->setDayColour(weekendColour);
        g->grid->setWeekNumbers(weekNumbers);
    }
    monday.grid->setStartOfWeek(1);
    const QImage fromSunday = sunday.picture();
    const QImage fromMonday = monday.picture();
    for (int day = 1; day <= date.daysInMonth(); ++day) {
        const QPoint s = cellOfDay(*sunday.grid, day);
        const QPoint m = cellOfDay(*monday.grid, day);
        const int weekday = QDate(date.year(), date.month(), day).dayOfWeek() % 7; // 0 Sunday
        QCOMPARE(s.x(), weekday);
        QCOMPARE(m.x(), (weekday + 6) % 7);
        QCOMPARE(fromMonday.copy(monday.grid->cellRect(m.x(), m.y())),
                 fromSunday.copy(sunday.grid->cellRect(s.x(), s.y())));
    }
    for (int weekday = 0; weekday < 7; ++weekday) {
        const int m = (weekday + 6) % 7;
        QCOMPARE(monday.grid->CellText(m, 0), sunday.grid->CellText(weekday, 0));
        QCOMPARE(fromMonday.copy(monday.grid->cellRect(m, 0)), fromSunday.copy(sunday.grid->cellRect(weekday, 0)));
    }
}

void tst_TCalendarWeeks::mondayFirstKeyboard_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<bool>("weekNumbers");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("day");

    // January 2001 from Monday: rows 1 to 5 begin on the 1st, 8th, 15th,
    // 22nd and 29th; the 31st is a Wednesday, column 2 of row 5.
    const QDate jan17(2001, 1, 17);
    const Qt::KeyboardModifiers none;
    const Qt::KeyboardModifiers ctrl(Qt::ControlModifier);
    for (const bool weeks : {false, true}) {
        const char *with = weeks ? " with week numbers" : "";
        const auto row = [&](const char *name) -> QTestData & { return QTest::addRow("%s%s", name, with); };
        row("home: the row's Monday") << jan17 << weeks << int(Qt::Key_Home) << none << 15;
        row("end: the row's Sunday") << jan17 << weeks << int(Qt::Key_End) << none << 21;
        row("left from Monday into the week before refused") << QDate(2001, 1, 15) << weeks << int(Qt::Key_Left) << none << 15;
        row("right from Sunday refused") << QDate(2001, 1, 21) << weeks << int(Qt::Key_Right) << none << 21;
        row("up") << jan17 << weeks << int(Qt::Key_Up) << none << 10;
        row("down onto blank refused") << QDate(2001, 1, 26) << weeks << int(Qt::Key_Down) << none << 26;
        row("page up") << jan17 << weeks << int(Qt::Key_PageUp) << none << 3;
        row("ctrl+home: the 1st, a Monday") << jan17 << weeks << int(Qt::Key_Home) << ctrl << 1;
        row("ctrl+end onto blank refused") << jan17 << weeks << int(Qt::Key_End) << ctrl << 17;
        // September 2001 from Monday: the 1st is a Saturday in column 5, and
        // the 30th a Sunday closing row 5.
        row("end in a row ending on the 30th") << QDate(2001, 9, 26) << weeks << int(Qt::Key_End) << none << 30;
        row("ctrl+home onto blank refused") << QDate(2001, 9, 12) << weeks << int(Qt::Key_Home) << ctrl << 12;
        row("home onto blank refused") << QDate(2001, 9, 2) << weeks << int(Qt::Key_Home) << none << 2;
    }
}

// The keys follow the columns, as the design's rules say for any first
// weekday: Home is the row's first column, Monday; End its Sunday.
void tst_TCalendarWeeks::mondayFirstKeyboard()
{
    QFETCH(QDate, start);
    QFETCH(bool, weekNumbers);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, day);
    GridOn g(start);
    g.grid->setStartOfWeek(1);
    g.grid->setWeekNumbers(weekNumbers);
    g.grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(g.grid.get()));
    g.grid->setFocus();
    QTest::keyClick(g.grid.get(), Qt::Key(key), modifiers);
    QCOMPARE(g.grid->day(), day);
    QCOMPARE(cellOfDay(*g.grid, day), QPoint(g.grid->col(), g.grid->row()));
}

void tst_TCalendarWeeks::weekColumnTakesItsWidthFromTheDays_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("colWidth");
    QTest::addColumn<int>("weekWidth");
    QTest::newRow("the window's grids, 145 wide") << QSize(145, 120) << 17 << 15;
    QTest::newRow("Calendar1, a pixel higher") << QSize(145, 121) << 17 << 15;
    QTest::newRow("wider") << QSize(300, 200) << 39 << 16;
    QTest::newRow("as narrow as the week column") << QSize(24, 50) << 0 << 13;
}

// Days and the week column share the client area: the day columns as wide
// as they can be with at least MinWeekColumnWidth left, the week column the
// rest, nothing over. The rows are as ever.
void tst_TCalendarWeeks::weekColumnTakesItsWidthFromTheDays()
{
    QFETCH(QSize, size);
    QFETCH(int, colWidth);
    QFETCH(int, weekWidth);
    GridOn g(QDate(2026, 3, 10));
    g.grid->resize(size);
    const int rowHeight = g.grid->rowHeight();
    QVERIFY(g.grid->weekNumberRect(1).isEmpty());
    g.grid->setWeekNumbers(true);
    QCOMPARE(g.grid->colWidth(), colWidth);
    QCOMPARE(g.grid->rowHeight(), rowHeight);
    const int client = size.width() - 2 * TCalendar::BorderWidth;
    QCOMPARE(weekWidth + 1 + 7 * colWidth + 6, client);
    for (int r = 0; r < TCalendar::RowCount; ++r) {
        const QRect week = g.grid->weekNumberRect(r);
        QCOMPARE(week, QRect(TCalendar::BorderWidth, g.grid->cellRect(0, r).top(), weekWidth, rowHeight));
        QCOMPARE(g.grid->cellRect(0, r).left(), week.right() + 2); // a grid line between
    }
}

// Turned on and off again, the grid is the picture it was, pixel for pixel.
void tst_TCalendarWeeks::weekNumbersOffDrawsAsEver()
{
    GridOn g(QDate(2026, 3, 10));
    g.grid->setDayColour(weekendColour);
    const QImage before = g.picture();
    QList<QRect> cells;
    for (int r = 0; r < TCalendar::RowCount; ++r)
        for (int c = 0; c < TCalendar::ColCount; ++c)
            cells << g.grid->cellRect(c, r);
    g.grid->setWeekNumbers(true);
    QVERIFY(g.picture() != before);
    g.grid->setWeekNumbers(false);
    QCOMPARE(g.picture(), before);
    for (int r = 0; r < TCalendar::RowCount; ++r)
        for (int c = 0; c < TCalendar::ColCount; ++c)
            QCOMPARE(g.grid->cellRect(c, r), cells.at(r * TCalendar::ColCount + c));
}

// Every week row of every month from year 1 to 9998, from Sunday and from
// Monday: the number is QDate's ISO week of the row's Monday, which the row
// shows (in its month or not), and six or seven of the row's days lie in
// that week; a row without days has none.
void tst_TCalendarWeeks::weekNumbersAgainstQt()
{
    GridOn g(QDate(2001, 1, 1));
    g.grid->setWeekNumbers(true);
    int rowsChecked = 0;
    for (const int start : {0, 1}) {
        g.grid->setStartOfWeek(start);
        for (int year = 1; year <= 9998; ++year) {
            for (int month = 1; month <= 12; ++month) {
                g.grid->setDate(QDate(year, month, 1));
                for (int r = 1; r < TCalendar::RowCount; ++r) {
                    const int shown = g.grid->weekNumber(r);
                    bool hasDays = false;
                    int inWeek = 0;
                    QDate monday;
                    for (int c = 0; c < TCalendar::ColCount; ++c) {
                        const QDate date = dateIn(*g.grid, c, r);
                        hasDays = hasDays || g.grid->dateAt(c, r).isValid();
                        inWeek += date.weekNumber() == shown;
                        if (date.dayOfWeek() == 1)
                            monday = date;
                    }
                    if (!hasDays) {
                        if (shown != 0)
                            QFAIL(qPrintable(QStringLiteral("%1-%2 row %3: %4 without days").arg(year).arg(month).arg(r).arg(shown)));
                        continue;
                    }
                    if (shown != monday.weekNumber() || inWeek < (start == 1 ? 7 : 6))
                        QFAIL(qPrintable(QStringLiteral("%1-%2 row %3 from %4: %5, Monday %6 in week %7")
                                             .arg(year).arg(month).arg(r).arg(start).arg(shown)
                                             .arg(monday.toString(Qt::ISODate)).arg(monday.weekNumber())));
                    ++rowsChecked;
                }
            }
        }
    }
    QVERIFY(rowsChecked > 2 * 9998 * 12 * 4);
}

// The week numbers as pictures: a row's number cell shows what another
// row's does where the two numbers agree, across a year's end too, and
// differs where they do not. 28 December 2026 is a Monday of week 53, so
// the last row of December 2026 and the first of January 2027 both show 53.
void tst_TCalendarWeeks::weekNumberPictures()
{
    GridOn december(QDate(2026, 12, 1)), january(QDate(2027, 1, 1)), february(QDate(2026, 2, 1));
    for (GridOn *g : {&december, &january, &february})
        g->grid->setWeekNumbers(true);
    QCOMPARE(december.grid->weekNumber(5), 53);
    QCOMPARE(december.grid->weekNumber(6), 0); // December 2026 needs five rows
    QCOMPARE(january.grid->weekNumber(1), 53);
    QCOMPARE(january.grid->weekNumber(2), 1);
    // Sunday the 31st alone in the sixth row: the week of Monday 1 February.
    QCOMPARE(january.grid->weekNumber(6), 5);
    QCOMPARE(february.grid->weekNumber(5), 0); // February 2026 fills four rows
    const QImage d = december.picture();
    const QImage j = january.picture();
    const QImage f = february.picture();
    const auto week = [](const QImage &image, const TCalendar &grid, int row) {
        return image.copy(grid.weekNumberRect(row));
    };
    QCOMPARE(week(j, *january.grid, 1), week(d, *december.grid, 5));
    QVERIFY(week(j, *january.grid, 2) != week(j, *january.grid, 1));
    QVERIFY(week(j, *january.grid, 2) != week(j, *january.grid, 3));
    // A row without days has a bare raised cell, as does one of another
    // month's grid without days.
    QCOMPARE(week(f, *february.grid, 5), week(d, *december.grid, 6));
    QVERIFY(week(j, *january.grid, 6) != week(d, *december.grid, 6));
    // A numbered cell: dark ink on the button face.
    const QImage numbered = week(j, *january.grid, 2);
    const QRgb face = january.grid->palette().color(QPalette::Button).rgb();
    int inked = 0, faced = 0;
    for (int y = 0; y < numbered.height(); ++y)
        for (int x = 0; x < numbered.width(); ++x) {
            inked += qGray(numbered.pixel(x, y)) < qGray(face) - 100;
            faced += numbered.pixel(x, y) == face;
        }
    QVERIFY(inked > 3);
    QVERIFY(faced > numbered.width() * numbered.height() / 2);
}

// A press on the week column is a press on no day: it focuses the grid and
// changes nothing. Day cells are where they are drawn.
void tst_TCalendarWeeks::mouseWithWeekNumbers()
{
    GridOn g(QDate(2026, 3, 10));
    g.grid->setWeekNumbers(true);
    g.grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(g.grid.get()));
    for (int r = 0; r < TCalendar::RowCount; ++r) {
        QTest::mouseClick(g.grid.get(), Qt::LeftButton, {}, g.grid->weekNumberRect(r).center());
        QCOMPARE(g.grid->day(), 10);
    }
    QVERIFY(g.grid->hasFocus());
    // March 2026 begins on a Sunday: the 1st stands in column 0.
    const QRect first = g.grid->cellRect(0, 1);
    QTest::mouseClick(g.grid.get(), Qt::LeftButton, {}, first.topLeft());
    QCOMPARE(g.grid->day(), 1);
    QTest::mouseClick(g.grid.get(), Qt::LeftButton, {}, g.grid->cellRect(6, 4).bottomRight());
    QCOMPARE(g.grid->day(), 28);
    // The grid line between the week column and the days belongs to neither.
    QTest::mouseClick(g.grid.get(), Qt::LeftButton, {}, g.grid->cellRect(0, 2).topLeft() - QPoint(1, 0));
    QCOMPARE(g.grid->day(), 28);
}

void tst_TCalendarWeeks::accessibleRowHeaders_data()
{
    QTest::addColumn<int>("startOfWeek");
    QTest::addColumn<QList<int>>("weeks");
    // December 2026 from Sunday: rows from 29 November (Monday the 30th,
    // week 49) to 27 December (Monday the 28th, week 53); the sixth row is blank.
    QTest::newRow("from Sunday") << 0 << QList<int>{49, 50, 51, 52, 53, 0};
    // From Monday: the 1st, a Tuesday, in row 1 with Monday 30 November.
    QTest::newRow("from Monday") << 1 << QList<int>{49, 50, 51, 52, 53, 0};
}

// With week numbers a screen reader finds them as the rows' headers: 「第49週」
// on entering the row, from each cell and from the table; the 49 cells keep
// their indexes, texts and places. Without them the table is as ever.
void tst_TCalendarWeeks::accessibleRowHeaders()
{
    QFETCH(int, startOfWeek);
    QFETCH(QList<int>, weeks);
    GridOn g(QDate(2026, 12, 1));
    g.grid->setStartOfWeek(startOfWeek);
    g.grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(g.grid.get()));
    QAccessibleInterface *table = g.table();
    QAccessibleTableInterface *t = table->tableInterface();
    QCOMPARE(table->childCount(), 49);
    QVERIFY(t->cellAt(0, 0)->tableCellInterface()->rowHeaderCells().isEmpty());
    QVERIFY(t->rowDescription(0).isEmpty());

    g.grid->setWeekNumbers(true);
    QCOMPARE(table->childCount(), 55);
    QCOMPARE(t->rowCount(), 6);
    QCOMPARE(t->columnCount(), 7);
    for (int r = 1; r < TCalendar::RowCount; ++r) {
        const QString expected = weeks.at(r - 1) ? QStringLiteral("第%1週").arg(weeks.at(r - 1)) : QString();
        QAccessibleInterface *header = table->child(TCalendarAccessible::weekChildIndex(r));
        QVERIFY(header);
        QCOMPARE(header->role(), QAccessible::RowHeader);
        QCOMPARE(header->text(QAccessible::Name), expected);
        QCOMPARE(header->parent(), table);
        QCOMPARE(table->indexOfChild(header), TCalendarAccessible::weekChildIndex(r));
        QCOMPARE(t->rowDescription(r - 1), expected);
        const QRect local = g.grid->weekNumberRect(r);
        QCOMPARE(header->rect(), QRect(g.grid->mapToGlobal(local.topLeft()), local.size()));
        QCOMPARE(table->childAt(header->rect().center().x(), header->rect().center().y()), header);
        for (int c = 0; c < TCalendar::ColCount; ++c) {
            QAccessibleInterface *cell = t->cellAt(r - 1, c);
            QCOMPARE(table->indexOfChild(cell), TCalendarAccessible::childIndex(c, r));
            QCOMPARE(cell->tableCellInterface()->rowHeaderCells(), {header});
            QCOMPARE(cell->text(QAccessible::Name), g.grid->CellText(c, r));
            const QRect cellLocal = g.grid->cellRect(c, r);
            QCOMPARE(cell->rect(), QRect(g.grid->mapToGlobal(cellLocal.topLeft()), cellLocal.size()));
        }
    }
    g.grid->setWeekNumbers(false);
    QCOMPARE(table->childCount(), 49);
    QVERIFY(!table->child(TCalendarAccessible::weekChildIndex(1)));
}

QTEST_MAIN(tst_TCalendarWeeks)
#include "tst_tcalendar_weeks.moc"

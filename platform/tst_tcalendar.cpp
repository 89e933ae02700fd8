/*
 * Checks the month grid TCalendar against a clock that the tests set, so that no result depends on
 * the day of the run. Most tests build a GridOn, act on its grid through setters, properties, the
 * mouse or the keyboard, and read back the date, the selected cell, the cell texts and the number
 * of OnChange signals. The painting tests grab the grid as an image and compare pixels with the
 * colours of its palette. Cells are addressed as column, then row, and row 0 holds the weekday
 * names.
 */
#include "Error.h"
#include "TCalendar.h"

#include "FixedClock.h"

#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include <cmath>

using platform::TCalendar;

namespace {

// Weekday by Sakamoto's method, 0 = Sunday, proleptic Gregorian; kept apart
// from QDate so that the layouts are checked against a second computation.
int weekdayOf(int y, int m, int d)
{
    // One shift for each month, January first. January and February are counted with the year
    // before, so that a leap day comes at the end of the counted year.
    static const int t[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (m < 3)
        --y;
    // For 1 January 2001, y is 2000 by now: 2000 + 500 - 20 + 5 + 0 + 1 = 2486, which leaves 1 on
    // division by 7, a Monday.
    return (y + y / 4 - y / 100 + y / 400 + t[m - 1] + d) % 7;
}

int daysIn(int y, int m)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 1900 divides by 100 but not by 400 and is a common year; 2000 divides by 400 and is a leap
    // year.
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : days[m - 1];
}

// A grid set up on the given day, as if the clock read it.
struct GridOn
{
    explicit GridOn(QDate day)
        : today(day)
    {
        // The C locale gives the English names Sun to Sat whatever the desktop is set to.
        grid.setLocale(QLocale::c());
        // The desktop's font depends on the locale (fontconfig prefers a
        // Japanese face under ja_JP); the pixel checks want one that does not.
        QFont font(QStringLiteral("DejaVu Sans"));
        // A size in pixels, unlike one in points, does not change with the screen's resolution.
        font.setPixelSize(12);
        grid.setFont(font);
        grid.resize(145, 120);
    }
    // Must stay declared before the grid: members are built in this order, and the grid reads the
    // clock while it is being built.
    QDate today; // what the grid's clock reads
    // The clock reads the member each time it is called, so a test can change the day after the
    // grid exists, as useCurrentDate does.
    TCalendar grid{nullptr, [this] { return today; }};
};

// The search starts below the weekday names. The result is in the widget's pixels, ready for a
// mouse event.
QPoint centreOfDay(const TCalendar &grid, int day)
{
    for (int r = 1; r < TCalendar::RowCount; ++r)
        for (int c = 0; c < TCalendar::ColCount; ++c)
            if (grid.CellText(c, r) == QString::number(day))
                return grid.cellRect(c, r).center();
    // The point (0, 0) lies in the border, outside every cell, since the cells start at (2, 2).
    return {};
}

// One pixel of exactly this colour is enough; a blend at the edge of a smoothed letter does not
// count. QRect's right and bottom are inside the cell, hence the <= in both loops.
bool cellHasColour(const QImage &image, const QRect &cell, const QColor &colour)
{
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            if (image.pixel(x, y) == colour.rgb())
                return true;
    return false;
}

// Gives column and row where centreOfDay gives pixels, and (-1, -1) for a day that the month shown
// does not have.
QPoint cellOfDay(const TCalendar &grid, int day)
{
    for (int r = 1; r < TCalendar::RowCount; ++r)
        for (int c = 0; c < TCalendar::ColCount; ++c)
            if (grid.CellText(c, r) == QString::number(day))
                return {c, r};
    return {-1, -1};
}

} // namespace

// Each test builds its own grids, so dates and selections do not pass from one to the next. What
// grids do share, the laid-out texts and the tooltip window, is dealt with in the tests that
// depend on it.
class tst_TCalendar : public QObject
{
    Q_OBJECT
private slots:
    void setUpOnToday();
    void monthLayout_data();
    void monthLayout();
    void wholeYearsAgainstIndependentWeekdays_data();
    void wholeYearsAgainstIndependentWeekdays();
    void selectionFollowsDay();
    void setterRule_data();
    void setterRule();
    void startOfWeek_data();
    void startOfWeek();
    void startOfWeekSameValueAndOutOfRange();
    void useCurrentDate();
    void weekdayNamesFollowLocale();
    void headerNamesFitTheirCells_data();
    void headerNamesFitTheirCells();
    void sizeRule_data();
    void sizeRule();
    void mouseClick_data();
    void mouseClick();
    void mouseDragMovesSelectionAndReleaseSetsDay();
    void doubleClickAddsNothing();
    void keyboard_data();
    void keyboard();
    void tabLeavesGrid();
    void readOnlyBlocksUser();
    void paintsSelectedCellHighlighted();
    void cellTextCentredInItsOwnFont_data();
    void cellTextCentredInItsOwnFont();
    void dateAt_data();
    void dateAt();
    void dayColours_data();
    void dayColours();
    void dayColourUnsetOrInvalidPaintsAsWithout();
    void markedDate_data();
    void markedDate();
    void tooltips_data();
    void tooltips();
};

void tst_TCalendar::setUpOnToday()
{
    // A leap day, so that a grid set up on it must know the length of February.
    GridOn g(QDate(2024, 2, 29));
    QCOMPARE(g.grid.date(), QDate(2024, 2, 29));
    QVERIFY(g.grid.useCurrentDate());
    QVERIFY(!g.grid.readOnly());
    QCOMPARE(g.grid.startOfWeek(), 0);
    QCOMPARE(g.grid.gridLineWidth(), 1);
    QCOMPARE(g.grid.focusPolicy() & Qt::TabFocus, Qt::TabFocus);
    // The properties answer by their designed names.
    QCOMPARE(g.grid.property("Year").toInt(), 2024);
    QCOMPARE(g.grid.property("Month").toInt(), 2);
    QCOMPARE(g.grid.property("Day").toInt(), 29);
    QCOMPARE(g.grid.property("Col").toInt(), 4); // 1 February 2024 is a Thursday
    // Day 1 is in column 4 of row 1, so the 29th is 28 cells further on: 4 + 28 = 32, four full
    // weeks and column 4, which is row 5.
    QCOMPARE(g.grid.property("Row").toInt(), 5);
    QCOMPARE(g.grid.property("StartOfWeek").toInt(), 0);
    QCOMPARE(g.grid.property("UseCurrentDate").toBool(), true);
    QCOMPARE(g.grid.property("ReadOnly").toBool(), false);
    QCOMPARE(g.grid.property("GridLineWidth").toInt(), 1);
    QString text;
    // Called by name through the meta-object, so the method must stay invokable with the column
    // before the row.
    QVERIFY(QMetaObject::invokeMethod(&g.grid, "CellText", Q_RETURN_ARG(QString, text), Q_ARG(int, 4), Q_ARG(int, 1)));
    QCOMPARE(text, QStringLiteral("1"));
}

void tst_TCalendar::monthLayout_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    // What is added to a column number to get the day in row 1. September 2001 has -5, so column 6
    // shows 6 - 5 = 1.
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("days");
    QTest::addColumn<QStringList>("week1");
    QTest::addColumn<QStringList>("week6");

    const QStringList blank{"", "", "", "", "", "", ""};
    QTest::newRow("January 2001 begins on a Monday") << 2001 << 1 << 0 << 31
        << QStringList{"", "1", "2", "3", "4", "5", "6"} << blank;
    // The longest layout: day 30 is 29 cells after column 6, and 6 + 29 = 35 is column 0 of row 6.
    QTest::newRow("September 2001 begins on a Saturday") << 2001 << 9 << -5 << 30
        << QStringList{"", "", "", "", "", "", "1"} << QStringList{"30", "", "", "", "", "", ""};
    QTest::newRow("February 2015 fills four rows") << 2015 << 2 << 1 << 28
        << QStringList{"1", "2", "3", "4", "5", "6", "7"} << blank;
    QTest::newRow("February 1900") << 1900 << 2 << -3 << 28
        << QStringList{"", "", "", "", "1", "2", "3"} << blank;
    QTest::newRow("February 2000") << 2000 << 2 << -1 << 29
        << QStringList{"", "", "1", "2", "3", "4", "5"} << blank;
    QTest::newRow("February 2100") << 2100 << 2 << 0 << 28
        << QStringList{"", "1", "2", "3", "4", "5", "6"} << blank;
    // The Gregorian calendar is carried back before its start, so no days are dropped in this
    // month.
    QTest::newRow("October 1582 has all 31 days") << 1582 << 10 << -4 << 31
        << QStringList{"", "", "", "", "", "1", "2"} << QStringList{"31", "", "", "", "", "", ""};
    QTest::newRow("January of year 1") << 1 << 1 << 0 << 31
        << QStringList{"", "1", "2", "3", "4", "5", "6"} << blank;
    QTest::newRow("December 9998") << 9998 << 12 << -1 << 31
        << QStringList{"", "", "1", "2", "3", "4", "5"} << blank;
}

void tst_TCalendar::monthLayout()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, offset);
    QFETCH(int, days);
    QFETCH(QStringList, week1);
    QFETCH(QStringList, week6);

    GridOn g(QDate(year, month, 1));
    QCOMPARE(g.grid.firstDayOffset(), offset);
    QStringList first, last;
    for (int c = 0; c < 7; ++c) {
        first << g.grid.CellText(c, 1);
        last << g.grid.CellText(c, 6);
    }
    QCOMPARE(first, week1);
    QCOMPARE(last, week6);

    // Every day shows once, in order, and the largest is the month's last day.
    int expected = 1;
    // Walks the cells in reading order, so a day that is missing, doubled or out of place breaks
    // the count.
    for (int r = 1; r < 7; ++r)
        for (int c = 0; c < 7; ++c)
            if (const QString t = g.grid.CellText(c, r); !t.isEmpty())
                QCOMPARE(t.toInt(), expected++);
    // The counter has gone one past the last day found.
    QCOMPARE(expected - 1, days);

    // The header row is the weekdays from Sunday.
    QCOMPARE(g.grid.CellText(0, 0), QStringLiteral("Sun"));
    QCOMPARE(g.grid.CellText(6, 0), QStringLiteral("Sat"));
}

void tst_TCalendar::wholeYearsAgainstIndependentWeekdays_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("startOfWeek");
    QTest::newRow("year 1") << 1 << 0;
    QTest::newRow("1582") << 1582 << 0;
    QTest::newRow("1900 from Monday") << 1900 << 1;
    QTest::newRow("2024 leap") << 2024 << 0;
    QTest::newRow("2023 from Saturday") << 2023 << 6;
    QTest::newRow("9998 from Wednesday") << 9998 << 3;
}

void tst_TCalendar::wholeYearsAgainstIndependentWeekdays()
{
    QFETCH(int, year);
    QFETCH(int, startOfWeek);
    // The grid stays on day 1, which every month has, so no change of year or month below can be
    // refused.
    GridOn g(QDate(2001, 1, 1));
    g.grid.setStartOfWeek(startOfWeek);
    g.grid.setYear(year);
    for (int m = 1; m <= 12; ++m) {
        g.grid.setMonth(m);
        // Day 1 always stands in week row 1, under its own weekday.
        const int firstCol = (weekdayOf(year, m, 1) - startOfWeek + 7) % 7;
        for (int r = 1; r < 7; ++r) {
            for (int c = 0; c < 7; ++c) {
                // The first column is the distance from the week's first day, with 7 added to keep
                // the remainder from being negative. For January 2023 with weeks from Saturday it
                // is (0 - 6 + 7) % 7 = 1, so cell 0,1 gives n = 0 and is blank, and cell 1,1 gives
                // day 1.
                const int n = c - firstCol + 1 + 7 * (r - 1);
                const QString want = n >= 1 && n <= daysIn(year, m) ? QString::number(n) : QString();
                QVERIFY2(g.grid.CellText(c, r) == want,
                         qPrintable(QStringLiteral("month %1 cell %2,%3").arg(m).arg(c).arg(r)));
            }
        }
    }
}

void tst_TCalendar::selectionFollowsDay()
{
    GridOn g(QDate(2001, 1, 15));
    // Day 1 is in column 1, so the 15th is at 1 + 14 = 15: two full weeks and column 1, which is
    // row 3.
    QCOMPARE(g.grid.col(), 1);
    QCOMPARE(g.grid.row(), 3);
    g.grid.setDay(31);
    QCOMPARE(g.grid.col(), 3);
    QCOMPARE(g.grid.row(), 5);
    // Back to day 1 first, because September has no 31st and the change of month would raise an
    // error.
    g.grid.setDay(1);
    g.grid.setMonth(9); // 1 September 2001 is a Saturday
    g.grid.setDay(30);
    QCOMPARE(g.grid.col(), 0);
    QCOMPARE(g.grid.row(), 6);
    g.grid.setDay(1);
    QCOMPARE(g.grid.col(), 6);
    QCOMPARE(g.grid.row(), 1);
}

// A setter has three outcomes here: a value out of range or equal to the present one is ignored
// without a word, a good one is taken, and one that makes no date with the other two parts raises
// an error and changes nothing.
void tst_TCalendar::setterRule_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<int>("value");
    QTest::addColumn<QDate>("after");
    QTest::addColumn<bool>("fails");

    const QDate jan15(2001, 1, 15);
    QTest::newRow("year 0 ignored") << jan15 << QByteArray("Year") << 0 << jan15 << false;
    QTest::newRow("year -5 ignored") << jan15 << QByteArray("Year") << -5 << jan15 << false;
    QTest::newRow("same year ignored") << jan15 << QByteArray("Year") << 2001 << jan15 << false;
    QTest::newRow("year accepted") << jan15 << QByteArray("Year") << 1582 << QDate(1582, 1, 15) << false;
    QTest::newRow("year 9999 accepted") << jan15 << QByteArray("Year") << 9999 << QDate(9999, 1, 15) << false;
    // The year has no upper limit of its own in this table: 10000 is not ignored like 0 but fails
    // as a date.
    QTest::newRow("year 10000 no date") << jan15 << QByteArray("Year") << 10000 << jan15 << true;
    QTest::newRow("29 February into 2023") << QDate(2024, 2, 29) << QByteArray("Year") << 2023
                                           << QDate(2024, 2, 29) << true;
    QTest::newRow("month 0 ignored") << jan15 << QByteArray("Month") << 0 << jan15 << false;
    QTest::newRow("month 13 ignored") << jan15 << QByteArray("Month") << 13 << jan15 << false;
    QTest::newRow("same month ignored") << jan15 << QByteArray("Month") << 1 << jan15 << false;
    QTest::newRow("month accepted") << jan15 << QByteArray("Month") << 12 << QDate(2001, 12, 15) << false;
    // The day is not moved back to the 28th; the whole change is refused.
    QTest::newRow("31 January into February") << QDate(2001, 1, 31) << QByteArray("Month") << 2
                                              << QDate(2001, 1, 31) << true;
    QTest::newRow("31 March into April") << QDate(2001, 3, 31) << QByteArray("Month") << 4
                                         << QDate(2001, 3, 31) << true;
    QTest::newRow("day 0 ignored") << jan15 << QByteArray("Day") << 0 << jan15 << false;
    QTest::newRow("day 32 ignored") << jan15 << QByteArray("Day") << 32 << jan15 << false;
    // A day is held against the length of the month shown, so this is ignored, while moving from
    // 31 March into April is an error.
    QTest::newRow("day 31 in April ignored") << QDate(2001, 4, 1) << QByteArray("Day") << 31
                                             << QDate(2001, 4, 1) << false;
    QTest::newRow("29 in common February ignored") << QDate(2023, 2, 1) << QByteArray("Day") << 29
                                                   << QDate(2023, 2, 1) << false;
    QTest::newRow("same day ignored") << jan15 << QByteArray("Day") << 15 << jan15 << false;
    QTest::newRow("day accepted") << jan15 << QByteArray("Day") << 31 << QDate(2001, 1, 31) << false;
}

void tst_TCalendar::setterRule()
{
    QFETCH(QDate, start);
    QFETCH(QByteArray, property);
    QFETCH(int, value);
    QFETCH(QDate, after);
    QFETCH(bool, fails);

    GridOn g(start);
    // Read before the setter runs, to show below that a refused value leaves the selection where
    // it was.
    const int col = g.grid.col(), row = g.grid.row();
    QSignalSpy changes(&g.grid, &TCalendar::OnChange);
    QString error;
    try {
        // Setting by name runs the real setter, and its exception comes back out through
        // setProperty.
        g.grid.setProperty(property.constData(), value);
    } catch (const platform::Error &e) {
        error = e.message();
    }
    QCOMPARE(error, fails ? QStringLiteral("日付に変換できない値が渡されました") : QString());
    QCOMPARE(g.grid.date(), after);
    const bool changed = after != start;
    // One signal for an accepted value, none for an ignored or refused one.
    QCOMPARE(changes.count(), changed ? 1 : 0);
    // An accepted change clears UseCurrentDate; anything else leaves it set.
    QCOMPARE(g.grid.useCurrentDate(), !changed);
    if (!changed) {
        QCOMPARE(g.grid.col(), col);
        QCOMPARE(g.grid.row(), row);
    }
}

void tst_TCalendar::startOfWeek_data()
{
    QTest::addColumn<int>("startOfWeek");
    // In each row the offset is 1 less the column of day 1, as in 1 - 5 = -4 for a week from
    // Monday.
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("firstCol");
    QTest::addColumn<QString>("header0");
    // September 2001 begins on a Saturday.
    QTest::newRow("Sunday") << 0 << -5 << 6 << "Sun";
    QTest::newRow("Monday") << 1 << -4 << 5 << "Mon";
    QTest::newRow("Tuesday") << 2 << -3 << 4 << "Tue";
    QTest::newRow("Wednesday") << 3 << -2 << 3 << "Wed";
    QTest::newRow("Thursday") << 4 << -1 << 2 << "Thu";
    QTest::newRow("Friday") << 5 << 0 << 1 << "Fri";
    QTest::newRow("Saturday") << 6 << 1 << 0 << "Sat";
}

void tst_TCalendar::startOfWeek()
{
    QFETCH(int, startOfWeek);
    QFETCH(int, offset);
    QFETCH(int, firstCol);
    QFETCH(QString, header0);

    GridOn g(QDate(2001, 9, 1));
    QSignalSpy changes(&g.grid, &TCalendar::OnChange);
    g.grid.setStartOfWeek(startOfWeek);
    QCOMPARE(g.grid.firstDayOffset(), offset);
    QCOMPARE(g.grid.CellText(firstCol, 1), QStringLiteral("1"));
    // Names and days must shift together: whatever the first column is, the 1st stays under
    // Saturday.
    QCOMPARE(g.grid.CellText(firstCol, 0), QStringLiteral("Sat"));
    QCOMPARE(g.grid.CellText(0, 0), header0);
    QCOMPARE(g.grid.col(), firstCol);
    QCOMPARE(g.grid.row(), 1);
    // The selected cell moves to another column, but the date is the same, so nothing is reported
    // as changed.
    QCOMPARE(changes.count(), 0);
    QCOMPARE(g.grid.date(), QDate(2001, 9, 1));
}

void tst_TCalendar::startOfWeekSameValueAndOutOfRange()
{
    GridOn g(QDate(2001, 9, 1));
    // There are weekdays 0 to 6 only; 7 and -1 are ignored, not wrapped round.
    g.grid.setStartOfWeek(7);
    g.grid.setStartOfWeek(-1);
    QCOMPARE(g.grid.startOfWeek(), 0);
    QCOMPARE(g.grid.firstDayOffset(), -5);
    g.grid.setProperty("StartOfWeek", 1);
    QCOMPARE(g.grid.startOfWeek(), 1);
    QCOMPARE(g.grid.col(), 5);
}

void tst_TCalendar::useCurrentDate()
{
    GridOn g(QDate(2024, 2, 29));
    // Switching it off clears the flag and nothing else.
    g.grid.setUseCurrentDate(false);
    QVERIFY(!g.grid.useCurrentDate());
    QCOMPARE(g.grid.date(), QDate(2024, 2, 29));

    // 2028 is a leap year, so 29 February holds while the year changes; the month can then change
    // too, as January has a 29th.
    g.grid.setYear(2028);
    g.grid.setMonth(1);
    QCOMPARE(g.grid.date(), QDate(2028, 1, 29));
    QSignalSpy changes(&g.grid, &TCalendar::OnChange);
    // Going from off to on reads the clock and moves the grid back to today. Unlike a setter for
    // year, month or day, it sends no OnChange.
    g.grid.setUseCurrentDate(true);
    QCOMPARE(g.grid.date(), QDate(2024, 2, 29));
    QCOMPARE(g.grid.col(), 4);
    QCOMPARE(g.grid.row(), 5);
    QCOMPARE(changes.count(), 0);

    // Setting it on again does not read the clock again.
    g.today = QDate(2030, 6, 1);
    // The flag is on already, so the grid stays on the old day although the clock now reads 2030.
    g.grid.setUseCurrentDate(true);
    QCOMPARE(g.grid.date(), QDate(2024, 2, 29));
}

void tst_TCalendar::weekdayNamesFollowLocale()
{
    GridOn g(QDate(2001, 1, 1));
    // The grid exists already, so its header must follow a later change of locale.
    g.grid.setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    QStringList header;
    for (int c = 0; c < 7; ++c)
        header << g.grid.CellText(c, 0);
    QCOMPARE(header, (QStringList{"日", "月", "火", "水", "木", "金", "土"}));

    g.grid.setLocale(QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(g.grid.CellText(0, 0), QStringLiteral("So."));

    QCOMPARE(TCalendar::weekdayNames(QLocale::c()),
             (QStringList{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"}));
}

void tst_TCalendar::headerNamesFitTheirCells_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QStringList>("shown");
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    // When the names do not fit, the table expects all seven to become single letters, even though
    // two pairs then look alike.
    const QStringList letters{"S", "M", "T", "W", "T", "F", "S"};
    // Tenro's grids are 145 x 120 in 15 px bold: "Wed" is 22 px, a cell 19.
    QTest::newRow("C, Tenro's grid") << QLocale::c() << QSize(145, 120) << letters;
    QTest::newRow("en_US, Tenro's grid") << english << QSize(145, 120) << letters;
    QTest::newRow("ja_JP, Tenro's grid, as always")
        << japanese << QSize(145, 120) << QStringList{"日", "月", "火", "水", "木", "金", "土"};
    QTest::newRow("C, a grid wide enough")
        << QLocale::c() << QSize(300, 120) << QStringList{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    // At a width of 300 a cell has 41 pixels, so the names stay whole, with the dots the German
    // locale gives them.
    QTest::newRow("de_DE, a grid wide enough")
        << QLocale(QLocale::German, QLocale::Germany) << QSize(300, 120)
        << QStringList{"So.", "Mo.", "Di.", "Mi.", "Do.", "Fr.", "Sa."};
}

void tst_TCalendar::headerNamesFitTheirCells()
{
    QFETCH(QLocale, locale);
    QFETCH(QSize, size);
    QFETCH(QStringList, shown);
    GridOn g(QDate(2001, 1, 15));
    g.grid.setLocale(locale);
    QFont font(QStringLiteral("IPAGothic"));
    // The size and weight decide whether the names fit, so the font is set before the shown names
    // are read.
    font.setPixelSize(15);
    font.setBold(true);
    g.grid.setFont(font);
    g.grid.resize(size);
    QCOMPARE(g.grid.shownWeekdayNames(), shown);
    // The cells keep the abbreviated names, which a screen reader reads.
    QCOMPARE(g.grid.CellText(3, 0), TCalendar::weekdayNames(locale).at(3));

    // Every name's ink lies inside its cell, clear of both edges: none is cut
    // by its cell or runs into the next.
    const QImage image = g.grid.grab().toImage();
    // The header cells are painted in the button colour, so any other colour inside the edge
    // counts as ink.
    const QRgb button = g.grid.palette().color(QPalette::Active, QPalette::Button).rgb();
    for (int c = 0; c < TCalendar::ColCount; ++c) {
        const QRect inner = g.grid.cellRect(c, 0).adjusted(1, 1, -1, -1); // inside the raised edge
        // These start crossed over, so a name that draws nothing leaves left greater than right
        // and fails the check.
        int left = inner.right() + 1, right = inner.left() - 1;
        for (int y = inner.top(); y <= inner.bottom(); ++y)
            for (int x = inner.left(); x <= inner.right(); ++x)
                if (image.pixel(x, y) != button) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        // The comparisons are strict, so at least one column of pixels on each side must be free
        // of ink.
        QVERIFY2(left > inner.left() && right < inner.right() && left <= right,
                 qPrintable(QStringLiteral("%1: ink from %2 to %3 in a cell from %4 to %5")
                                .arg(shown.at(c)).arg(left).arg(right).arg(inner.left()).arg(inner.right())));
    }
}

void tst_TCalendar::sizeRule_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("lineWidth");
    QTest::addColumn<int>("colWidth");
    QTest::addColumn<int>("rowHeight");
    // Inside the 2-pixel borders 141 pixels are left, and seven steps of 19 + 1 take 140. In
    // height 116 are left, and seven steps of 15 + 1 take 112.
    QTest::newRow("designed grid") << QSize(145, 120) << 1 << 19 << 15;
    // 117 pixels are still too few for seven rows of 16 with their lines, so the spare pixel is
    // left over.
    QTest::newRow("one pixel higher") << QSize(145, 121) << 1 << 19 << 15;
    QTest::newRow("no grid lines") << QSize(145, 120) << 0 << 20 << 16;
    QTest::newRow("thick grid lines") << QSize(145, 120) << 2 << 18 << 14;
    QTest::newRow("larger") << QSize(300, 200) << 1 << 41 << 27;
    // Two pixels are left inside the borders; the cell size stops at 0 and does not go negative.
    QTest::newRow("too small") << QSize(6, 6) << 1 << 0 << 0;
}

void tst_TCalendar::sizeRule()
{
    QFETCH(QSize, size);
    QFETCH(int, lineWidth);
    QFETCH(int, colWidth);
    QFETCH(int, rowHeight);
    GridOn g(QDate(2001, 1, 15));
    g.grid.resize(size);
    // Set after the resize, so the cells must be measured again when only the line width changes.
    g.grid.setGridLineWidth(lineWidth);
    QCOMPARE(g.grid.colWidth(), colWidth);
    QCOMPARE(g.grid.rowHeight(), rowHeight);
    // Cells start inside the 2-pixel border and step by cell plus line.
    QCOMPARE(g.grid.cellRect(0, 0).topLeft(), QPoint(2, 2));
    // For the designed grid this is 2 + 2 * 20 = 42 across and 2 + 3 * 16 = 50 down.
    QCOMPARE(g.grid.cellRect(2, 3).topLeft(), QPoint(2 + 2 * (colWidth + lineWidth), 2 + 3 * (rowHeight + lineWidth)));
}

void tst_TCalendar::mouseClick_data()
{
    QTest::addColumn<QPoint>("cell"); // column, row
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("day");
    // January 2001: blank, 1 .. 6 in week row 1; the 20th in column 6 of row 3.
    QTest::newRow("header") << QPoint(3, 0) << Qt::LeftButton << Qt::KeyboardModifiers() << 15;
    QTest::newRow("blank before the 1st") << QPoint(0, 1) << Qt::LeftButton << Qt::KeyboardModifiers() << 15;
    // The 31st is in column 3 of row 5, so column 4 is the first blank cell after it.
    QTest::newRow("blank after the 31st") << QPoint(4, 5) << Qt::LeftButton << Qt::KeyboardModifiers() << 15;
    QTest::newRow("the 20th") << QPoint(6, 3) << Qt::LeftButton << Qt::KeyboardModifiers() << 20;
    QTest::newRow("the 20th with Shift") << QPoint(6, 3) << Qt::LeftButton << Qt::KeyboardModifiers(Qt::ShiftModifier) << 20;
    QTest::newRow("right button") << QPoint(6, 3) << Qt::RightButton << Qt::KeyboardModifiers() << 15;
}

void tst_TCalendar::mouseClick()
{
    QFETCH(QPoint, cell);
    QFETCH(Qt::MouseButton, button);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, day);

    GridOn g(QDate(2001, 1, 15));
    // The grid must be on the screen before it can take the mouse and the focus.
    g.grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g.grid));
    QSignalSpy changes(&g.grid, &TCalendar::OnChange);
    QTest::mouseClick(&g.grid, button, modifiers, g.grid.cellRect(cell.x(), cell.y()).center());
    QCOMPARE(g.grid.day(), day);
    // No row clicks on the 15th itself, so a day of 15 means that the click was refused.
    QCOMPARE(changes.count(), day == 15 ? 0 : 1);
    QCOMPARE(g.grid.CellText(g.grid.col(), g.grid.row()), QString::number(day));
    // Any press gives the grid the focus.
    QVERIFY(g.grid.hasFocus());
}

void tst_TCalendar::mouseDragMovesSelectionAndReleaseSetsDay()
{
    GridOn g(QDate(2001, 1, 15));
    g.grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g.grid));
    QSignalSpy changes(&g.grid, &TCalendar::OnChange);

    // A press moves only the selection. The day stays 15 until the button is let go, so the two
    // differ on purpose during a drag.
    QTest::mousePress(&g.grid, Qt::LeftButton, {}, centreOfDay(g.grid, 10));
    QCOMPARE(g.grid.CellText(g.grid.col(), g.grid.row()), QStringLiteral("10"));
    QCOMPARE(g.grid.day(), 15);
    QTest::mouseMove(&g.grid, centreOfDay(g.grid, 12));
    QCOMPARE(g.grid.CellText(g.grid.col(), g.grid.row()), QStringLiteral("12"));
    // Over a blank cell and the header the selection stays where it was.
    QTest::mouseMove(&g.grid, g.grid.cellRect(5, 5).center());
    QCOMPARE(g.grid.CellText(g.grid.col(), g.grid.row()), QStringLiteral("12"));
    QTest::mouseMove(&g.grid, g.grid.cellRect(4, 0).center());
    QCOMPARE(g.grid.CellText(g.grid.col(), g.grid.row()), QStringLiteral("12"));
    QCOMPARE(g.grid.day(), 15);
    QCOMPARE(changes.count(), 0);
    // Let go over the header, which has no day: the last day selected on the way, the 12th, is the
    // one taken.
    QTest::mouseRelease(&g.grid, Qt::LeftButton, {}, g.grid.cellRect(4, 0).center());
    QCOMPARE(g.grid.day(), 12);
    QCOMPARE(changes.count(), 1);
}

void tst_TCalendar::doubleClickAddsNothing()
{
    GridOn g(QDate(2001, 1, 15));
    g.grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g.grid));
    QSignalSpy changes(&g.grid, &TCalendar::OnChange);
    // A double click arrives as press, release, double click, release.
    QTest::mouseClick(&g.grid, Qt::LeftButton, {}, centreOfDay(g.grid, 20));
    // The second click goes to another day on purpose. If it were taken as a new press, the day
    // would become 22 and a second signal would be sent.
    QTest::mouseDClick(&g.grid, Qt::LeftButton, {}, centreOfDay(g.grid, 22));
    QTest::mouseRelease(&g.grid, Qt::LeftButton, {}, centreOfDay(g.grid, 22));
    QCOMPARE(g.grid.day(), 20);
    QCOMPARE(g.grid.CellText(g.grid.col(), g.grid.row()), QStringLiteral("20"));
    QCOMPARE(changes.count(), 1);
}

void tst_TCalendar::keyboard_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("day");

    const QDate jan15(2001, 1, 15); // column 1 of row 3
    const Qt::KeyboardModifiers none;
    QTest::newRow("right") << jan15 << int(Qt::Key_Right) << none << 16;
    QTest::newRow("left") << jan15 << int(Qt::Key_Left) << none << 14;
    QTest::newRow("up") << jan15 << int(Qt::Key_Up) << none << 8;
    QTest::newRow("down") << jan15 << int(Qt::Key_Down) << none << 22;
    // Home goes to the first column of the same week: row 3 runs from the 14th to the 20th, and
    // End goes to its other end.
    QTest::newRow("home") << jan15 << int(Qt::Key_Home) << none << 14;
    QTest::newRow("end") << jan15 << int(Qt::Key_End) << none << 20;
    // Page Up goes to week row 1 in the same column, which is the 1st here.
    QTest::newRow("page up") << jan15 << int(Qt::Key_PageUp) << none << 1;
    // Page Down goes to row 6, which is blank in January 2001. The key then does nothing; it does
    // not stop at the last day of the column.
    QTest::newRow("page down onto blank refused") << jan15 << int(Qt::Key_PageDown) << none << 15;
    // The 23rd is in column 0 of row 5, and this month has its 30th below it in row 6.
    QTest::newRow("page down") << QDate(2001, 9, 23) << int(Qt::Key_PageDown) << none << 30;
    QTest::newRow("ctrl+home onto blank refused") << jan15 << int(Qt::Key_Home) << Qt::KeyboardModifiers(Qt::ControlModifier) << 15;
    // Ctrl+Home goes to the first cell of row 1. February 2015 begins there; in the row above,
    // that cell is blank.
    QTest::newRow("ctrl+home") << QDate(2015, 2, 15) << int(Qt::Key_Home) << Qt::KeyboardModifiers(Qt::ControlModifier) << 1;
    // The last cell, column 6 of row 6, is blank in this month.
    QTest::newRow("ctrl+end onto blank refused") << jan15 << int(Qt::Key_End) << Qt::KeyboardModifiers(Qt::ControlModifier) << 15;
    QTest::newRow("left onto blank refused") << QDate(2001, 1, 1) << int(Qt::Key_Left) << none << 1;
    QTest::newRow("up into header refused") << QDate(2001, 1, 3) << int(Qt::Key_Up) << none << 3;
    // The 7th is in column 0 of row 2; the 6th is a day earlier but at the far end of the row
    // above.
    QTest::newRow("left at column 0 does not wrap") << QDate(2001, 1, 7) << int(Qt::Key_Left) << none << 7;
    QTest::newRow("right at column 6 does not wrap") << QDate(2001, 1, 6) << int(Qt::Key_Right) << none << 6;
    // The 25th is in column 4 of row 4, and the cell below it comes after the 31st.
    QTest::newRow("down onto blank refused") << QDate(2001, 1, 25) << int(Qt::Key_Down) << none << 25;
    QTest::newRow("other key") << jan15 << int(Qt::Key_A) << none << 15;
}

void tst_TCalendar::keyboard()
{
    QFETCH(QDate, start);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, day);

    GridOn g(start);
    g.grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g.grid));
    g.grid.setFocus();
    // Attached after the set-up, so that only signals caused by the key are counted.
    QSignalSpy changes(&g.grid, &TCalendar::OnChange);
    QTest::keyClick(&g.grid, Qt::Key(key), modifiers);
    QCOMPARE(g.grid.date(), QDate(start.year(), start.month(), day));
    // The selected cell must show the day that is set, so a refused key may not leave the
    // selection on a blank cell.
    QCOMPARE(g.grid.CellText(g.grid.col(), g.grid.row()), QString::number(day));
    QCOMPARE(changes.count(), day == start.day() ? 0 : 1);
}

void tst_TCalendar::tabLeavesGrid()
{
    const auto clock = testing::fixedClock(QDate(2001, 1, 15));
    QWidget window;
    // The window owns both grids and deletes them. They are made in this order, which is also the
    // order Tab follows.
    auto *first = new TCalendar(&window, clock);
    auto *second = new TCalendar(&window, clock);
    second->move(0, 130);
    window.show();
    // A widget has the focus only in an active window, so being visible is not enough here.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    first->setFocus(Qt::TabFocusReason);
    QVERIFY(first->hasFocus());
    QTest::keyClick(first, Qt::Key_Tab);
    QVERIFY(second->hasFocus());
    // Tab must not be taken as a step to the next cell before the focus leaves.
    QCOMPARE(first->col(), 1);
    QCOMPARE(first->row(), 3);
    QCOMPARE(first->day(), 15);
}

void tst_TCalendar::readOnlyBlocksUser()
{
    GridOn g(QDate(2001, 1, 15));
    g.grid.setReadOnly(true);
    QVERIFY(g.grid.property("ReadOnly").toBool());
    g.grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g.grid));
    g.grid.setFocus();
    // The click and both keys would each move an ordinary grid from the 15th.
    QTest::mouseClick(&g.grid, Qt::LeftButton, {}, centreOfDay(g.grid, 20));
    QTest::keyClick(&g.grid, Qt::Key_Right);
    QTest::keyClick(&g.grid, Qt::Key_PageUp);
    QCOMPARE(g.grid.day(), 15);
    QCOMPARE(g.grid.col(), 1);
    QCOMPARE(g.grid.row(), 3);
    // The program still moves it.
    g.grid.setDay(20);
    // Column 6 of row 3 is the 20th: read-only stops the user's input, not the setters.
    QCOMPARE(g.grid.col(), 6);
    QCOMPARE(g.grid.row(), 3);
}

void tst_TCalendar::paintsSelectedCellHighlighted()
{
    GridOn g(QDate(2001, 1, 15));
    // grab() paints the grid without a window on the screen. The expected colours are still those
    // of the Active group, so the grid must not paint itself greyed when it is not in front.
    const QImage image = g.grid.grab().toImage();
    const QPalette &pal = g.grid.palette();
    const QRect selected = g.grid.cellRect(g.grid.col(), g.grid.row());
    // Taken at the left edge at half height, where the centred number does not reach and only the
    // background shows.
    QCOMPARE(image.pixel(selected.left(), selected.center().y()), pal.color(QPalette::Active, QPalette::Highlight).rgb());
    const QRect other = g.grid.cellRect(4, 4); // the 25th
    QCOMPARE(image.pixel(other.left(), other.center().y()), pal.color(QPalette::Active, QPalette::Base).rgb());
    // A grid line separates the two columns.
    QCOMPARE(image.pixel(other.right() + 1, other.center().y()), pal.color(QPalette::Active, QPalette::Mid).rgb());
    // Some text is drawn in the selected cell in the highlighted text colour.
    bool textSeen = false;
    // The loop gathers over the whole cell, since where the number's strokes fall depends on the
    // font.
    for (int y = selected.top(); y <= selected.bottom(); ++y)
        for (int x = selected.left(); x <= selected.right(); ++x)
            textSeen |= image.pixel(x, y) == pal.color(QPalette::Active, QPalette::HighlightedText).rgb();
    QVERIFY(textSeen);
}

// Where the ink of a cell's text lies across the cell: the middle between its
// leftmost and rightmost pixel that is not the cell's background.
static double inkCentre(TCalendar &grid, int col, int row)
{
    const QImage image = grid.grab().toImage();
    const QRect cell = grid.cellRect(col, row);
    const QRgb background = grid.palette().color(QPalette::Active, QPalette::Base).rgb();
    // Starting values beyond the opposite edges, so that the first pixel of ink replaces both.
    int left = cell.right() + 1, right = cell.left() - 1;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            if (image.pixel(x, y) != background) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    // A pixel at x covers x to x + 1, so ink from 10 to 12 has its middle at 11.5. This is the
    // same measure as the cell's middle in the test.
    return (left + right + 1) / 2.0;
}

void tst_TCalendar::cellTextCentredInItsOwnFont_data()
{
    // Pixel sizes no other test uses; the grids paint in this order.
    QTest::addColumn<QList<int>>("pixels");
    QTest::newRow("one grid") << QList<int>{11};
    // The text "25" is laid out at 8 pixels first; a width kept from there would put the 14-pixel
    // text too far to the right.
    QTest::newRow("two grids, the later one in a larger font") << QList<int>{8, 14};
    QTest::newRow("two grids, the later one in a smaller font") << QList<int>{13, 7};
}

void tst_TCalendar::cellTextCentredInItsOwnFont()
{
    // The laid-out texts are shared between grids: a grid must not centre its
    // text by the width that the text has in another grid's font.
    QFETCH(QList<int>, pixels);
    // One row's grids are built and painted one after the other in the same process, which is what
    // lets a shared layout reach the later grid.
    for (int size : pixels) {
        GridOn g(QDate(2001, 1, 15));
        QFont font = g.grid.font();
        font.setPixelSize(size);
        font.setBold(true);
        g.grid.setFont(font);
        const QRect cell = g.grid.cellRect(4, 4);
        QCOMPARE(g.grid.CellText(4, 4), QStringLiteral("25"));
        const double centre = cell.left() + cell.width() / 2.0;
        // The ink may lie up to one and a half pixels from the middle of the cell.
        QVERIFY2(std::abs(inkCentre(g.grid, 4, 4) - centre) <= 1.5,
                 qPrintable(QStringLiteral("%1 px: ink centred at %2, the cell at %3")
                                .arg(size).arg(inkCentre(g.grid, 4, 4)).arg(centre)));
    }
}

void tst_TCalendar::dateAt_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<QDate>("date");
    // January 2001 begins on a Monday and ends on a Wednesday.
    QTest::newRow("header") << 1 << 0 << QDate();
    QTest::newRow("blank before day 1") << 0 << 1 << QDate();
    QTest::newRow("day 1") << 1 << 1 << QDate(2001, 1, 1);
    QTest::newRow("day 31") << 3 << 5 << QDate(2001, 1, 31);
    QTest::newRow("blank after the last day") << 4 << 5 << QDate();
    // Columns run from 0 to 6. One outside gives an invalid date, as the header and the blank
    // cells do.
    QTest::newRow("outside the grid") << 7 << 1 << QDate();
}

void tst_TCalendar::dateAt()
{
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(QDate, date);
    GridOn g(QDate(2001, 1, 15));
    QCOMPARE(g.grid.dateAt(col, row), date);
}

// Each row names the one colour that must appear in the day's cell; the other two must then be
// absent.
void tst_TCalendar::dayColours_data()
{
    QTest::addColumn<int>("day");
    QTest::addColumn<QString>("seen"); // which colour the number is drawn in
    // 14 January 2001 is a Sunday and the selected day.
    QTest::newRow("a Sunday in the hook's colour") << 7 << "hook";
    QTest::newRow("a Monday the hook leaves alone") << 8 << "text";
    QTest::newRow("the selected Sunday keeps the highlight") << 14 << "highlight";
}

void tst_TCalendar::dayColours()
{
    QFETCH(int, day);
    QFETCH(QString, seen);
    const QColor red(200, 0, 0);
    GridOn g(QDate(2001, 1, 14));
    // An invalid colour means that the hook has no wish for that day, and the number keeps the
    // palette's text colour.
    g.grid.setDayColour([red](QDate date) { return date.dayOfWeek() == Qt::Sunday ? red : QColor(); });
    const QImage image = g.grid.grab().toImage();
    const QPalette &pal = g.grid.palette();
    const QPoint at = cellOfDay(g.grid, day);
    const QRect cell = g.grid.cellRect(at.x(), at.y());
    // On the selected Sunday this must be false: the hook asks for red, but the selection comes
    // first.
    QCOMPARE(cellHasColour(image, cell, red), seen == "hook");
    QCOMPARE(cellHasColour(image, cell, pal.color(QPalette::Active, QPalette::Text)), seen == "text");
    // Highlighted text is white, as are plain cells: the highlight shows in the background.
    QCOMPARE(cellHasColour(image, cell, pal.color(QPalette::Active, QPalette::Highlight)), seen == "highlight");
}

void tst_TCalendar::dayColourUnsetOrInvalidPaintsAsWithout()
{
    GridOn g(QDate(2001, 1, 14));
    // Taken before any hook is set, as the picture that the later ones must match pixel for pixel.
    const QImage plain = g.grid.grab().toImage();
    g.grid.setDayColour([](QDate) { return QColor(); });
    QCOMPARE(g.grid.grab().toImage(), plain);
    // Shows that a valid colour does change the picture, so the equal pictures before and after it
    // mean something.
    g.grid.setDayColour([](QDate) { return QColor(Qt::red); });
    QVERIFY(g.grid.grab().toImage() != plain);
    // An empty function takes the hook away again.
    g.grid.setDayColour({});
    QCOMPARE(g.grid.grab().toImage(), plain);
}

void tst_TCalendar::markedDate_data()
{
    QTest::addColumn<QDate>("marked");
    QTest::addColumn<int>("framedDay"); // 0: the grid looks as without a mark
    // January 2001: the 1st is a Monday, the 6th a Saturday, the 7th a Sunday;
    // the 14th is selected.
    QTest::newRow("a day of the month shown") << QDate(2001, 1, 20) << 20;
    QTest::newRow("the selected day") << QDate(2001, 1, 14) << 14;
    QTest::newRow("in the first column") << QDate(2001, 1, 7) << 7;
    QTest::newRow("in the last column") << QDate(2001, 1, 6) << 6;
    // The mark is a full date, not a day number: 20 February must not frame 20 January.
    QTest::newRow("the same day of another month") << QDate(2001, 2, 20) << 0;
    QTest::newRow("the same day of another year") << QDate(2002, 1, 20) << 0;
    QTest::newRow("no date") << QDate() << 0;
}

// The frame takes the grid lines round the cell and the cell's outermost
// pixels, and nothing else.
void tst_TCalendar::markedDate()
{
    QFETCH(QDate, marked);
    QFETCH(int, framedDay);
    GridOn g(QDate(2001, 1, 14));
    const QImage plain = g.grid.grab().toImage();
    g.grid.setMarkedDate(marked);
    const QImage image = g.grid.grab().toImage();
    // With no day to frame, this rectangle stays empty and contains no point, so the whole image
    // must match the plain one.
    QRect outer;
    if (framedDay) {
        const QPoint at = cellOfDay(g.grid, framedDay);
        // One pixel wider on each side to take in the grid lines. In the first column there is no
        // line on the left, and the ring takes a pixel of the border instead.
        outer = g.grid.cellRect(at.x(), at.y()).adjusted(-1, -1, 1, 1);
    }
    // The ring is what lies in the outer rectangle and not in this one, MarkWidth pixels thick.
    const QRect inner = outer.adjusted(TCalendar::MarkWidth, TCalendar::MarkWidth, -TCalendar::MarkWidth,
                                       -TCalendar::MarkWidth);
    // Gathers the wrong points and compares them once, so that a failure shows where they lie and
    // not just the first.
    QList<QPoint> wrong;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const bool ring = outer.contains(x, y) && !inner.contains(x, y);
            // Ring pixels must have the mark's colour and all others must be unchanged, so a frame
            // that is too thick fails as well as one with gaps.
            if (image.pixel(x, y) != (ring ? TCalendar::MarkColour.rgb() : plain.pixel(x, y)))
                wrong << QPoint(x, y);
        }
    }
    QCOMPARE(wrong, QList<QPoint>());
    // An empty date removes the mark and must bring back the same picture.
    g.grid.setMarkedDate({});
    QCOMPARE(g.grid.grab().toImage(), plain);
}

void tst_TCalendar::tooltips_data()
{
    QTest::addColumn<bool>("hooked");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("tip"); // empty: no tooltip shown
    // January 2001 begins on a Monday.
    QTest::newRow("day cell") << true << 1 << 1 << "day 2001-01-01";
    QTest::newRow("last day") << true << 3 << 5 << "day 2001-01-31";
    QTest::newRow("header cell") << true << 1 << 0 << "";
    QTest::newRow("blank cell") << true << 0 << 1 << "";
    QTest::newRow("no description set") << false << 1 << 1 << "";
}

void tst_TCalendar::tooltips()
{
    QFETCH(bool, hooked);
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(QString, tip);
    GridOn g(QDate(2001, 1, 15));
    if (hooked)
        g.grid.setDayDescription([](QDate date) { return QStringLiteral("day ") + date.toString(Qt::ISODate); });
    g.grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g.grid));
    // The tooltip belongs to the whole application, and hiding it may take a moment. Without the
    // wait, one from an earlier row could pass for this row's.
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());

    const QPoint pos = g.grid.cellRect(col, row).center();
    // Sent directly, so the test does not wait for the mouse to rest. The event needs the place
    // both in the grid and on the screen.
    QHelpEvent help(QEvent::ToolTip, pos, g.grid.mapToGlobal(pos));
    QApplication::sendEvent(&g.grid, &help);
    QCOMPARE(QToolTip::isVisible(), !tip.isEmpty());
    if (!tip.isEmpty())
        QCOMPARE(QToolTip::text(), tip);
    // The description is empty for a cell without a date and also when no hook is set, the same
    // cases in which no tooltip shows.
    QCOMPARE(g.grid.dayDescription(g.grid.dateAt(col, row)), tip);
    QToolTip::hideText();
}

// Widgets, fonts and tooltips need a full QApplication, which this main makes.
QTEST_MAIN(tst_TCalendar)

#include "tst_tcalendar.moc"

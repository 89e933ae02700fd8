// The month grid as assistive technology reads it, through QAccessible only:
// a table of six week rows under a header row of weekday names, the cells'
// texts, the selected day, and the events that announce a move.
#include "Accessibility.h"
#include "Announce.h"
#include "TCalendar.h"

#include "FixedClock.h"

#include <QAccessible>
#include <QTest>

using platform::TCalendar;

namespace {

struct Announcement
{
    QAccessible::Event type;
    QObject *object;
    int child;
};

// Every accessibility event our controls send while a Listener lives.
QList<Announcement> heard;

void hear(QAccessibleEvent *event)
{
    heard.append({event->type(), event->object(), event->child()});
}

struct Listener
{
    Listener()
    {
        heard.clear();
        previous = platform::setAnnouncementListener(hear);
    }
    ~Listener() { platform::setAnnouncementListener(previous); }

    // The child indexes of the events of this type sent for object.
    QList<int> children(QAccessible::Event type, QObject *object) const
    {
        QList<int> result;
        for (const Announcement &a : std::as_const(heard))
            if (a.type == type && a.object == object)
                result << a.child;
        return result;
    }

    platform::AnnouncementListener previous;
};

// A grid set up on the given day, as if the clock read it, in the C locale so
// that the header texts are known.
struct GridOn
{
    explicit GridOn(QDate today)
    {
        grid = std::make_unique<TCalendar>(nullptr, testing::fixedClock(today));
        grid->setLocale(QLocale::c());
        grid->setObjectName(QStringLiteral("Calendar1"));
        grid->resize(145, 120);
    }
    QAccessibleInterface *table() const { return QAccessible::queryAccessibleInterface(grid.get()); }

    std::unique_ptr<TCalendar> grid;
};

QString name(QAccessibleInterface *iface)
{
    return iface ? iface->text(QAccessible::Name) : QStringLiteral("<no interface>");
}

} // namespace

class tst_TCalendarAccessible : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void tableShape();
    void cells_data();
    void cells();
    void headers();
    void selection();
    void cellGeometry();
    void keyMoveAnnounced();
    void otherMonthAnnounced();
    void descriptionFromTheGrid();
};

void tst_TCalendarAccessible::initTestCase()
{
    platform::installAccessibility();
}

void tst_TCalendarAccessible::tableShape()
{
    GridOn g(QDate(2001, 1, 15));
    QAccessibleInterface *table = g.table();
    QVERIFY(table);
    QCOMPARE(table->role(), QAccessible::Table);
    QCOMPARE(table->childCount(), 49);
    QAccessibleTableInterface *t = table->tableInterface();
    QVERIFY(t);
    QCOMPARE(t->rowCount(), 6);
    QCOMPARE(t->columnCount(), 7);
    QVERIFY(!t->cellAt(6, 0));
    QVERIFY(!t->cellAt(0, 7));
    QVERIFY(!t->cellAt(-1, 0));
    // Every child knows its index, and asking twice gives the same cell.
    for (int i = 0; i < table->childCount(); ++i) {
        QAccessibleInterface *cell = table->child(i);
        QVERIFY(cell);
        QCOMPARE(table->child(i), cell);
        QCOMPARE(table->indexOfChild(cell), i);
        QCOMPARE(cell->parent(), table);
    }
}

void tst_TCalendarAccessible::cells_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("firstRow"); // table row and column of day 1
    QTest::addColumn<int>("firstCol");
    QTest::addColumn<int>("lastRow");  // and of the month's last day
    QTest::addColumn<int>("lastCol");

    QTest::newRow("January 2001 begins on a Monday") << QDate(2001, 1, 15) << 0 << 1 << 4 << 3;
    QTest::newRow("September 2001 begins on a Saturday and spans six rows")
        << QDate(2001, 9, 3) << 0 << 6 << 5 << 0;
    QTest::newRow("February 2015 begins on a Sunday and fills four rows")
        << QDate(2015, 2, 1) << 0 << 0 << 3 << 6;
    QTest::newRow("February 2000, leap") << QDate(2000, 2, 29) << 0 << 2 << 4 << 2;
}

void tst_TCalendarAccessible::cells()
{
    QFETCH(QDate, date);
    QFETCH(int, firstRow);
    QFETCH(int, firstCol);
    QFETCH(int, lastRow);
    QFETCH(int, lastCol);

    GridOn g(date);
    QAccessibleTableInterface *t = g.table()->tableInterface();
    // Reading the table from the top-left, the days run 1 up to the month's
    // length without a gap, from day 1's cell to the last day's, and every
    // other cell is empty.
    int expected = 0;
    for (int r = 0; r < t->rowCount(); ++r) {
        for (int c = 0; c < t->columnCount(); ++c) {
            QAccessibleInterface *cell = t->cellAt(r, c);
            QVERIFY(cell);
            QCOMPARE(cell->role(), QAccessible::Cell);
            const QString text = name(cell);
            if (r == firstRow && c == firstCol)
                expected = 1;
            if (expected == 0 || expected > date.daysInMonth()) {
                QVERIFY2(text.isEmpty(), qPrintable(QStringLiteral("row %1 col %2: %3").arg(r).arg(c).arg(text)));
                QVERIFY(!cell->state().selectable);
            } else {
                QCOMPARE(text, QString::number(expected));
                QVERIFY(cell->state().selectable);
                if (expected == date.daysInMonth()) {
                    QCOMPARE(r, lastRow);
                    QCOMPARE(c, lastCol);
                }
                ++expected;
            }
            QAccessibleTableCellInterface *ci = cell->tableCellInterface();
            QVERIFY(ci);
            QCOMPARE(ci->rowIndex(), r);
            QCOMPARE(ci->columnIndex(), c);
            QCOMPARE(ci->rowExtent(), 1);
            QCOMPARE(ci->columnExtent(), 1);
            QCOMPARE(ci->table(), g.table());
        }
    }
    QCOMPARE(expected, date.daysInMonth() + 1);
}

void tst_TCalendarAccessible::headers()
{
    GridOn g(QDate(2001, 1, 15));
    QAccessibleInterface *table = g.table();
    QAccessibleTableInterface *t = table->tableInterface();
    const QStringList sundayFirst{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    for (int c = 0; c < 7; ++c) {
        QAccessibleInterface *header = table->child(c);
        QCOMPARE(header->role(), QAccessible::ColumnHeader);
        QCOMPARE(name(header), sundayFirst[c]);
        QVERIFY(!header->tableCellInterface()); // not one of the table's cells
        QCOMPARE(t->columnDescription(c), sundayFirst[c]);
        for (int r = 0; r < t->rowCount(); ++r)
            QCOMPARE(t->cellAt(r, c)->tableCellInterface()->columnHeaderCells(), {header});
    }

    // The header follows the first day of the week.
    g.grid->setStartOfWeek(1);
    QCOMPARE(name(table->child(0)), QStringLiteral("Mon"));
    QCOMPARE(t->columnDescription(6), QStringLiteral("Sun"));
    QCOMPARE(name(t->cellAt(0, 0)), QStringLiteral("1"));
}

void tst_TCalendarAccessible::selection()
{
    GridOn g(QDate(2001, 1, 15));
    QAccessibleTableInterface *t = g.table()->tableInterface();
    QCOMPARE(t->selectedCellCount(), 1);
    QList<QAccessibleInterface *> selected = t->selectedCells();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(name(selected[0]), QStringLiteral("15"));
    QCOMPARE(selected[0], t->cellAt(2, 1)); // Monday of the third week
    QVERIFY(selected[0]->state().selected);
    QVERIFY(selected[0]->tableCellInterface()->isSelected());
    QVERIFY(!t->cellAt(2, 2)->state().selected);
    QVERIFY(!t->cellAt(2, 2)->tableCellInterface()->isSelected());
    QVERIFY(!g.table()->child(1)->state().selected); // the header above

    g.grid->setDay(31);
    QCOMPARE(name(t->selectedCells().value(0)), QStringLiteral("31"));
    QVERIFY(!t->cellAt(2, 1)->state().selected);
    QVERIFY(t->cellAt(4, 3)->state().selected);

    // Focused only while the grid has the keyboard focus.
    QVERIFY(!t->cellAt(4, 3)->state().focused);
    QVERIFY(!g.table()->focusChild());
    g.grid->show();
    g.grid->activateWindow();
    g.grid->setFocus();
    QVERIFY(QTest::qWaitForWindowActive(g.grid.get()));
    QVERIFY(g.grid->hasFocus());
    QVERIFY(t->cellAt(4, 3)->state().focused);
    QCOMPARE(g.table()->focusChild(), t->cellAt(4, 3));
    QVERIFY(!t->cellAt(4, 2)->state().focused);
}

void tst_TCalendarAccessible::cellGeometry()
{
    GridOn g(QDate(2001, 1, 15));
    g.grid->move(40, 30);
    g.grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(g.grid.get()));
    QAccessibleInterface *table = g.table();
    for (int index : {0, 6, 7, 22, 48}) {
        QAccessibleInterface *cell = table->child(index);
        const QRect local = g.grid->cellRect(index % 7, index / 7);
        QCOMPARE(cell->rect(), QRect(g.grid->mapToGlobal(local.topLeft()), local.size()));
        QCOMPARE(table->childAt(cell->rect().center().x(), cell->rect().center().y()), cell);
    }
    // The sunken border belongs to no cell.
    const QPoint border = g.grid->mapToGlobal(QPoint(0, 0));
    QVERIFY(!table->childAt(border.x(), border.y()));
}

void tst_TCalendarAccessible::keyMoveAnnounced()
{
    GridOn g(QDate(2001, 1, 15));
    g.grid->show();
    g.grid->activateWindow();
    g.grid->setFocus();
    QVERIFY(QTest::qWaitForWindowActive(g.grid.get()));
    QAccessibleTableInterface *t = g.table()->tableInterface();
    const int index16 = g.table()->indexOfChild(t->cellAt(2, 2));

    Listener listener;
    QTest::keyClick(g.grid.get(), Qt::Key_Right);
    QCOMPARE(g.grid->day(), 16);
    // One announcement of the move, as selection and as focus, naming the cell.
    QCOMPARE(listener.children(QAccessible::Selection, g.grid.get()), {index16});
    QCOMPARE(listener.children(QAccessible::Focus, g.grid.get()), {index16});
    QVERIFY(listener.children(QAccessible::TableModelChanged, g.grid.get()).isEmpty());
    QCOMPARE(name(g.table()->child(index16)), QStringLiteral("16"));

    // A key that leaves the selection where it is says nothing.
    heard.clear();
    QTest::keyClick(g.grid.get(), Qt::Key_Home, Qt::ControlModifier); // 1st Sunday: blank
    QCOMPARE(g.grid->day(), 16);
    QVERIFY(listener.children(QAccessible::Selection, g.grid.get()).isEmpty());
}

void tst_TCalendarAccessible::otherMonthAnnounced()
{
    GridOn g(QDate(2001, 1, 15));
    QAccessibleTableInterface *t = g.table()->tableInterface();
    Listener listener;
    g.grid->setMonth(9); // September 2001 begins on a Saturday
    QCOMPARE(listener.children(QAccessible::TableModelChanged, g.grid.get()).size(), 1);
    // Not focused: the move is a change of selection only.
    const int index15 = g.table()->indexOfChild(t->selectedCells().value(0));
    QCOMPARE(name(g.table()->child(index15)), QStringLiteral("15"));
    QCOMPARE(listener.children(QAccessible::Selection, g.grid.get()), {index15});
    QVERIFY(listener.children(QAccessible::Focus, g.grid.get()).isEmpty());
    QCOMPARE(name(t->cellAt(0, 6)), QStringLiteral("1"));
    QCOMPARE(index15, 3 * 7 + 6);
}

void tst_TCalendarAccessible::descriptionFromTheGrid()
{
    GridOn g(QDate(2001, 1, 15));
    QAccessibleTableInterface *t = g.table()->tableInterface();
    QAccessibleInterface *first = t->cellAt(0, 1); // 1 January 2001, a Monday
    QAccessibleInterface *header = g.table()->child(1);
    const QString longDate = QLocale::c().toString(QDate(2001, 1, 1), QLocale::LongFormat);
    QCOMPARE(first->text(QAccessible::Description), longDate);

    // The grid's description of a day replaces the long date; the name stays
    // the day number, and header and blank cells stay without a description.
    g.grid->setDayDescription([](QDate date) { return QStringLiteral("day ") + date.toString(Qt::ISODate); });
    QCOMPARE(first->text(QAccessible::Name), QStringLiteral("1"));
    QCOMPARE(first->text(QAccessible::Description), QStringLiteral("day 2001-01-01"));
    QCOMPARE(t->cellAt(0, 0)->text(QAccessible::Description), QString());
    QCOMPARE(header->text(QAccessible::Description), QString());
    // In 2002 the month begins on a Tuesday.
    g.grid->setYear(2002);
    QCOMPARE(first->text(QAccessible::Description), QString());
    QAccessibleInterface *tuesday = t->cellAt(0, 2);
    QCOMPARE(tuesday->text(QAccessible::Description), QStringLiteral("day 2002-01-01"));

    g.grid->setDayDescription({});
    QCOMPARE(tuesday->text(QAccessible::Description),
             QLocale::c().toString(QDate(2002, 1, 1), QLocale::LongFormat));
}

QTEST_MAIN(tst_TCalendarAccessible)
#include "tst_tcalendar_accessible.moc"

// Tenro's window as a screen reader finds it: the year box by its name, each
// month grid named by the label above it, and the grids' days readable.
#include "Accessibility.h"
#include "CALMain.h"
#include "Holidays.h"
#include "TCalendar.h"
#include "YearBox.h"

#include "TenroFixture.h"

#include <QAccessible>
#include <QLabel>
#include <QTest>

using platform::TCalendar;
using Tenro = testing::TenroFixture;

// Reads the year box, the month grids and their labels through Qt's accessibility interfaces and
// compares the names, values and descriptions with what the window should show. Accessibility
// support is installed once, before the first window opens. init() and cleanup() then open and
// close a window round each test and each data row, so a year applied in one test does not carry
// into the next.
class tst_CALMainAccessible : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void yearBoxNamed();
    void gridsNamedByTheirLabels_data();
    void gridsNamedByTheirLabels();
    void gridFollowsTheYear();
    void daysReadAsTheirTooltips();

private:
    // The interface belongs to Qt, so callers do not delete it; it is null where Qt has none for
    // the object.
    static QAccessibleInterface *accessible(QObject *object)
    {
        return QAccessible::queryAccessibleInterface(object);
    }
    static TCalendar *grid(int i)
    {
        return Form1->calendar(i);
    }

    Tenro m_window;
};

void tst_CALMainAccessible::initTestCase()
{
    // Qt keeps the interface it first makes for an object, so this has to come before any query.
    platform::installAccessibility();
}

void tst_CALMainAccessible::init()
{
    // When this fails Qt Test skips the test function, which would otherwise use Form1 without an
    // open window.
    QVERIFY(m_window.open());
}

void tst_CALMainAccessible::cleanup()
{
    m_window.close();
}

void tst_CALMainAccessible::yearBoxNamed()
{
    QAccessibleInterface *box = accessible(Tenro::yearBox());
    QVERIFY(box);
    QCOMPARE(box->role(), QAccessible::EditableText);
    QCOMPARE(box->text(QAccessible::Name), QStringLiteral("年"));
    QCOMPARE(box->text(QAccessible::Value), QStringLiteral("2001"));
}

void tst_CALMainAccessible::gridsNamedByTheirLabels_data()
{
    QTest::addColumn<int>("month");
    QTest::newRow("January") << 1;
    QTest::newRow("June") << 6;
    QTest::newRow("December") << 12;
}

void tst_CALMainAccessible::gridsNamedByTheirLabels()
{
    QFETCH(int, month);
    const QString name = QString::number(month) + QStringLiteral("月");
    QLabel *label = Tenro::label(month);
    QCOMPARE(accessible(label)->text(QAccessible::Name), name);

    QAccessibleInterface *table = accessible(grid(month));
    QVERIFY(table);
    QCOMPARE(table->role(), QAccessible::Table);
    QCOMPARE(table->text(QAccessible::Name), name);
    // The label is announced as what labels the grid.
    const auto labelledBy = table->relations(QAccessible::Label);
    QCOMPARE(labelledBy.size(), 1);
    QCOMPARE(labelledBy.first().first->object(), label);
}

void tst_CALMainAccessible::gridFollowsTheYear()
{
    // February 2024 begins on a Thursday and has 29 days; 15 is selected.
    QAccessibleTableInterface *february = accessible(grid(2))->tableInterface();
    QCOMPARE(february->cellAt(0, 4)->text(QAccessible::Name), QStringLiteral("1"));
    QCOMPARE(february->cellAt(4, 4)->text(QAccessible::Name), QStringLiteral("29"));
    QCOMPARE(february->selectedCells().value(0)->text(QAccessible::Name), QStringLiteral("15"));

    // In 2023 it begins on a Wednesday and has 28.
    ApplyYear(2023);
    QCOMPARE(february->cellAt(0, 3)->text(QAccessible::Name), QStringLiteral("1"));
    // The 1st sits in column 3, so the 28th is at 3 + 27 = 30 cells from the start: row 4, column
    // 2.
    QCOMPARE(february->cellAt(4, 2)->text(QAccessible::Name), QStringLiteral("28"));
    QVERIFY(february->cellAt(4, 3)->text(QAccessible::Name).isEmpty());
    QCOMPARE(february->selectedCells().value(0)->text(QAccessible::Name), QStringLiteral("15"));
}

void tst_CALMainAccessible::daysReadAsTheirTooltips()
{
    // May 2025 begins on a Thursday; the 6th is a Tuesday.
    ApplyYear(2025);
    QAccessibleTableInterface *may = accessible(grid(5))->tableInterface();
    QAccessibleInterface *sixth = may->cellAt(1, 2);
    QCOMPARE(sixth->text(QAccessible::Name), QStringLiteral("6"));
    // This equals the plain holiday text only while the almanac option is off; with it on, the
    // grid's dayDescription() adds the almanac.
    QCOMPARE(sixth->text(QAccessible::Description), holidays::dayDescription(QDate(2025, 5, 6)));
    QCOMPARE(sixth->text(QAccessible::Description), grid(5)->dayDescription(QDate(2025, 5, 6)));
    // The Sunday before 1 May: a blank cell has no description.
    QCOMPARE(may->cellAt(0, 0)->text(QAccessible::Description), QString());
}

QTEST_MAIN(tst_CALMainAccessible)
#include "tst_calmain_accessible.moc"

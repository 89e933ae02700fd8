// Micro-benchmarks of Tenro: ApplyYear with the twelve grids repainted, with
// the day colours off and on, the month layout of every month the year box can
// reach (years 1 to 9998), and the national holidays of a year, worked out and
// looked up again.

#include "CALMain.h"
#include "Holidays.h"
#include "TCalendar.h"

#include "ApplicationTestMain.h"
#include "TenroFixture.h"

#include <QStandardPaths>
#include <QTest>

using platform::TCalendar;

class bench_Tenro : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void applyYearWithRepaints_data();
    void applyYearWithRepaints();
    void monthLayoutOfAllMonths();
    void holidaysOfYearUncached();
    void holidaysOfYearCached();
    void holidayOnEveryDayOfYear();
};

void bench_Tenro::initTestCase()
{
    // The colour switch is remembered: in a folder of the bench's own.
    QStandardPaths::setTestModeEnabled(true);
}

void bench_Tenro::applyYearWithRepaints_data()
{
    QTest::addColumn<bool>("colours");
    QTest::newRow("colours off") << false;
    QTest::newRow("colours on") << true;
}

void bench_Tenro::applyYearWithRepaints()
{
    QFETCH(bool, colours);
    testing::TenroFixture window;
    QVERIFY(window.open());
    Form1->setColoursOn(colours);
    QList<TCalendar *> grids;
    for (int i = 1; i <= 12; ++i)
        grids << Form1->calendar(i);

    int year = 2001;
    QBENCHMARK {
        year = year == 2001 ? 2002 : 2001;
        ApplyYear(year);
        // The grids ask for repaints; the window paints them all in one pass.
        QCoreApplication::processEvents();
    }
    QVERIFY(grids.first()->year() == 2001 || grids.first()->year() == 2002);
}

void bench_Tenro::monthLayoutOfAllMonths()
{
    TCalendar grid;
    grid.setDay(1);
    qint64 months = 0, check = 0;
    QBENCHMARK {
        months = check = 0;
        for (int y = 1; y <= 9998; ++y) {
            grid.setYear(y);
            for (int m = 1; m <= 12; ++m) {
                grid.setMonth(m);
                check += grid.firstDayOffset() + grid.col() + grid.row();
                ++months;
            }
        }
    }
    QCOMPARE(months, qint64(119976));
    QVERIFY(check != 0);
}

void bench_Tenro::holidaysOfYearUncached()
{
    // A thousand years in turn: far more than the cache keeps, so each is new,
    // also when the benchmark is run again.
    static int year = 2000;
    qsizetype days = 0;
    QBENCHMARK {
        year = year == 2999 ? 2000 : year + 1;
        days += holidays::holidaysOf(year).size();
    }
    QVERIFY(days > 0);
}

void bench_Tenro::holidaysOfYearCached()
{
    qsizetype days = 0;
    QBENCHMARK {
        days += holidays::holidaysOf(2025).size();
    }
    QVERIFY(days > 0);
}

// What colouring the twelve grids of a year asks: each of its days in turn.
void bench_Tenro::holidayOnEveryDayOfYear()
{
    const QDate first(2025, 1, 1);
    int found = 0;
    QBENCHMARK {
        found = 0;
        for (int i = 0; i < 365; ++i)
            found += holidays::holidayOn(first.addDays(i)).isHoliday();
    }
    QCOMPARE(found, 19);
}

APPLICATION_TEST_MAIN(bench_Tenro)

#include "bench_tenro.moc"

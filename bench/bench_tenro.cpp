// Micro-benchmarks of Tenro: ApplyYear with the twelve grids repainted, with
// the day colours off and on, without and with 1,000 own days; days.ics of
// 100,000 events loaded; the month layout of every month the year box can
// reach (years 1 to 9998), and the national holidays of a year, worked out and
// looked up again; the almanac of a year (solar terms, seasonal days,
// lunisolar dates) worked out, and a day's tooltip text with it.

#include "Almanac.h"
#include "CALMain.h"
#include "Holidays.h"
#include "OwnDays.h"
#include "TCalendar.h"

#include "ApplicationTestMain.h"
#include "TenroFixture.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using platform::TCalendar;

class bench_Tenro : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void applyYearWithRepaints_data();
    void applyYearWithRepaints();
    void loadHundredThousandOwnDays();
    void hostileOwnDays_data();
    void hostileOwnDays();
    void yearChange_data();
    void yearChange();
    void monthLayoutOfAllMonths();
    void holidaysOfYearUncached();
    void holidaysOfYearCached();
    void holidayOnEveryDayOfYear();
    void almanacOfYearUncached();
    void almanacDescriptionOfDay();
};

void bench_Tenro::initTestCase()
{
    // The colour switch is remembered: in a folder of the bench's own.
    QStandardPaths::setTestModeEnabled(true);
}

namespace {

// A days.ics of all-day events, the i-th on day i of 2000 (round the year),
// repeating every year where asked.
QByteArray ownDays(int count, bool yearly)
{
    QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//bench//EN\r\n";
    for (int i = 0; i < count; ++i) {
        const QDate date = QDate(2000, 1, 1).addDays(i % 366);
        text += "BEGIN:VEVENT\r\nUID:day" + QByteArray::number(i) + "@bench\r\nDTSTAMP:20260101T000000Z\r\n"
                "DTSTART;VALUE=DATE:" + date.toString(QStringLiteral("yyyyMMdd")).toLatin1()
                + "\r\nSUMMARY:記念日 " + QByteArray::number(i) + (yearly ? "\r\nRRULE:FREQ=YEARLY" : "")
                + "\r\nEND:VEVENT\r\n";
    }
    return text + "END:VCALENDAR\r\n";
}

void writeFile(const QString &fileName, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(fileName).path());
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

void bench_Tenro::applyYearWithRepaints_data()
{
    QTest::addColumn<bool>("colours");
    QTest::addColumn<int>("ownDays");
    QTest::newRow("colours off") << false << 0;
    QTest::newRow("colours on") << true << 0;
    // Every day of both years shown has own days: every cell is marked.
    QTest::newRow("colours off, 1000 own days") << false << 1000;
    QTest::newRow("colours on, 1000 own days") << true << 1000;
}

void bench_Tenro::applyYearWithRepaints()
{
    QFETCH(bool, colours);
    QFETCH(int, ownDays);
    const QString days = OwnDays::defaultFileName();
    QFile::remove(days);
    if (ownDays > 0)
        writeFile(days, ::ownDays(ownDays, true));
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
    window.close();
    QFile::remove(days);
}

void bench_Tenro::loadHundredThousandOwnDays()
{
    const QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("days.ics"));
    writeFile(file, ownDays(100000, true));
    qsizetype found = 0;
    OwnDays days; // freeing the calendar read is no part of reading it
    QBENCHMARK {
        QCOMPARE(days.load(file), QString());
        found = days.daysOn({2026, 5, 20}).size();
    }
    QVERIFY(found > 200);
}

// Files that once froze the window: a time zone that changes every minute,
// 1,000 rules of every minute, one of every second from 2020. Read and the
// first year's days worked out.
void bench_Tenro::hostileOwnDays_data()
{
    QTest::addColumn<QByteArray>("text");
    const QByteArray head = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//bench//EN\r\n";
    QTest::newRow("minutely VTIMEZONE")
        << head + "BEGIN:VTIMEZONE\r\nTZID:Every/Minute\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
                  "RRULE:FREQ=MINUTELY\r\nTZOFFSETFROM:+0900\r\nTZOFFSETTO:+0900\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n"
                  "BEGIN:VEVENT\r\nUID:m\r\nDTSTART;TZID=Every/Minute:20260615T120000\r\nSUMMARY:m\r\nEND:VEVENT\r\n"
                  "END:VCALENDAR\r\n";
    QByteArray minutely = head;
    for (int i = 0; i < 1000; ++i)
        minutely += "BEGIN:VEVENT\r\nUID:m" + QByteArray::number(i) + "\r\nDTSTART:20200101T0000" + QByteArray::number(10 + i % 50)
                    + "Z\r\nRRULE:FREQ=MINUTELY;INTERVAL=" + QByteArray::number(1 + i % 7) + "\r\nSUMMARY:毎分\r\nEND:VEVENT\r\n";
    QTest::newRow("1,000 minutely rules") << minutely + "END:VCALENDAR\r\n";
    QTest::newRow("secondly rule")
        << head + "BEGIN:VEVENT\r\nUID:s\r\nDTSTART:20200101T000000Z\r\nRRULE:FREQ=SECONDLY;BYHOUR=3\r\nSUMMARY:s\r\nEND:VEVENT\r\n"
                  "END:VCALENDAR\r\n";
    QTest::newRow("100,000 nested BEGIN:VEVENT")
        << head + QByteArray("BEGIN:VEVENT\r\n").repeated(100000) + "END:VCALENDAR\r\n";
}

void bench_Tenro::hostileOwnDays()
{
    QFETCH(QByteArray, text);
    const QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("days.ics"));
    writeFile(file, text);
    OwnDays days;
    QBENCHMARK {
        days.load(file);
        days.hasDayOn({2026, 5, 20});
    }
}

// A year change, the days of a year worked out anew: with 1,000 rules of
// every minute from 2020; far ahead, with a rule of every quarter hour in New
// York that leaves one out (each occurrence's offset asked of the zone).
void bench_Tenro::yearChange_data()
{
    QTest::addColumn<QByteArray>("events");
    QTest::addColumn<int>("year");
    QByteArray minutely;
    for (int i = 0; i < 1000; ++i)
        minutely += "BEGIN:VEVENT\r\nUID:m" + QByteArray::number(i) + "\r\nDTSTART:20200101T000000Z\r\nRRULE:FREQ=MINUTELY;"
                    + (i % 2 ? "BYHOUR=3" : "INTERVAL=7") + "\r\nSUMMARY:毎分\r\nEND:VEVENT\r\n";
    QTest::newRow("1,000 minutely rules") << minutely << 2026;
    QTest::newRow("quarter-hourly in New York, far ahead")
        << QByteArray("BEGIN:VEVENT\r\nUID:q\r\nDTSTART;TZID=America/New_York:20200101T000000\r\n"
                      "RRULE:FREQ=MINUTELY;INTERVAL=15\r\nEXDATE;TZID=America/New_York:20200101T001500\r\n"
                      "SUMMARY:q\r\nEND:VEVENT\r\n")
        << 9000;
}

void bench_Tenro::yearChange()
{
    QFETCH(QByteArray, events);
    QFETCH(int, year);
    const QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("days.ics"));
    writeFile(file, "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//bench//EN\r\n" + events + "END:VCALENDAR\r\n");
    OwnDays days;
    QCOMPARE(days.load(file), QString());
    const int first = year;
    bool marked = false;
    QBENCHMARK {
        year = year == first ? first + 1 : first;
        marked = days.hasDayOn({year, 6, 1});
    }
    QVERIFY(marked);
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

void bench_Tenro::almanacOfYearUncached()
{
    // Years in turn within the lunisolar ones, more than the caches keep.
    static int year = 1900;
    qsizetype days = 0;
    QBENCHMARK {
        year = year == 2199 ? 1900 : year + 1;
        days += almanac::daysOf(year).size();
    }
    QVERIFY(days >= 365);
}

// What a tooltip adds with 「六曜を表示」 on, the year's almanac already made.
void bench_Tenro::almanacDescriptionOfDay()
{
    QString text;
    QBENCHMARK {
        text = almanac::describe(QDate(2026, 5, 6));
    }
    QCOMPARE(text, QStringLiteral("仏滅 · 旧3月20日"));
}

APPLICATION_TEST_MAIN(bench_Tenro)

#include "bench_tenro.moc"

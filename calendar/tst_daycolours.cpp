// The day colours: weekends by weekday, holidays from the holiday rules, and
// the holidays of a year worked out once however often its days are asked.
#include "DayColours.h"

#include <QTest>

using holidays::Holiday;

namespace {

// Two made-up holidays a year: 1 January and 11 February, whatever the year.
QList<Holiday> madeUpHolidays(int year)
{
    // The last field says whether a day is predicted; neither is. Fixed dates keep the colour
    // tests apart from the real holiday rules.
    return {{QDate(year, 1, 1), QStringLiteral("元日"), false},
            {QDate(year, 2, 11), QStringLiteral("建国記念の日"), false}};
}

// What a day looks like, not why: a Sunday and a holiday are both Red.
enum class Seen { Plain, Red, Blue };

Seen seen(const QColor &colour)
{
    // An invalid colour is how DayColours says that a day has none of its own. Any colour but the
    // two known ones aborts the test program, so it cannot pass for Plain.
    if (!colour.isValid())
        return Seen::Plain;
    if (colour == DayColours::Holiday)
        return Seen::Red;
    if (colour == DayColours::Saturday)
        return Seen::Blue;
    qFatal("an unexpected colour");
}

} // namespace

// Lets Seen be used in a test data column. The macro must stand at global scope, hence after the
// unnamed namespace closes.
Q_DECLARE_METATYPE(Seen)

class tst_DayColours : public QObject
{
    Q_OBJECT
private slots:
    void colourOf_data();
    void colourOf();
    void holidaysOfAYearWorkedOutOnce();
    void realRules_data();
    void realRules();
};

void tst_DayColours::colourOf_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<Seen>("colour");
    QTest::newRow("a Monday") << QDate(2025, 6, 2) << Seen::Plain;
    QTest::newRow("a Friday") << QDate(2025, 6, 6) << Seen::Plain;
    QTest::newRow("a Saturday") << QDate(2025, 6, 7) << Seen::Blue;
    QTest::newRow("a Sunday") << QDate(2025, 6, 8) << Seen::Red;
    QTest::newRow("a holiday on a Wednesday") << QDate(2025, 1, 1) << Seen::Red;
    // 1 January 2022 was a Saturday, so this row decides which rule wins: the holiday's red over
    // the Saturday's blue.
    QTest::newRow("a holiday on a Saturday is red") << QDate(2022, 1, 1) << Seen::Red;
    QTest::newRow("a holiday in a leap year") << QDate(2024, 2, 11) << Seen::Red;
    QTest::newRow("the day after a holiday") << QDate(2025, 2, 12) << Seen::Plain;
    QTest::newRow("the 366th day") << QDate(2024, 12, 31) << Seen::Plain;
    QTest::newRow("year 1") << QDate(1, 1, 1) << Seen::Red;
    QTest::newRow("year 9998") << QDate(9998, 12, 31) << Seen::Plain;
    // An invalid date must come back plain.
    QTest::newRow("no date") << QDate() << Seen::Plain;
}

void tst_DayColours::colourOf()
{
    QFETCH(QDate, date);
    QFETCH(Seen, colour);
    DayColours colours(madeUpHolidays);
    QCOMPARE(seen(colours.colourOf(date)), colour);
}

void tst_DayColours::holidaysOfAYearWorkedOutOnce()
{
    // Declared before colours because the lambda writes to it by reference for as long as colours
    // is used.
    QList<int> asked;
    DayColours colours([&asked](int year) {
        asked << year;
        return madeUpHolidays(year);
    });
    // A grid's days, then the next year's, then back: each switch of year
    // asks once, and the holidays never leak from one year into another.
    for (int day = 1; day <= 31; ++day)
        colours.colourOf(QDate(2025, 1, day));
    QCOMPARE(seen(colours.colourOf(QDate(2025, 2, 11))), Seen::Red);
    QCOMPARE(seen(colours.colourOf(QDate(2026, 1, 1))), Seen::Red);
    // Thirty-three lookups, 32 in 2025 and one in 2026, lead to just two calls of the rules.
    QCOMPARE(asked, (QList<int>{2025, 2026}));

    DayColours only2025([](int year) {
        return year == 2025 ? madeUpHolidays(year) : QList<Holiday>();
    });
    QCOMPARE(seen(only2025.colourOf(QDate(2025, 1, 1))), Seen::Red);
    // The same day of the year as the red one just before, so a holiday kept over from 2025 would
    // show up here.
    QCOMPARE(seen(only2025.colourOf(QDate(2026, 1, 1))), Seen::Plain); // a Thursday
    // Back in 2025, its holidays must be there again after the empty 2026.
    QCOMPARE(seen(only2025.colourOf(QDate(2025, 2, 11))), Seen::Red);
}

void tst_DayColours::realRules_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<Seen>("colour");
    QTest::newRow("元日 2025, a Wednesday") << QDate(2025, 1, 1) << Seen::Red;
    QTest::newRow("憲法記念日 2025 on a Saturday") << QDate(2025, 5, 3) << Seen::Red;
    // A Tuesday, so it can be red only through the substitute holiday rule.
    QTest::newRow("振替休日 2025-05-06") << QDate(2025, 5, 6) << Seen::Red;
    QTest::newRow("2025-05-07, a working Wednesday") << QDate(2025, 5, 7) << Seen::Plain;
    QTest::newRow("2025-05-10, a Saturday") << QDate(2025, 5, 10) << Seen::Blue;
}

void tst_DayColours::realRules()
{
    QFETCH(QDate, date);
    QFETCH(Seen, colour);
    // Built without a function, it uses the real holiday rules.
    DayColours colours;
    QCOMPARE(seen(colours.colourOf(date)), colour);
}

// No application object is made: dates and colours work without one.
QTEST_APPLESS_MAIN(tst_DayColours)
#include "tst_daycolours.moc"

// The almanac against what Japanese almanacs published: lunisolar new years,
// leap months (2033's among them), 節分, the moon-viewing nights, the seasonal
// days of 2025 and 2026; the 中気 rule where it decides; the equinox days the
// holidays use; and nothing where the model is not held good.
#include "Almanac.h"
#include "Holidays.h"
#include "Lunisolar.h"
#include "SkyModel.h"

#include <QTest>

using lunisolar::LunarDate;

class tst_Almanac : public QObject
{
    Q_OBJECT
private slots:
    void lunarDate_data();
    void lunarDate();
    void leapMonths();
    void principalTermRule();
    void rokuyo_data();
    void rokuyo();
    void namedDays_data();
    void namedDays();
    void equinoxesAsTheHolidays();
    void outsideTheModel();
    void describe();
};

void tst_Almanac::lunarDate_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("month");
    QTest::addColumn<bool>("leap");
    QTest::addColumn<int>("day");
    // 旧正月, as Japanese almanacs give it.
    const QDate newYears[] = {{1873, 1, 29}, {1900, 1, 31}, {1950, 2, 17}, {1989, 2, 6}, {2000, 2, 5},
                              {2012, 1, 23}, {2017, 1, 28}, {2020, 1, 25}, {2021, 2, 12}, {2022, 2, 1},
                              {2023, 1, 22}, {2024, 2, 10}, {2025, 1, 29}, {2026, 2, 17}, {2030, 2, 3}};
    for (const QDate &date : newYears) {
        QTest::addRow("旧正月 %d", date.year()) << date << 1 << false << 1;
        QTest::addRow("the day before, %d", date.year()) << date.addDays(-1) << 12 << false << -1;
    }
    // 2027's new moon falls 56 minutes into 7 February in Japan (still the
    // 6th in China): Japan's 旧正月 is the 7th.
    QTest::newRow("旧正月 2027, after midnight") << QDate(2027, 2, 7) << 1 << false << 1;
    QTest::newRow("2033's last 11月") << QDate(2033, 12, 21) << 11 << false << 30;
    QTest::newRow("閏11月 2033") << QDate(2033, 12, 22) << 11 << true << 1;
    QTest::newRow("12月 after it") << QDate(2034, 1, 20) << 12 << false << 1;
    QTest::newRow("2033's 9月, before its 中気") << QDate(2033, 9, 23) << 9 << false << 1;
    QTest::newRow("the issue's day") << QDate(2026, 5, 6) << 3 << false << 20;
}

void tst_Almanac::lunarDate()
{
    QFETCH(QDate, date);
    QFETCH(int, month);
    QFETCH(bool, leap);
    QFETCH(int, day);
    const std::optional<LunarDate> lunar = lunisolar::lunarDateOf(date);
    QVERIFY(lunar);
    QCOMPARE(lunar->month, month);
    QCOMPARE(lunar->leap, leap);
    if (day > 0)
        QCOMPARE(lunar->day, day);
    else // the last day of a month
        QVERIFY(lunar->day == 29 || lunar->day == 30);
}

void tst_Almanac::leapMonths()
{
    // Japan's leap months 2010–2040; 2012 and 2017 differ from China's.
    const QList<QPair<QDate, int>> published = {
        {{2012, 4, 21}, 3}, {{2014, 10, 24}, 9}, {{2017, 6, 24}, 5}, {{2020, 5, 23}, 4},
        {{2023, 3, 22}, 2}, {{2025, 7, 25}, 6}, {{2028, 6, 23}, 5}, {{2031, 4, 22}, 3},
        {{2033, 12, 22}, 11}, {{2036, 7, 23}, 6}, {{2039, 6, 22}, 5},
    };
    QList<QPair<QDate, int>> found;
    for (int year = 2010; year <= 2040; ++year) {
        for (const lunisolar::Month &month : lunisolar::monthsOf(year)) {
            if (month.leap && month.start.year() == year)
                found.append({month.start, month.number});
        }
    }
    QCOMPARE(found, published);
}

// The 中気 rule over every lunisolar year: a month that holds one 中気 takes
// its number and a month without one is the leap month, except near a month
// that holds two, where one month without a 中気 must be an ordinary one.
// And the months of 冬至, 春分, 夏至 and 秋分 are 11月, 2月, 5月 and 8月, save
// 2033's 秋分, which falls in 9月 so that 2033 has 閏11月.
void tst_Almanac::principalTermRule()
{
    struct Held
    {
        lunisolar::Month month;
        QList<int> terms; // the indices of its 中気 (0 春分 … 22 雨水)
    };
    QList<Held> months;
    for (int year = lunisolar::FirstYear; year <= lunisolar::LastYear; ++year) {
        const QList<almanac::SolarTerm> terms = almanac::solarTermsOf(year) + almanac::solarTermsOf(year + 1);
        for (const lunisolar::Month &month : lunisolar::monthsOf(year)) {
            if (month.start.year() != year)
                continue;
            Held held{month, {}};
            for (const almanac::SolarTerm &term : terms) {
                const qint64 offset = month.start.daysTo(term.date);
                if (term.index % 2 == 0 && offset >= 0 && offset < month.days)
                    held.terms << term.index;
            }
            months << held;
        }
    }
    QVERIFY(months.size() > 4000);
    const auto doubleNear = [&](qsizetype i, qsizetype reach) {
        for (qsizetype j = std::max<qsizetype>(0, i - reach); j <= std::min(months.size() - 1, i + reach); ++j)
            if (months[j].terms.size() == 2)
                return true;
        return false;
    };
    QList<QDate> solsticeExceptions;
    QList<QDate> ordinaryWithout;
    for (qsizetype i = 0; i < months.size(); ++i) {
        const Held &m = months[i];
        const QString at = m.month.start.toString(Qt::ISODate);
        if (m.month.leap)
            QVERIFY2(m.terms.isEmpty(), qPrintable(at));
        if (m.terms.isEmpty() && !m.month.leap) {
            QVERIFY2(doubleNear(i, 6), qPrintable(at));
            ordinaryWithout << m.month.start;
        }
        if (m.terms.size() == 1 && !doubleNear(i, 3))
            QVERIFY2((m.terms.first() / 2 + 1) % 12 + 1 == m.month.number, qPrintable(at));
        for (const int index : m.terms) {
            if (index % 6 == 0 && m.month.number != (index / 2 + 1) % 12 + 1)
                solsticeExceptions << m.month.start;
        }
    }
    QCOMPARE(solsticeExceptions, QList<QDate>{QDate(2033, 9, 23)});
    // Rare: the months of 1965, 1985, 2033–2034, 2053, 2148, 2167 and 2185.
    QVERIFY(ordinaryWithout.contains(QDate(2033, 8, 25)));
    QVERIFY(ordinaryWithout.size() < 12);
}

void tst_Almanac::rokuyo_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("rokuyo");
    QTest::newRow("旧正月 is 先勝") << QDate(2026, 2, 17) << "先勝";
    QTest::newRow("旧3月20日") << QDate(2026, 5, 6) << "仏滅";
    QTest::newRow("the last of 旧12月") << QDate(2026, 2, 16) << "仏滅";
    QTest::newRow("十五夜 is always 仏滅") << QDate(2024, 9, 17) << "仏滅";
    QTest::newRow("閏11月1日 counts as 11月") << QDate(2033, 12, 22) << "大安";
    QTest::newRow("旧5月1日 is 大安") << QDate(2025, 5, 27) << "大安";
}

void tst_Almanac::rokuyo()
{
    QFETCH(QDate, date);
    QFETCH(QString, rokuyo);
    const std::optional<LunarDate> lunar = lunisolar::lunarDateOf(date);
    QVERIFY(lunar);
    QCOMPARE(lunisolar::rokuyoOf(*lunar), rokuyo);
}

void tst_Almanac::namedDays_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("name");
    QTest::newRow("節分 2021, 2 February") << QDate(2021, 2, 2) << "節分";
    QTest::newRow("節分 2025, 2 February") << QDate(2025, 2, 2) << "節分";
    QTest::newRow("節分 2026, 3 February") << QDate(2026, 2, 3) << "節分";
    QTest::newRow("節分 1984, 4 February") << QDate(1984, 2, 4) << "節分";
    QTest::newRow("立春 2026") << QDate(2026, 2, 4) << "立春";
    QTest::newRow("夏至 2026") << QDate(2026, 6, 21) << "夏至";
    QTest::newRow("冬至 2026") << QDate(2026, 12, 22) << "冬至";
    QTest::newRow("彼岸の入り, spring 2025") << QDate(2025, 3, 17) << "彼岸の入り";
    QTest::newRow("彼岸明け, autumn 2025") << QDate(2025, 9, 26) << "彼岸明け";
    QTest::newRow("八十八夜 2025") << QDate(2025, 5, 1) << "八十八夜";
    QTest::newRow("八十八夜 2026") << QDate(2026, 5, 2) << "八十八夜";
    QTest::newRow("入梅 2025") << QDate(2025, 6, 11) << "入梅";
    QTest::newRow("半夏生 2025") << QDate(2025, 7, 1) << "半夏生";
    QTest::newRow("半夏生 2026") << QDate(2026, 7, 2) << "半夏生";
    QTest::newRow("土用の入り, summer 2025") << QDate(2025, 7, 19) << "土用の入り";
    QTest::newRow("土用の丑の日 2025") << QDate(2025, 7, 19) << "土用の丑の日";
    QTest::newRow("二の丑 2025") << QDate(2025, 7, 31) << "土用の丑の日";
    QTest::newRow("土用の丑の日 2026") << QDate(2026, 7, 26) << "土用の丑の日";
    QTest::newRow("二百十日 2025") << QDate(2025, 8, 31) << "二百十日";
    QTest::newRow("二百十日 2026") << QDate(2026, 9, 1) << "二百十日";
    QTest::newRow("二百二十日 2026") << QDate(2026, 9, 11) << "二百二十日";
    QTest::newRow("社日, a 戊 day") << QDate(2026, 3, 15) << "社日";
    QTest::newRow("桃の節句") << QDate(2026, 3, 3) << "桃の節句";
    QTest::newRow("七夕") << QDate(2026, 7, 7) << "七夕";
    QTest::newRow("母の日 2026") << QDate(2026, 5, 10) << "母の日";
    QTest::newRow("父の日 2026") << QDate(2026, 6, 21) << "父の日";
    QTest::newRow("七五三") << QDate(2026, 11, 15) << "七五三";
    QTest::newRow("十五夜 2024") << QDate(2024, 9, 17) << "十五夜";
    QTest::newRow("十五夜 2025") << QDate(2025, 10, 6) << "十五夜";
    QTest::newRow("十五夜 2026") << QDate(2026, 9, 25) << "十五夜";
    QTest::newRow("大晦日") << QDate(2026, 12, 31) << "大晦日";
    // Far ahead the Gregorian year's slow drift and ΔT bring 立春 forward.
    QTest::newRow("立春 9998") << QDate(9998, 1, 31) << "立春";
    QTest::newRow("小寒 9237, in the December before") << QDate(9236, 12, 31) << "小寒";
}

void tst_Almanac::namedDays()
{
    QFETCH(QDate, date);
    QFETCH(QString, name);
    QStringList names;
    for (const almanac::Event &event : almanac::eventsOf(date.year())) {
        if (event.date == date)
            names << event.name;
        // A name given once a year is given on no other day (far ahead
        // a year can hold two 小寒, one on either end).
        if (date.year() < 9000 && event.name == name && name != u"土用の丑の日" && name != u"社日" && name != u"彼岸の入り"
            && name != u"彼岸明け" && name != u"土用の入り")
            QCOMPARE(event.date, date);
    }
    QVERIFY2(names.contains(name), qPrintable(names.join(u' ')));
}

void tst_Almanac::equinoxesAsTheHolidays()
{
    // The holidays' equinox (ch. 27) and the almanac's Sun (ch. 25) agree on
    // the day over every year of the holiday law up to 2150.
    for (int year = 1949; year <= 2150; ++year) {
        for (const almanac::SolarTerm &term : almanac::solarTermsOf(year)) {
            if (term.index == 0)
                QCOMPARE(holidays::holidayOn(term.date).name.left(4), QStringLiteral("春分の日"));
            if (term.index == 12)
                QVERIFY2(holidays::holidayOn(term.date).name.contains(QStringLiteral("秋分の日")),
                         qPrintable(term.date.toString(Qt::ISODate)));
        }
    }
}

void tst_Almanac::outsideTheModel()
{
    QVERIFY(!lunisolar::lunarDateOf({1872, 12, 31}));
    QVERIFY(lunisolar::lunarDateOf({1873, 1, 1}));
    QVERIFY(lunisolar::lunarDateOf({2200, 12, 31}));
    QVERIFY(!lunisolar::lunarDateOf({2201, 1, 1}));
    QVERIFY(almanac::eventsOf(1872).isEmpty());
    QVERIFY(almanac::daysOf(1872).isEmpty());
    QCOMPARE(almanac::describe({1872, 12, 31}), QString());
    // After the lunisolar years, the solar terms and their days alone.
    QCOMPARE(almanac::describe({2201, 2, 4}), QStringLiteral("立春"));
    QCOMPARE(almanac::describe({2201, 2, 5}), QString());
    const QList<almanac::Day> last = almanac::daysOf(9998);
    QVERIFY(last.size() > 24);
    for (const almanac::Day &day : last)
        QVERIFY(!day.names.isEmpty() && !day.lunar);
}

void tst_Almanac::describe()
{
    QCOMPARE(almanac::describe({2026, 5, 6}), QStringLiteral("仏滅 · 旧3月20日"));
    QCOMPARE(almanac::describe({2026, 2, 17}), QStringLiteral("先勝 · 旧1月1日"));
    QCOMPARE(almanac::describe({2026, 2, 4}), QStringLiteral("立春 · 仏滅 · 旧12月17日"));
    QCOMPARE(almanac::describe({2026, 6, 21}), QStringLiteral("夏至 · 父の日 · 大安 · 旧5月7日"));
    QCOMPARE(almanac::describe({2033, 12, 22}), QStringLiteral("大安 · 旧閏11月1日"));
}

QTEST_GUILESS_MAIN(tst_Almanac)

#include "tst_almanac.moc"

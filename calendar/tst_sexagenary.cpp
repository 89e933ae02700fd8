// The years' names in the sexagenary cycle, against years whose names are known.
#include "Sexagenary.h"

#include <QTest>

// Holds sexagenary::yearName to a table of known years: yearName_data fills the rows, and Qt Test
// runs yearName once for each.
class tst_Sexagenary : public QObject
{
    Q_OBJECT
private slots:
    void yearName_data();
    void yearName();
};

void tst_Sexagenary::yearName_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("name");
    // Counted from year 4, a 甲子, 2026 is 2022 years on, and 2022 % 60 = 42 steps past 甲子 gives 丙午.
    QTest::newRow("2026") << 2026 << "丙午";
    QTest::newRow("2019, the first of Reiwa") << 2019 << "己亥";
    QTest::newRow("1989, the first of Heisei") << 1989 << "己巳";
    QTest::newRow("1984, a cycle's first") << 1984 << "甲子";
    QTest::newRow("1924, the cycle before") << 1924 << "甲子";
    QTest::newRow("1983, a cycle's last") << 1983 << "癸亥";
    QTest::newRow("1868, the first of Meiji") << 1868 << "戊辰";
    QTest::newRow("672, the Jinshin war") << 672 << "壬申";
    QTest::newRow("4, the first 甲子 of the era") << 4 << "甲子";
    // Here 3 - 4 is -1, which C++'s % leaves negative; the name has to wrap back to the cycle's
    // last.
    QTest::newRow("3, before it") << 3 << "癸亥";
    QTest::newRow("1") << 1 << "辛酉";
    QTest::newRow("2018") << 2018 << "戊戌";
    QTest::newRow("9998, 133 cycles after 2018") << 9998 << "戊戌";
}

void tst_Sexagenary::yearName()
{
    QFETCH(int, year);
    QFETCH(QString, name);
    QCOMPARE(sexagenary::yearName(year), name);
}

// Runs on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(tst_Sexagenary)

#include "tst_sexagenary.moc"

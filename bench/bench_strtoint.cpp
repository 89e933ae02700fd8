// Micro-benchmark of text to integer, over the kinds of text a year box sees.

#include "StrToInt.h"

#include <QTest>

// Times platform::tryStrToInt on one text per data row; QtTest runs the timed slot once for each
// row that the _data slot adds.
class bench_StrToInt : public QObject
{
    Q_OBJECT
private slots:
    void tryStrToInt_data();
    void tryStrToInt();
};

void bench_StrToInt::tryStrToInt_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("year") << "2001";
    QTest::newRow("blanks and sign") << "   +02001";
    QTest::newRow("hex") << "$7D1";
    QTest::newRow("int minimum") << "-2147483648";
    QTest::newRow("refused") << "2001 ";
}

void bench_StrToInt::tryStrToInt()
{
    QFETCH(QString, text);
    // A text without a value adds 0 | 1 = 1, so the sum cannot stay 0.
    qint64 sum = 0;
    QBENCHMARK {
        sum += platform::tryStrToInt(text).value_or(0) | 1;
    }
    QVERIFY(sum != 0);
}

QTEST_APPLESS_MAIN(bench_StrToInt)
#include "bench_strtoint.moc"

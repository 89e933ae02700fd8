#include "Error.h"
#include "StrToInt.h"

#include <QTest>

class tst_StrToInt : public QObject
{
    Q_OBJECT
private slots:
    void accepted_data();
    void accepted();
    void refused_data();
    void refused();
};

void tst_StrToInt::accepted_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("plain") << "2001" << 2001;
    QTest::newRow("leading blank") << " 2001" << 2001;
    QTest::newRow("many leading blanks") << "    7" << 7;
    QTest::newRow("plus") << "+2001" << 2001;
    QTest::newRow("minus") << "-5" << -5;
    QTest::newRow("leading zeros are decimal") << "02001" << 2001;
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("minus zero") << "-0" << 0;
    QTest::newRow("dollar") << "$7D1" << 2001;
    QTest::newRow("x") << "x7D1" << 2001;
    QTest::newRow("X lower digits") << "X7d1" << 2001;
    QTest::newRow("0x") << "0x7d1" << 2001;
    QTest::newRow("0X") << "0X7D1" << 2001;
    QTest::newRow("blank before hex") << " $10" << 16;
    QTest::newRow("hex all ones is -1") << "$FFFFFFFF" << -1;
    QTest::newRow("hex top bit") << "$80000000" << std::numeric_limits<int>::min();
    QTest::newRow("hex leading zeros") << "$000000000001" << 1;
    QTest::newRow("largest") << "2147483647" << std::numeric_limits<int>::max();
    QTest::newRow("smallest") << "-2147483648" << std::numeric_limits<int>::min();
}

void tst_StrToInt::accepted()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QCOMPARE(platform::strToInt(text), value);
}

void tst_StrToInt::refused_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("blanks only") << "   ";
    QTest::newRow("trailing blank") << "2001 ";
    QTest::newRow("tab before") << "\t2001";
    QTest::newRow("full-width digits") << "２００１";
    QTest::newRow("sign alone") << "-";
    QTest::newRow("blank after sign") << "- 5";
    QTest::newRow("two signs") << "+-5";
    QTest::newRow("signed hex") << "-$7D1";
    QTest::newRow("0x alone") << "0x";
    QTest::newRow("dollar alone") << "$";
    QTest::newRow("hex digit in decimal") << "7D1";
    QTest::newRow("non-hex after prefix") << "$7G";
    QTest::newRow("too large") << "2147483648";
    QTest::newRow("too small") << "-2147483649";
    QTest::newRow("hex too large") << "$100000000";
    QTest::newRow("huge") << "99999999999999999999999";
    QTest::newRow("decimal point") << "2001.0";
    QTest::newRow("percent placeholder") << "%1";
}

void tst_StrToInt::refused()
{
    QFETCH(QString, text);
    QVERIFY(!platform::tryStrToInt(text));
    try {
        platform::strToInt(text);
        QFAIL("no error raised");
    } catch (const platform::Error &e) {
        // The message quotes the whole text unchanged, blanks included.
        QCOMPARE(e.message(), u'\'' + text + QStringLiteral("' は整数ではありません"));
    }
}

QTEST_APPLESS_MAIN(tst_StrToInt)
#include "tst_strtoint.moc"

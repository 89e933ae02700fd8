/*
 * Checks how platform::strToInt reads a whole number from text and how it words its refusal. The
 * accepted table pairs texts with their 32-bit values, and the refused table holds texts for which
 * tryStrToInt must come back empty and strToInt must throw platform::Error. The last table looks
 * only at the message: text that could change the reading direction must be quoted between
 * isolating characters, while other text is quoted as it stands.
 */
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
    void quotedTextIsolated_data();
    void quotedTextIsolated();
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
    // A leading zero does not make the number octal, which would give 1025.
    QTest::newRow("leading zeros are decimal") << "02001" << 2001;
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("minus zero") << "-0" << 0;
    QTest::newRow("dollar") << "$7D1" << 2001;
    QTest::newRow("x") << "x7D1" << 2001;
    QTest::newRow("X lower digits") << "X7d1" << 2001;
    QTest::newRow("0x") << "0x7d1" << 2001;
    QTest::newRow("0X") << "0X7D1" << 2001;
    QTest::newRow("blank before hex") << " $10" << 16;
    // Hex gives the 32 bits of the int: 4294967295 less 2 to the power 32 is -1. The same value in
    // decimal would be too large.
    QTest::newRow("hex all ones is -1") << "$FFFFFFFF" << -1;
    QTest::newRow("hex top bit") << "$80000000" << std::numeric_limits<int>::min();
    // Twelve digits pass because leading zeros do not count; $100000000 with nine digits that do
    // count is refused below.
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
    // Blanks are skipped before the number but not after it.
    QTest::newRow("trailing blank") << "2001 ";
    QTest::newRow("tab before") << "\t2001";
    QTest::newRow("full-width digits") << "２００１";
    QTest::newRow("sign alone") << "-";
    QTest::newRow("blank after sign") << "- 5";
    QTest::newRow("two signs") << "+-5";
    // A sign is taken with decimal digits only, although hex can still give a negative value
    // through its top bit.
    QTest::newRow("signed hex") << "-$7D1";
    QTest::newRow("0x alone") << "0x";
    QTest::newRow("dollar alone") << "$";
    QTest::newRow("hex digit in decimal") << "7D1";
    QTest::newRow("non-hex after prefix") << "$7G";
    // One more than the largest int, and the next row one less than the smallest.
    QTest::newRow("too large") << "2147483648";
    QTest::newRow("too small") << "-2147483649";
    QTest::newRow("hex too large") << "$100000000";
    QTest::newRow("huge") << "99999999999999999999999";
    QTest::newRow("decimal point") << "2001.0";
    // The message must show %1 as typed, so the quoted text must not be treated as a placeholder.
    QTest::newRow("percent placeholder") << "%1";
}

void tst_StrToInt::refused()
{
    QFETCH(QString, text);
    // The same text must be refused without an exception here and with one below, so the two
    // functions cannot drift apart.
    QVERIFY(!platform::tryStrToInt(text));
    try {
        platform::strToInt(text);
        // QFAIL returns from the test, so reaching it ends the row as failed.
        QFAIL("no error raised");
    } catch (const platform::Error &e) {
        // The message quotes the whole text unchanged, blanks included.
        QCOMPARE(e.message(), u'\'' + text + QStringLiteral("' は整数ではありません"));
    }
}

void tst_StrToInt::quotedTextIsolated_data()
{
    // The text as the message quotes it.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("quoted");
    QTest::newRow("right-to-left override") << "\u202E2001" << "\u2068\u202E2001\u2069";
    QTest::newRow("left-to-right override") << "20\u202D01" << "\u206820\u202D01\u2069";
    QTest::newRow("embedding") << "\u202A1" << "\u2068\u202A1\u2069";
    QTest::newRow("pop alone") << "1\u202C" << "\u20681\u202C\u2069";
    QTest::newRow("left-to-right mark") << "\u200E2001" << "\u2068\u200E2001\u2069";
    QTest::newRow("right-to-left mark") << "2001\u200F" << "\u20682001\u200F\u2069";
    QTest::newRow("Hebrew") << "שנה" << "\u2068שנה\u2069";
    QTest::newRow("Arabic letter in Latin") << "20ب1" << "\u206820ب1\u2069";
    // This letter is a surrogate pair in UTF-16, so its direction shows only when both units are
    // read as one character.
    QTest::newRow("right-to-left beyond the BMP") << "𐤀1" << "\u2068𐤀1\u2069";
    QTest::newRow("closed isolate") << "\u20662001\u2069" << "\u2068\u20662001\u2069\u2069";
    // The text opens two isolates and closes neither, so two closing characters are added for them
    // and a third for the quote's own.
    QTest::newRow("isolates left open") << "\u2067\u20681" << "\u2068\u2067\u20681\u2069\u2069\u2069";
    // The text's own closing character would end the quote's isolate early; the outer one is still
    // added after it.
    QTest::newRow("pop isolate alone") << "1\u2069" << "\u20681\u2069\u2069";
    QTest::newRow("Latin unchanged") << "year" << "year";
    QTest::newRow("Japanese unchanged") << "二千一年" << "二千一年";
    // These digits are not strong right-to-left letters, so they need no isolate, unlike the
    // Arabic letter above.
    QTest::newRow("Arabic-Indic digits unchanged") << "٢٠٠١" << "٢٠٠١";
    QTest::newRow("zero-width joiner unchanged") << "1\u200D2" << "1\u200D2";
    QTest::newRow("blanks unchanged") << " 1 " << " 1 ";
}

void tst_StrToInt::quotedTextIsolated()
{
    QFETCH(QString, text);
    QFETCH(QString, quoted);
    try {
        platform::strToInt(text);
        QFAIL("no error raised");
    } catch (const platform::Error &e) {
        // The isolating characters stand inside the quotation marks, so the marks and the Japanese
        // words stay outside the isolate.
        QCOMPARE(e.message(), u'\'' + quoted + QStringLiteral("' は整数ではありません"));
    }
}

// Plain text conversion needs no application object, so none is made.
QTEST_APPLESS_MAIN(tst_StrToInt)
#include "tst_strtoint.moc"

// The command line both programs share: how an argument is shown in a
// message, and what the parser's refusals say. Writing to a full disk is
// checked through each program (tst_commandline, tst_gulpo_commandline).
#include "ProgramCommandLine.h"

#include <QTest>

// Each function ending in _data fills a table, and QtTest runs the slot of the same name once for
// each row of it.
class tst_ProgramCommandLine : public QObject
{
    Q_OBJECT
private slots:
    void shownArgument_data();
    void shownArgument();
    void refusals_data();
    void refusals();
};

void tst_ProgramCommandLine::shownArgument_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << "2025" << "2025";
    QTest::newRow("Japanese as typed") << "二千二十五年" << "二千二十五年";
    QTest::newRow("line break, tab, return") << "a\nb\tc\rd" << "a\\nb\\tc\\rd";
    // C++ ends the hex escape at the bracket, so the argument is ESC, [, 2, J, and only ESC is
    // spelled out.
    QTest::newRow("terminal escape") << "\x1b[2J" << "\\x1b[2J";
    // Control characters up to U+00FF are shown with two hex digits; the rows below expect four
    // for characters beyond.
    QTest::newRow("delete and C1 control") << QStringLiteral("a\x7f\u0085") << "a\\x7f\\x85";
    QTest::newRow("bidirectional override") << QStringLiteral("\u202E2025") << "\\u202e2025";
    QTest::newRow("isolate and marks") << QStringLiteral("\u2066\u200F\u2029") << "\\u2066\\u200f\\u2029";
    QTest::newRow("60 characters kept") << QString(60, u'9') << QString(60, u'9');
    QTest::newRow("61 cut") << QString(61, u'9') << QString(60, u'9') + u'…';
    // The fish takes two UTF-16 units, so this text has 62 units but 61 characters. The cut keeps
    // 60 characters: the fish and 59 x.
    QTest::newRow("astral characters count once") << QString(61, u'x').replace(0, 1, QStringLiteral("🐟"))
                                                  << QStringLiteral("🐟") + QString(59, u'x') + u'…';
}

void tst_ProgramCommandLine::shownArgument()
{
    QFETCH(QString, argument);
    QFETCH(QString, shown);
    QCOMPARE(platform::shownArgument(argument), shown);
}

void tst_ProgramCommandLine::refusals_data()
{
    QTest::addColumn<QStringList>("arguments"); // after the program's name
    QTest::addColumn<QString>("refusal");      // empty: read
    QTest::newRow("help") << QStringList{"--help"} << QString();
    // The parser must take "fusion" as the value of -style, or it would never reach -v as an
    // option.
    QTest::newRow("version after a Qt option") << QStringList{"-style", "fusion", "-v"} << QString();
    QTest::newRow("unknown") << QStringList{"--colour"} << "知らないオプションです: --colour";
    QTest::newRow("unknown short") << QStringList{"-x"} << "知らないオプションです: -x";
    // An unknown option is named without its value, while an option that takes none is quoted
    // whole, as in --help=3 below.
    QTest::newRow("unknown with a value") << QStringList{"--colour=red"} << "知らないオプションです: --colour";
    QTest::newRow("unknown, escaped") << QStringList{"--x\x1b[2J"} << "知らないオプションです: --x\\x1b[2J";
    QTest::newRow("a value where none is taken") << QStringList{"--help=3"}
                                                 << "このオプションは値をとりません: --help=3";
    QTest::newRow("a Qt option without its value") << QStringList{"-platform"} << "値がありません: -platform";
    QTest::newRow("after --, nothing is an option") << QStringList{"--", "--colour"} << QString();
    QTest::newRow("own option with its value") << QStringList{"--save=year.pdf"} << QString();
    QTest::newRow("own option without its value") << QStringList{"--save"} << "値がありません: --save";
    QTest::newRow("own switch given a value") << QStringList{"--child=3"} << "このオプションは値をとりません: --child=3";
}

void tst_ProgramCommandLine::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, refusal);
    platform::ProgramCommandLine command(QStringLiteral("試験"));
    // The third argument names a value, so --save needs one; --child below has none and is a plain
    // switch.
    command.addOption(QCommandLineOption(QStringLiteral("save"), QStringLiteral("保存"), QStringLiteral("ファイル")));
    command.addOption(QCommandLineOption(QStringLiteral("child"), QStringLiteral("こども")));
    // The rows leave out the program's name, so it is put in front here. No refusal becomes an
    // empty string, which is how the table marks an accepted line.
    QCOMPARE(command.parse(QStringList{QStringLiteral("program")} + arguments).value_or(QString()), refusal);
}

QTEST_GUILESS_MAIN(tst_ProgramCommandLine)
#include "tst_programcommandline.moc"

// Gulpo's command line: the built program run as a script runs it, with no
// display: --help and --version answer without a window, anything unknown is
// refused with the argument shown safely, output that cannot be written is
// said, Qt's own options reach the window, and nothing of Qt's reaches stderr
// in any locale.
#include "LocaleEnvironments.h"
#include "ProgramRun.h"

#include <QTemporaryDir>
#include <QTest>

class tst_GulpoCommandLine : public QObject
{
    Q_OBJECT
private slots:
    void withoutWindow_data();
    void withoutWindow();
    void failedOutput_data();
    void failedOutput();
    void quietInEveryLocale_data();
    void quietInEveryLocale();
    void windowStartsWithQtOptions();
};

namespace {

testing::ProgramRun run(const QStringList &arguments, const QProcessEnvironment &environment)
{
    return testing::runProgram(QStringLiteral(GULPO_PROGRAM), arguments, environment);
}

} // namespace

void tst_GulpoCommandLine::withoutWindow_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out"); // a part of stdout
    QTest::addColumn<QString>("error"); // the one line on stderr after "gulpo: "

    const QString version = QStringLiteral("Gulpo " GULPO_VERSION "\n");
    QTest::newRow("help") << QStringList{"--help"} << 0 << QStringLiteral("--version") << QString();
    QTest::newRow("help short") << QStringList{"-h"} << 0 << QStringLiteral("--help") << QString();
    QTest::newRow("help names child mode") << QStringList{"--help"} << 0 << QStringLiteral("--child") << QString();
    QTest::newRow("version") << QStringList{"--version"} << 0 << version << QString();
    QTest::newRow("version short") << QStringList{"-v"} << 0 << version << QString();
    QTest::newRow("version after --child") << QStringList{"--child", "--version"} << 0 << version << QString();
    QTest::newRow("version after a Qt option") << QStringList{"-style", "fusion", "--version"} << 0 << version
                                               << QString();
    QTest::newRow("unknown option") << QStringList{"--colour"} << 2 << QString()
                                    << QStringLiteral("知らないオプションです: --colour");
    QTest::newRow("unknown short option") << QStringList{"-x"} << 2 << QString()
                                          << QStringLiteral("知らないオプションです: -x");
    QTest::newRow("an argument") << QStringList{"fish"} << 2 << QString() << QStringLiteral("余分な引数です: fish");
    QTest::newRow("a Qt option without its value") << QStringList{"-platform"} << 2 << QString()
                                                   << QStringLiteral("値がありません: -platform");
    // Arguments are named as typed, on one line, control characters escaped
    // and long ones cut.
    QTest::newRow("line break") << QStringList{"fish\nchips"} << 2 << QString()
                                << QStringLiteral("余分な引数です: fish\\nchips");
    QTest::newRow("terminal escape") << QStringList{"--x\x1b[2J"} << 2 << QString()
                                     << QStringLiteral("知らないオプションです: --x\\x1b[2J");
    QTest::newRow("bidirectional override") << QStringList{"\u202Efish"} << 2 << QString()
                                            << QStringLiteral("余分な引数です: \\u202efish");
    QTest::newRow("100 kB argument") << QStringList{QString(100000, u'f')} << 2 << QString()
                                     << QStringLiteral("余分な引数です: ") + QString(60, u'f') + u'…';
}

void tst_GulpoCommandLine::withoutWindow()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, error);

    const testing::ProgramRun result = run(arguments, testing::localeEnvironment({{"LC_ALL", "C"}}));
    QCOMPARE(result.err, error.isEmpty() ? QString() : QStringLiteral("gulpo: ") + error + u'\n');
    QCOMPARE(result.status, status);
    if (out.isEmpty())
        QCOMPARE(result.out, QString());
    else
        QVERIFY2(result.out.contains(out), qPrintable(result.out));
}

void tst_GulpoCommandLine::failedOutput_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("help") << QStringList{"--help"};
    QTest::newRow("version") << QStringList{"--version"};
}

// Output that cannot be written is said in one line, with status 1.
void tst_GulpoCommandLine::failedOutput()
{
    QFETCH(QStringList, arguments);
    const testing::ProgramRun result = testing::runProgram(
        QStringLiteral(GULPO_PROGRAM), arguments, testing::localeEnvironment({{"LC_ALL", "C"}}),
        QStringLiteral("/dev/full"));
    QCOMPARE(result.err, QStringLiteral("gulpo: 標準出力に書き込めませんでした: No space left on device\n"));
    QCOMPARE(result.status, 1);
}

void tst_GulpoCommandLine::quietInEveryLocale_data()
{
    testing::addLocaleRows();
}

void tst_GulpoCommandLine::quietInEveryLocale()
{
    QFETCH(QProcessEnvironment, environment);
    const testing::ProgramRun result = run({"--version"}, environment);
    QCOMPARE(result.err, QString());
    QCOMPARE(result.out, QStringLiteral("Gulpo " GULPO_VERSION "\n"));
    QCOMPARE(result.status, 0);
}

// Qt's own options reach QApplication: the game comes up on the platform asked
// for and stays until it is closed.
void tst_GulpoCommandLine::windowStartsWithQtOptions()
{
    QProcessEnvironment environment = testing::localeEnvironment({{"LC_ALL", "C"}});
    // Its own settings folder: the game reads its settings at start.
    const QTemporaryDir home;
    QVERIFY(home.isValid());
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
    const std::optional<QString> ended =
        testing::endedEarly(QStringLiteral(GULPO_PROGRAM), {"-platform", "offscreen"}, environment);
    QVERIFY2(!ended, qPrintable(ended.value_or(QString())));
}

QTEST_GUILESS_MAIN(tst_GulpoCommandLine)
#include "tst_gulpo_commandline.moc"

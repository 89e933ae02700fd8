// Gulpo's command line: the built program run as a script runs it, with no
// display: --help and --version answer without a window, anything unknown is
// refused, Qt's own options reach the window, and nothing of Qt's reaches
// stderr in any locale.
#include "LocaleEnvironments.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class tst_GulpoCommandLine : public QObject
{
    Q_OBJECT
private slots:
    void withoutWindow_data();
    void withoutWindow();
    void quietInEveryLocale_data();
    void quietInEveryLocale();
    void windowStartsWithQtOptions();
};

namespace {

struct Run
{
    int status = -1;
    QString out, err;
};

Run run(const QStringList &arguments, const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(GULPO_PROGRAM), arguments);
    if (!process.waitForFinished(60000))
        process.kill();
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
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
}

void tst_GulpoCommandLine::withoutWindow()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, error);

    const Run result = run(arguments, testing::localeEnvironment({{"LC_ALL", "C"}}));
    QCOMPARE(result.err, error.isEmpty() ? QString() : QStringLiteral("gulpo: ") + error + u'\n');
    QCOMPARE(result.status, status);
    if (out.isEmpty())
        QCOMPARE(result.out, QString());
    else
        QVERIFY2(result.out.contains(out), qPrintable(result.out));
}

void tst_GulpoCommandLine::quietInEveryLocale_data()
{
    testing::addLocaleRows();
}

void tst_GulpoCommandLine::quietInEveryLocale()
{
    QFETCH(QProcessEnvironment, environment);
    const Run result = run({"--version"}, environment);
    QCOMPARE(result.err, QString());
    QCOMPARE(result.out, QStringLiteral("Gulpo " GULPO_VERSION "\n"));
    QCOMPARE(result.status, 0);
}

// Qt's own options reach QApplication: the game comes up on the platform asked
// for and stays until it is closed.
void tst_GulpoCommandLine::windowStartsWithQtOptions()
{
    QProcess process;
    QProcessEnvironment environment = testing::localeEnvironment({{"LC_ALL", "C"}});
    // Its own settings folder: the game reads its settings at start.
    const QTemporaryDir home;
    QVERIFY(home.isValid());
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(GULPO_PROGRAM), {"-platform", "offscreen"});
    QVERIFY(process.waitForStarted());
    const bool ended = process.waitForFinished(1500);
    const QByteArray err = process.readAllStandardError();
    if (!ended) {
        process.kill();
        process.waitForFinished();
    }
    QVERIFY2(!ended, err.constData());
}

QTEST_GUILESS_MAIN(tst_GulpoCommandLine)
#include "tst_gulpo_commandline.moc"

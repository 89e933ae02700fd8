// Tenro's command line: the built program run as a script runs it, with no
// display and a C locale, and the window opened at the year asked for.
#include "CALMain.h"
#include "CommandLine.h"
#include "Holidays.h"
#include "TCalendar.h"
#include "YearBox.h"
#include "YearPage.h"

#include "ApplicationTestMain.h"
#include "FailingWrites.h"
#include "LocaleEnvironments.h"
#include "ProgramRun.h"
#include "TenroFixture.h"

#include <QDate>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <optional>

using platform::TCalendar;
using Tenro = testing::TenroFixture;

// Apart from the two slots that call CommandLine::parse directly, these slots start the built
// program in a child process and compare its stderr, exit status and output. Qt Test calls each
// _data slot first and then runs the slot of the same name once per row. The rows fix a convention
// for statuses: 0 for success, 1 when an output, file or display fails, 2 when the arguments are
// refused. The parse tests pass the current year in themselves, and opensAtYear goes on to open
// the real window inside the test process.
class tst_CommandLine : public QObject
{
    Q_OBJECT
private slots:
    void withoutWindow_data();
    void withoutWindow();
    void failedOutput_data();
    void failedOutput();
    void savesPage_data();
    void savesPage();
    void failedSave_data();
    void failedSave();
    void thisYearWithinTheCalendar_data();
    void thisYearWithinTheCalendar();
    void noDisplay_data();
    void noDisplay();
    void quietInEveryLocale_data();
    void quietInEveryLocale();
    void windowStartsWithQtOptions();
    void opensAtYear_data();
    void opensAtYear();
};

namespace {

// The lines --holidays prints, from the holiday rules themselves: for the
// rows that check which years are printed, not how a line reads.
QString linesOf(int firstYear, int lastYear)
{
    // A line is date, tab, name, with a third field only for a predicted day. Years without
    // holidays add nothing, so the result can be empty, and both ends of the range are included.
    QString lines;
    for (int year = firstYear; year <= lastYear; ++year) {
        for (const holidays::Holiday &day : holidays::holidaysOf(year))
            lines += day.date.toString(Qt::ISODate) + u'\t' + day.name
                     + (day.predicted ? QStringLiteral("\t予測") : QString()) + u'\n';
    }
    return lines;
}

// Stdout is captured here because no output file is passed. A test that wants stdout sent
// elsewhere calls runProgram itself with a fourth argument.
testing::ProgramRun run(const QStringList &arguments, const QProcessEnvironment &environment)
{
    return testing::runProgram(QStringLiteral(TENRO_PROGRAM), arguments, environment);
}

// No display of any kind, and a locale that knows no UTF-8.
QProcessEnvironment headless()
{
    // Starts from the real environment so that things like PATH stay, then takes away what could
    // give the program a screen. QT_QPA_PLATFORM has to go too: a runner that sets it to offscreen
    // would otherwise hide a missing display.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    // LC_ALL overrides LANG and every other LC_ variable. The English system messages expected in
    // failedOutput and failedSave depend on it.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C"));
    return environment;
}

} // namespace

void tst_CommandLine::withoutWindow_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    // The columns must stay in the order in which ok and bad below stream their values.
    QTest::addColumn<QString>("out"); // all of stdout, or with `exact` off a part of it
    QTest::addColumn<bool>("exact");
    QTest::addColumn<QString>("error"); // what the one line on stderr says after "tenro: "

    // Written out by hand, not built with linesOf, so that the form of a line is checked as well
    // as the days. In 2025, 3 May is a Saturday and 4 May a Sunday; 5 May is a holiday already, so
    // the substitute day lands on Tuesday 6 May.
    const QString y2025 = QStringLiteral(
        "2025-01-01\t元日\n2025-01-13\t成人の日\n2025-02-11\t建国記念の日\n2025-02-23\t天皇誕生日\n"
        "2025-02-24\t振替休日\n2025-03-20\t春分の日\n2025-04-29\t昭和の日\n2025-05-03\t憲法記念日\n"
        "2025-05-04\tみどりの日\n2025-05-05\tこどもの日\n2025-05-06\t振替休日\n2025-07-21\t海の日\n"
        "2025-08-11\t山の日\n2025-09-15\t敬老の日\n2025-09-23\t秋分の日\n2025-10-13\tスポーツの日\n"
        "2025-11-03\t文化の日\n2025-11-23\t勤労感謝の日\n2025-11-24\t振替休日\n");
    const QString y1948 = QStringLiteral("1948-09-23\t秋分の日\n1948-11-03\t文化の日\n1948-11-23\t勤労感謝の日\n");
    // Only the two equinox days carry the third field here; the other lines must end straight
    // after the name, without a trailing tab.
    const QString y2028 = QStringLiteral(
        "2028-01-01\t元日\n2028-01-10\t成人の日\n2028-02-11\t建国記念の日\n2028-02-23\t天皇誕生日\n"
        "2028-03-20\t春分の日\t予測\n2028-04-29\t昭和の日\n2028-05-03\t憲法記念日\n2028-05-04\tみどりの日\n"
        "2028-05-05\tこどもの日\n2028-07-17\t海の日\n2028-08-11\t山の日\n2028-09-18\t敬老の日\n"
        "2028-09-22\t秋分の日\t予測\n2028-10-09\tスポーツの日\n2028-11-03\t文化の日\n2028-11-23\t勤労感謝の日\n");

    // An empty error column makes withoutWindow demand an empty stderr, so a successful row also
    // proves that nothing was said there.
    auto ok = [](const char *tag, const QStringList &arguments, const QString &out, bool exact = true) {
        QTest::newRow(tag) << arguments << 0 << out << exact << QString();
    };
    // A refused command must leave stdout empty and end with status 2. The error is given without
    // its "tenro: " prefix and line end, which withoutWindow adds.
    auto bad = [](const char *tag, const QStringList &arguments, const QString &error) {
        QTest::newRow(tag) << arguments << 2 << QString() << true << error;
    };
    ok("one year", {"--holidays", "2025"}, y2025);
    ok("year before the option", {"2025", "--holidays"}, y2025);
    ok("range of one year", {"--holidays", "2025", "2025"}, y2025);
    ok("predicted days", {"--holidays", "2028"}, y2028);
    ok("law's first year", {"--holidays", "1948"}, y1948);
    // A year with no holidays is a success with empty output, not an error.
    ok("before the law", {"--holidays", "1947"}, QString());
    // Equal to 1948 alone: the 1947 years before it must not add even an empty line.
    ok("range into the law", {"--holidays", "1", "1948"}, y1948);
    ok("range across years", {"--holidays", "2025", "2028"}, linesOf(2025, 2028));
    // The widest range accepted; the rows for 0 and 9999 below lie one step outside it at either
    // end.
    ok("every year", {"--holidays", "1", "9998"}, linesOf(1, 9998));
    ok("this year", {"--holidays"}, linesOf(QDate::currentDate().year(), QDate::currentDate().year()));
    ok("help", {"--help"}, QStringLiteral("--holidays"), false);
    ok("help short", {"-h"}, QStringLiteral("--version"), false);
    // The literals are joined by the compiler, so TENRO_VERSION must be defined as a quoted
    // string.
    ok("version", {"--version"}, QStringLiteral("Tenro " TENRO_VERSION "\n"));
    ok("version short", {"-v"}, QStringLiteral("Tenro " TENRO_VERSION "\n"));

    const QString notYear = QStringLiteral("年は 1 から 9998 までの数で書いてください: ");
    bad("year 0", {"--holidays", "0"}, notYear + u'0');
    bad("year 9999", {"--holidays", "9999"}, notYear + QStringLiteral("9999"));
    // Too large for a 32-bit int, so it must be refused as typed rather than wrapped into some
    // other number.
    bad("huge year", {"--holidays", "99999999999"}, notYear + QStringLiteral("99999999999"));
    bad("not a number", {"--holidays", "abc"}, notYear + QStringLiteral("abc"));
    // 7D1 in hexadecimal is 2001, a year within range, so the refusal is for the way it is
    // written. The same goes for the plus sign in the next row.
    bad("hex", {"--holidays", "$7D1"}, notYear + QStringLiteral("$7D1"));
    bad("sign", {"--holidays", "+2025"}, notYear + QStringLiteral("+2025"));
    // Both ends of a range are checked, and the message names only the one at fault.
    bad("last year bad", {"--holidays", "1990", "x"}, notYear + u'x');
    bad("reversed range", {"--holidays", "2030", "1990"}, QStringLiteral("最初の年が最後の年より後です: 2030 1990"));
    bad("three years", {"--holidays", "1", "2", "3"}, QStringLiteral("年が多すぎます: 1 2 3"));
    bad("window year 0", {"0"}, notYear + u'0');
    bad("window year text", {"two"}, notYear + QStringLiteral("two"));
    bad("window range", {"2020", "2021"}, QStringLiteral("年が多すぎます: 2020 2021"));
    bad("unknown option", {"--colour"}, QStringLiteral("知らないオプションです: --colour"));
    // The leading dash makes this an option, so the answer differs from that for year 0.
    bad("negative year", {"--holidays", "-1"}, QStringLiteral("知らないオプションです: -1"));

    // Arguments are named as typed, on one line, control characters escaped
    // and long ones cut; every message is Japanese.
    ok("year after =", {"--holidays=2025"}, y2025);
    // The value after = is the first year of the range and the next plain argument the last one.
    ok("range after =", {"--holidays=2025", "2028"}, linesOf(2025, 2028));
    // Short options are not split into -v and -h; the argument is named whole.
    bad("short options run together", {"-vh"}, QStringLiteral("知らないオプションです: -vh"));
    bad("three dashes", {"---"}, QStringLiteral("知らないオプションです: ---"));
    // An unknown option is named without its value, while the next row, a known option that takes
    // no value, shows the argument in full.
    bad("unknown option with a value", {"--colour=red"}, QStringLiteral("知らないオプションです: --colour"));
    bad("a value where none is taken", {"--help=3"}, QStringLiteral("このオプションは値をとりません: --help=3"));
    bad("a Qt option without its value", {"-platform"}, QStringLiteral("値がありません: -platform"));
    // The argument holds a real line feed, and the message shows a backslash and an n instead.
    // Printed raw, it would break the rule of one line on stderr.
    bad("line break", {"--holidays", "20\n25"}, notYear + QStringLiteral("20\\n25"));
    bad("terminal escape", {"--x\x1b[2J"}, QStringLiteral("知らないオプションです: --x\\x1b[2J"));
    // U+202E reverses the direction of the text after it on a terminal, so it is shown by its
    // code.
    bad("bidirectional override", {"\u202E2025"}, notYear + QStringLiteral("\\u202e2025"));
    // A long argument is cut to 60 characters and an ellipsis.
    bad("100 kB argument", {"--holidays", QString(100000, u'9')}, notYear + QString(60, u'9') + u'…');
    // The limit counts the joined list, not each year: "1 " takes two of the 60 characters, which
    // leaves 58 for the second argument.
    bad("100 kB of years", {"1", QString(100000, u'2')},
        QStringLiteral("年が多すぎます: 1 ") + QString(58, u'2') + u'…');

    // --save refuses what it cannot make, before writing anything.
    const QString suffix = QStringLiteral("保存するファイルの名前は .pdf か .png で終えてください: ");
    const QString paper = QStringLiteral("用紙は A4、A3、B4、B5、Letter のどれかです: ");
    bad("save: no suffix", {"--save", "year"}, suffix + QStringLiteral("year"));
    bad("save: another suffix", {"--save", "year.jpg", "2026"}, suffix + QStringLiteral("year.jpg"));
    bad("save: no file", {"--save"}, QStringLiteral("値がありません: --save"));
    bad("save: bad year", {"--save", "year.pdf", "10000"}, notYear + QStringLiteral("10000"));
    bad("save: two years", {"--save", "year.pdf", "2025", "2026"}, QStringLiteral("年が多すぎます: 2025 2026"));
    bad("save: unknown paper", {"--save", "year.pdf", "--paper", "A5"}, paper + QStringLiteral("A5"));
    // Plain B4 is accepted and means the JIS size, as a row of savesPage_data checks; the ISO size
    // cannot be had by naming it.
    bad("save: ISO B4 by name", {"--save", "year.pdf", "--paper=ISO-B4"}, paper + QStringLiteral("ISO-B4"));
    bad("save: no paper", {"--save", "year.pdf", "--paper"}, QStringLiteral("値がありません: --paper"));
    // The year is valid here, so what is refused is --paper without --save. --portrait alone gets
    // the same message.
    bad("paper without save", {"--paper", "A3", "2026"}, QStringLiteral("--paper と --portrait は --save と一緒に使います"));
    bad("portrait without save", {"--portrait"}, QStringLiteral("--paper と --portrait は --save と一緒に使います"));
    bad("portrait with a value", {"--save", "y.pdf", "--portrait=yes"},
        QStringLiteral("このオプションは値をとりません: --portrait=yes"));
    bad("save and holidays", {"--save", "year.pdf", "--holidays"},
        QStringLiteral("--holidays と --save は一緒に使えません"));
}

void tst_CommandLine::withoutWindow()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(bool, exact);
    QFETCH(QString, error);

    const testing::ProgramRun result = run(arguments, headless());
    // Stderr is compared before the status, so when a row fails the report shows what the program
    // said and not just a number.
    if (error.isEmpty())
        QCOMPARE(result.err, QString());
    else
        QCOMPARE(result.err, QStringLiteral("tenro: ") + error + u'\n');
    QCOMPARE(result.status, status);
    // The help rows only look for one option's name, so the help text can be reworded without
    // touching them.
    if (exact)
        QCOMPARE(result.out, out);
    else
        QVERIFY2(result.out.contains(out), qPrintable(result.out));
}

void tst_CommandLine::failedOutput_data()
{
    QTest::addColumn<QStringList>("arguments");
    // A short output can sit in a buffer until the final flush, while every year's holidays are
    // far longer. The two rows cover a write that fails late and one that can fail midway.
    QTest::newRow("one year") << QStringList{"--holidays", "2025"};
    QTest::newRow("every year") << QStringList{"--holidays", "1", "9998"};
    QTest::newRow("help") << QStringList{"--help"};
    QTest::newRow("version") << QStringList{"--version"};
}

// Output that cannot be written is said in one line, with status 1.
void tst_CommandLine::failedOutput()
{
    // On Linux /dev/full opens normally and then fails each write with "No space left on device",
    // so no disk has to be filled.
    QFETCH(QStringList, arguments);
    const testing::ProgramRun result =
        testing::runProgram(QStringLiteral(TENRO_PROGRAM), arguments, headless(), QStringLiteral("/dev/full"));
    QCOMPARE(result.err, QStringLiteral("tenro: 標準出力に書き込めませんでした: No space left on device\n"));
    QCOMPARE(result.status, 1);
}

void tst_CommandLine::savesPage_data()
{
    QTest::addColumn<QStringList>("arguments"); // after the file's name
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("year");
    // For a PNG the size is in pixels at 150 dots per inch, for a PDF in points of 1/72 inch. A4
    // on its side is 297 x 210 mm, which gives 1754 x 1240 pixels or 842 x 595 points.
    QTest::addColumn<QSize>("pngSize"); // or, for a PDF, the paper in whole points
    // The year expected when none is given is held within the calendar's range, as
    // thisYearWithinTheCalendar checks for --holidays.
    const int thisYear = std::clamp(QDate::currentDate().year(), 1, 9998);
    QTest::newRow("PDF of 2019") << QStringList{"2019"} << "year.pdf" << 2019 << QSize(842, 595);
    QTest::newRow("PNG of this year") << QStringList() << "year.png" << thisYear << QSize(1754, 1240);
    // The paper's name is accepted in lower case, and the year may stand before the options.
    QTest::newRow("PNG, A3 portrait") << QStringList{"2026", "--paper", "a3", "--portrait"} << "year.png" << 2026
                                      << QSize(1754, 2480);
    // The suffix is recognised in capitals too, and the file keeps the name as typed. Letter is 11
    // x 8.5 inches, so 792 x 612 points.
    QTest::newRow("PDF in capitals, Letter") << QStringList{"--paper=Letter", "1989"} << "YEAR.PDF" << 1989
                                             << QSize(792, 612);
    // JIS B4 is 257 x 364 mm, about 729 x 1032 points. ISO B4, at 250 x 353 mm, would give about
    // 709 x 1001 and fail.
    QTest::newRow("PDF, B4 portrait (JIS)") << QStringList{"--portrait", "2026", "--paper", "B4"} << "year.pdf"
                                            << 2026 << QSize(729, 1032);
}

// --save writes the year's page without a display, in no UTF-8 locale and
// without a session's runtime folder, saying nothing.
void tst_CommandLine::savesPage()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, name);
    QFETCH(int, year);
    QFETCH(QSize, pngSize);
    QTemporaryDir dir;
    const QString file = dir.filePath(name);
    QProcessEnvironment environment = headless();
    // Qt can warn on stderr when this variable is unset, which the check for an empty stderr would
    // catch.
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    // The file name must follow --save directly, so the row's own arguments come after both.
    const testing::ProgramRun result = run(QStringList{"--save", file} + arguments, environment);
    QCOMPARE(result.err, QString());
    QCOMPARE(result.out, QString());
    QCOMPARE(result.status, 0);
    // Hidden files are listed too, so a temporary file left beside the page would fail the test.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});

    if (name.endsWith(QStringLiteral(".png"))) {
        const QImage image(file);
        QCOMPARE(image.size(), pngSize);
        // PNG stores whole dots per metre: 150 dots per inch is about 5906 per metre, and 5906 x
        // 0.0254 is 150.01, hence the rounding.
        QCOMPARE(qRound(image.dotsPerMeterX() * 0.0254), 150);
        return;
    }
    // An empty path means the tool was not found. The test then fails instead of skipping, so the
    // PDF checks cannot drop out unnoticed.
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    QVERIFY2(!pdftotext.isEmpty() && !pdfinfo.isEmpty(),
             "pdftotext or pdfinfo (poppler-utils) is missing: ./dev test installs them");
    QProcess info;
    info.start(pdfinfo, {file});
    QVERIFY(info.waitForFinished(30000));
    const QString infoText = QString::fromUtf8(info.readAllStandardOutput());
    // Takes width and height from pdfinfo's "Page size" line, where the number of spaces after the
    // colon varies.
    const QRegularExpressionMatch paper =
        QRegularExpression(QStringLiteral("Page size: +([0-9.]+) x ([0-9.]+) pts")).match(infoText);
    QVERIFY2(paper.hasMatch(), qPrintable(infoText));
    // The real sizes are fractions, 841.89 points for the long side of A4, so up to one point of
    // difference is allowed.
    QVERIFY2(std::abs(paper.captured(1).toDouble() - pngSize.width()) < 1
                 && std::abs(paper.captured(2).toDouble() - pngSize.height()) < 1,
             qPrintable(infoText));
    QProcess text;
    // The final "-" sends the text to stdout instead of a file beside the PDF.
    text.start(pdftotext, {QStringLiteral("-layout"), file, QStringLiteral("-")});
    QVERIFY(text.waitForFinished(30000));
    const QString words = QString::fromUtf8(text.readAllStandardOutput());
    // Finding the heading shows two things: the page is for the right year, and its Japanese text
    // can be read back as characters.
    QVERIFY2(words.contains(yearpage::heading(year)), qPrintable(words));
    QVERIFY2(words.contains(QStringLiteral("元日")), qPrintable(words));
}

void tst_CommandLine::failedSave_data()
{
    QTest::addColumn<QString>("name"); // in a fresh folder that holds year.pdf
    QTest::addColumn<bool>("limited"); // with writes past 4 kB failing
    QTest::addColumn<QString>("reason"); // in the C locale the program runs in
    QTest::newRow("missing folder") << "missing/year.pdf" << false << "No such file or directory";
    // failedSave makes a folder of this name in every row, so here the target itself is a
    // directory.
    QTest::newRow("onto a folder") << "folder.png" << false << "Is a directory";
    QTest::newRow("PDF past a file size limit") << "year.pdf" << true << "File too large";
    QTest::newRow("PNG past a file size limit") << "year.png" << true << "File too large";
}

// A page that cannot be written: one line naming the file and the reason,
// status 1, and the old file as it was.
void tst_CommandLine::failedSave()
{
    QFETCH(QString, name);
    QFETCH(bool, limited);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.png")));
    const QString file = dir.filePath(name);
    const QByteArray old = "the old page";
    {
        // Opening fails in the first two rows, where the folder is missing or the name is a
        // folder, so failure is allowed here. The block closes the file, and so flushes it, before
        // the program runs.
        QFile f(file);
        if (f.open(QIODevice::WriteOnly))
            QCOMPARE(f.write(old), old.size());
    }
    // Taken before the run and compared after it, hidden entries included, to show that a failed
    // save neither adds nor removes a file.
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    testing::ProgramRun result;
    {
        // Inherited by the program started.
        std::optional<testing::FileSizeLimit> limit;
        // The optional keeps the limit off in the other rows. Where it is set, it ends with the
        // block, before the test does its own comparing.
        if (limited)
            limit.emplace(4096);
        result = run({"--save", file, "2026"}, headless());
    }
    QCOMPARE(result.err, QStringLiteral("tenro: %1 に保存できませんでした: %2\n").arg(file, reason));
    QCOMPARE(result.status, 1);
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    // Only these rows had an old file to keep. Its twelve bytes must survive although the new page
    // ran into the limit at 4096.
    if (limited) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), old);
    }
}

void tst_CommandLine::thisYearWithinTheCalendar_data()
{
    QTest::addColumn<int>("currentYear");
    QTest::addColumn<int>("printed");
    // Years 1 to 9998 pass unchanged; beyond either end the nearest one is used, so 10057 becomes
    // 9998 and -44 becomes 1.
    QTest::newRow("2025") << 2025 << 2025;
    QTest::newRow("9998") << 9998 << 9998;
    QTest::newRow("9999") << 9999 << 9998;
    QTest::newRow("10057") << 10057 << 9998;
    QTest::newRow("0") << 0 << 1;
    QTest::newRow("-44") << -44 << 1;
}

// --holidays without a year prints the nearest year the calendar shows.
void tst_CommandLine::thisYearWithinTheCalendar()
{
    QFETCH(int, currentYear);
    QFETCH(int, printed);
    // The current year is an argument of parse, which lets the test try years the system clock
    // will not show. The list begins with the program's name, as argv does.
    const CommandLine command = CommandLine::parse({"tenro", "--holidays"}, currentYear);
    QCOMPARE(command.action, CommandLine::Action::PrintHolidays);
    QCOMPARE(command.firstYear, printed);
    QCOMPARE(command.lastYear, printed);
}

void tst_CommandLine::noDisplay_data()
{
    QTest::addColumn<QString>("display"); // empty: none set
    QTest::addColumn<QString>("said");
    QTest::newRow("none") << QString() << QStringLiteral("(DISPLAY が設定されていません)");
    // Assumes that no X server answers as display 93 on the machine running the tests.
    QTest::newRow("unreachable") << QStringLiteral(":93") << QStringLiteral("(DISPLAY=:93)");
}

// The window without a display: one Japanese line naming DISPLAY, status 1.
void tst_CommandLine::noDisplay()
{
    QFETCH(QString, display);
    QFETCH(QString, said);
    QProcessEnvironment environment = headless();
    // Qt can choose its platform from the session type, so a value left from a Wayland desktop
    // could change which failure is reported.
    environment.remove(QStringLiteral("XDG_SESSION_TYPE"));
    if (!display.isEmpty())
        environment.insert(QStringLiteral("DISPLAY"), display);
    // A bare year asks for the window, so the program has to look for a display.
    const testing::ProgramRun result = run({"2025"}, environment);
    QCOMPARE(result.err, QStringLiteral("tenro: 画面を開けませんでした ") + said + u'\n');
    QCOMPARE(result.status, 1);
}

// Nothing of Qt's reaches stderr under any locale setting, and the holidays
// are written in UTF-8 all the same.
void tst_CommandLine::quietInEveryLocale_data()
{
    // The rows come from the shared helper, which must supply a column named "environment" for the
    // slot below to fetch.
    testing::addLocaleRows();
}

void tst_CommandLine::quietInEveryLocale()
{
    QFETCH(QProcessEnvironment, environment);
    const testing::ProgramRun result = run({"--holidays", "2025"}, environment);
    QCOMPARE(result.err, QString());
    QVERIFY2(result.out.startsWith(QStringLiteral("2025-01-01\t元日\n")), qPrintable(result.out));
    QCOMPARE(result.status, 0);
}

// Qt's own options reach QApplication: the window comes up on the platform
// asked for, at the year, and stays until it is closed.
void tst_CommandLine::windowStartsWithQtOptions()
{
    // A returned text means that the program ended too soon; no value means it was still running.
    // headless() removes every display, so the window can come up only if -platform really reaches
    // Qt.
    const std::optional<QString> ended =
        testing::endedEarly(QStringLiteral(TENRO_PROGRAM), {"-platform", "offscreen", "2030"}, headless());
    QVERIFY2(!ended, qPrintable(ended.value_or(QString())));
}

void tst_CommandLine::opensAtYear_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("year");

    // Without a year the box says 2001 and the grids show today's year, as designed.
    QTest::newRow("no year: as designed") << QStringList{"tenro"} << QStringLiteral("2001") << 2024;
    QTest::newRow("2030") << QStringList{"tenro", "2030"} << QStringLiteral("2030") << 2030;
    QTest::newRow("first year") << QStringList{"tenro", "1"} << QStringLiteral("1") << 1;
    QTest::newRow("last year") << QStringList{"tenro", "9998"} << QStringLiteral("9998") << 9998;
    // The value "fusion" belongs to -style and must not be taken for a year, which would be
    // refused as text.
    QTest::newRow("after a Qt option") << QStringList{"tenro", "-style", "fusion", "2030"}
                                       << QStringLiteral("2030") << 2030;
}

void tst_CommandLine::opensAtYear()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, text);
    QFETCH(int, year);

    // The 2025 given as the current year must not reach the window: the row without a year expects
    // 2001 in the box and 2024 in the grids.
    const CommandLine command = CommandLine::parse(arguments, 2025);
    QCOMPARE(command.action, CommandLine::Action::OpenWindow);
    Tenro window;
    // The window must be open before the year box and Form1's grids are read below.
    QVERIFY(window.open({.year = command.year}));
    QCOMPARE(Tenro::yearBox()->text(), text);
    // Grids are numbered from 1, and grid i shows month i. Years 1 and 9998 check that all twelve
    // months work at both ends of the range.
    for (int i = 1; i <= 12; ++i) {
        const TCalendar *grid = Form1->calendar(i);
        QCOMPARE(grid->year(), year);
        QCOMPARE(grid->month(), i);
    }
}

APPLICATION_TEST_MAIN(tst_CommandLine)

#include "tst_commandline.moc"

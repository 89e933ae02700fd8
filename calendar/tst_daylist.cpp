// --days and --format, run as a script runs the program: every format read
// back by parsers we did not write (Python's csv and json, Debian's
// python3-icalendar) gives the days the text output gives.
#include "ProgramRun.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// TESTDATA is a string literal set by the build, the folder holding days-family.ics.
const QString TestData = QStringLiteral(TESTDATA);

using testing::ProgramRun;

// Runs the program against a days file in a temporary config folder. The plain text output is the
// reference: the other formats go through readBack, where a Python script turns them into the same
// lines for comparing. init() removes the days file before each row, so a test that needs one must
// write or copy it first.
class tst_DayList : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void readBack_data();
    void readBack();
    void stableUids();
    void daysWithoutFile_data();
    void daysWithoutFile();
    void daysFromBadFile_data();
    void daysFromBadFile();
    void refused_data();
    void refused();
    void namesThatLeaveSafely();

private:
    ProgramRun run(const QStringList &arguments, const QString &outputFile = {}) const;
    QString readBack(const QString &format, const QByteArray &bytes) const;
    void writeDays(const QByteArray &bytes) const;

    QTemporaryDir m_home;
    QString m_daysFile;
};

void tst_DayList::initTestCase()
{
    QVERIFY(m_home.isValid());
    // The path must agree with the XDG_CONFIG_HOME that run() sets, since the program looks for
    // its days file below that folder.
    m_daysFile = m_home.filePath(QStringLiteral("config/tenro-gulpo/days.ics"));
    QVERIFY(QDir().mkpath(QFileInfo(m_daysFile).path()));
}

void tst_DayList::init()
{
    // Also runs between data rows. A missing file is fine, so the result is not checked.
    QFile::remove(m_daysFile);
}

// The program with no display, its config folder a temporary one.
ProgramRun tst_DayList::run(const QStringList &arguments, const QString &outputFile) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    // Keeps the tests away from the days of whoever runs them. The fixed time zone makes the dates
    // independent of the machine's.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("TZ"), QStringLiteral("Asia/Tokyo"));
    return testing::runProgram(QStringLiteral(TENRO_PROGRAM), arguments, environment, outputFile);
}

QString tst_DayList::readBack(const QString &format, const QByteArray &bytes) const
{
    const QString file = m_home.filePath(QStringLiteral("list.") + format);
    QFile out(file);
    // Problems are returned as text because this method must return a string; the caller's
    // comparison then fails and shows the reason.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        return QStringLiteral("cannot write %1").arg(file);
    // Flushes the bytes to disk before Python opens the file.
    out.close();
    QProcess python;
    python.start(QStringLiteral(PYTHON3), {QStringLiteral(READBACK), format, file});
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        return QStringLiteral("readback failed: ") + QString::fromUtf8(python.readAllStandardError());
    return QString::fromUtf8(python.readAllStandardOutput());
}

void tst_DayList::writeDays(const QByteArray &bytes) const
{
    // The checks need a method that returns void, since QVERIFY and QCOMPARE leave it with a plain
    // return.
    QFile file(m_daysFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

void tst_DayList::readBack_data()
{
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<QString>("format");
    // Two commands in three formats, so six rows. The years up to 2031 bring in predicted
    // holidays, which fill the third field.
    for (const QString &format : {QStringLiteral("csv"), QStringLiteral("json"), QStringLiteral("ics")}) {
        // Announced years and predicted ones.
        QTest::addRow("holidays 2025-2031 %s", qPrintable(format))
            << QStringList{QStringLiteral("--holidays"), QStringLiteral("2025"), QStringLiteral("2031")} << format;
        QTest::addRow("days 2026-2027 %s", qPrintable(format))
            << QStringList{QStringLiteral("--days"), QStringLiteral("2026"), QStringLiteral("2027")} << format;
    }
}

void tst_DayList::readBack()
{
    QFETCH(QStringList, command);
    QFETCH(QString, format);
    // QFile::copy does not overwrite, so this relies on init() having removed the file.
    QVERIFY(QFile::copy(TestData + QStringLiteral("/days-family.ics"), m_daysFile));
    {
        // Names a CSV quotes.
        QFile file(m_daysFile);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        // Puts one more event before the calendar's end. Its name holds double quotes and a comma,
        // written with a backslash as iCalendar requires; in CSV such a name must be quoted and
        // its quotes doubled.
        bytes.replace("END:VCALENDAR", "BEGIN:VEVENT\r\nUID:q\r\nDTSTART;VALUE=DATE:20270301\r\n"
                                       "SUMMARY:\"引っ越し\"\\, 新居へ\r\nEND:VEVENT\r\nEND:VCALENDAR");
        // Empties the file first, so that the changed calendar replaces the old one instead of
        // adding to it.
        file.resize(0);
        file.write(bytes);
    }
    const ProgramRun text = run(command);
    QCOMPARE(text.status, 0);
    // Without a minimum of lines, two empty lists would compare as equal and prove nothing.
    QVERIFY(text.out.count('\n') >= 3);
    const ProgramRun formatted = run(command + QStringList{QStringLiteral("--format"), format});
    QCOMPARE(formatted.err, QString());
    QCOMPARE(formatted.status, 0);
    // The script's result must match the text output line for line, including the order of the
    // days.
    QCOMPARE(readBack(format, formatted.out.toUtf8()), text.out);
    // --format text is the plain output.
    QCOMPARE(run(command + QStringList{QStringLiteral("--format=text")}).out, text.out);
}

void tst_DayList::stableUids()
{
    // Lines of an ics file end in CR LF. Matching the CR outside the group keeps it out of the
    // UID.
    const QRegularExpression uid(QStringLiteral("^UID:(.*)\r$"), QRegularExpression::MultilineOption);
    QStringList first, second;
    for (auto it = uid.globalMatch(run({"--holidays", "2025", "--format", "ics"}).out); it.hasNext();)
        first << it.next().captured(1);
    // The same year is asked for as part of a wider range: a UID must not depend on which years
    // are listed with it. The filter below relies on each UID starting with its day's year.
    for (auto it = uid.globalMatch(run({"--holidays", "2024", "2026", "--format", "ics"}).out);
         it.hasNext();) {
        const QString found = it.next().captured(1);
        if (found.startsWith(u"2025"))
            second << found;
    }
    // As many UIDs as lines of text, so no holiday lacks one and two empty lists cannot pass.
    QCOMPARE(first.size(), run({"--holidays", "2025"}).out.count('\n'));
    QCOMPARE(second, first);
}

void tst_DayList::daysWithoutFile_data()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("text") << "text";
    QTest::newRow("csv") << "csv";
    QTest::newRow("json") << "json";
    QTest::newRow("ics") << "ics";
}

void tst_DayList::daysWithoutFile()
{
    QFETCH(QString, format);
    const ProgramRun listed = run({QStringLiteral("--days"), QStringLiteral("2026"), QStringLiteral("--format"), format});
    QCOMPARE(listed.status, 0);
    QCOMPARE(listed.err, QString());
    // Text has no frame, so an empty list is empty output. The other formats must still be
    // readable by their parsers and yield no rows.
    if (format == u"text")
        QCOMPARE(listed.out, QString());
    else
        QCOMPARE(readBack(format, listed.out.toUtf8()), QString()); // a list without rows, in its format
    // Listing must not create the file it looked for.
    QVERIFY(!QFile::exists(m_daysFile));
}

void tst_DayList::daysFromBadFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // A file with nothing in it is an error, unlike a missing file, which daysWithoutFile expects
    // to be an empty list.
    QTest::newRow("empty") << QByteArray();
    // The length is given because the data contains zero bytes, where a plain C string would stop.
    // The literal is split after \x7f because E is a hex digit and would be read as part of the
    // escape.
    QTest::newRow("binary") << QByteArray("\x7f" "ELF\x02\x01\x01\0\0\0", 10);
    QTest::newRow("cut short") << QByteArray("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\n");
}

void tst_DayList::daysFromBadFile()
{
    QFETCH(QByteArray, bytes);
    writeDays(bytes);
    const ProgramRun listed = run({QStringLiteral("--days"), QStringLiteral("2026")});
    // Status 1, as the arguments were fine and the file was not. Nothing may reach stdout, so a
    // script cannot take the failure for an empty list.
    QCOMPARE(listed.status, 1);
    QCOMPARE(listed.out, QString());
    QCOMPARE(listed.err.count(u'\n'), 1);
    QVERIFY2(listed.err.contains(QStringLiteral("days.ics を読めませんでした")), qPrintable(listed.err));
    QFile file(m_daysFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The unreadable file must keep its bytes, so that its owner can still rescue it.
    QCOMPARE(file.readAll(), bytes);
}

void tst_DayList::refused_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown format") << QStringList{"--holidays", "2025", "--format", "xml"}
                                    << "tenro: 形式は text, csv, json, ics のどれかです: xml\n";
    // --format needs one of the two lists; a bare year, as in the next row, opens the window and
    // does not count as one.
    QTest::newRow("format alone") << QStringList{"--format", "csv"} << "tenro: --format は --holidays か --days と使います\n";
    QTest::newRow("format with a year") << QStringList{"2025", "--format=json"}
                                        << "tenro: --format は --holidays か --days と使います\n";
    QTest::newRow("both lists") << QStringList{"--holidays", "--days", "2025"}
                                << "tenro: --holidays と --days は一緒に使えません\n";
    QTest::newRow("bad year") << QStringList{"--days=0"} << "tenro: 年は 1 から 9998 までの数で書いてください: 0\n";
    QTest::newRow("bom without csv") << QStringList{"--days", "2026", "--bom"}
                                     << "tenro: --bom は --format csv と使います\n";
    QTest::newRow("years reversed") << QStringList{"--days", "2026", "2025"}
                                    << "tenro: 最初の年が最後の年より後です: 2026 2025\n";
}

void tst_DayList::refused()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const ProgramRun refused = run(arguments);
    // Status 2 marks refused arguments, unlike the 1 for a bad days file. The messages are
    // compared whole, with prefix and line end.
    QCOMPARE(refused.status, 2);
    QCOMPARE(refused.out, QString());
    QCOMPARE(refused.err, message);
}

// Names as other programs may write them, each out on one line of text and
// never a formula in a spreadsheet; the spreadsheets' CSV with a byte order
// mark reads as the plain one.
void tst_DayList::namesThatLeaveSafely()
{
    // The date doubles as the UID, so each event needs a date of its own. The summary goes in as
    // it is and must already be escaped the iCalendar way.
    const auto event = [](const char *date, const QByteArray &summary) {
        return "BEGIN:VEVENT\r\nUID:" + QByteArray(date) + "\r\nDTSTART;VALUE=DATE:" + date + "\r\nSUMMARY:" + summary
               + "\r\nEND:VEVENT\r\n";
    };
    writeDays("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//x//y//EN\r\n" + event("20260101", "=1+1")
              + event("20260102", "+81 3 1234") + event("20260103", "-2") + event("20260104", "@SUM(A1)")
              + event("20260105", "タ\tブ") + event("20260106", "一行目\\n二行目\\\\三") + event("20260107", "a-b=c")
              + "END:VCALENDAR\r\n");
    const ProgramRun text = run({QStringLiteral("--days"), QStringLiteral("2026")});
    QCOMPARE(text.status, 0);
    // Text output writes a tab as \t, a line break as \n and a backslash as two. Each day
    // therefore stays on one line, and the only real tabs are those between fields.
    QCOMPARE(text.out, QStringLiteral("2026-01-01\t=1+1\n2026-01-02\t+81 3 1234\n2026-01-03\t-2\n2026-01-04\t@SUM(A1)\n"
                                      "2026-01-05\tタ\\tブ\n2026-01-06\t一行目\\n二行目\\\\三\n2026-01-07\ta-b=c\n"));

    const ProgramRun csv = run({QStringLiteral("--days"), QStringLiteral("2026"), QStringLiteral("--format"), QStringLiteral("csv")});
    QCOMPARE(csv.status, 0);
    // A name starting with =, +, - or @ gets an apostrophe in front, which keeps a spreadsheet
    // from calculating it. "a-b=c" has its signs further in and stays as it is. Tabs and line
    // breaks come back as real characters, since CSV can hold them.
    QCOMPARE(readBack(QStringLiteral("csv"), csv.out.toUtf8()),
             QStringLiteral("2026-01-01\t'=1+1\n2026-01-02\t'+81 3 1234\n2026-01-03\t'-2\n2026-01-04\t'@SUM(A1)\n"
                            "2026-01-05\tタ\tブ\n2026-01-06\t一行目\n二行目\\三\n2026-01-07\ta-b=c\n"));
    QVERIFY(!csv.out.startsWith(QChar(0xfeff)));

    // The bytes as written: a decoder would take the mark away.
    const QString excelFile = m_home.filePath(QStringLiteral("excel.csv"));
    const QStringList excelArguments{QStringLiteral("--days"), QStringLiteral("2026"), QStringLiteral("--format"),
                                     QStringLiteral("csv"), QStringLiteral("--bom")};
    // Stdout goes to a file here because ProgramRun's output is decoded text.
    QCOMPARE(run(excelArguments, excelFile).status, 0);
    QFile excel(excelFile);
    QVERIFY(excel.open(QIODevice::ReadOnly));
    const QByteArray excelBytes = excel.readAll();
    // The three bytes are the UTF-8 byte order mark. The literal is split because the d of "date"
    // is a hex digit and would run on into the last escape.
    QVERIFY(excelBytes.startsWith("\xef\xbb\xbf" "date,name,predicted\r\n"));
    // Both files must read back to the same rows: the mark must not end up in the first column's
    // name.
    QCOMPARE(readBack(QStringLiteral("excel"), excelBytes), readBack(QStringLiteral("csv"), csv.out.toUtf8()));
}

} // namespace

// An application object without a GUI is enough for QProcess, so the tests themselves need no
// display.
QTEST_GUILESS_MAIN(tst_DayList)
#include "tst_daylist.moc"

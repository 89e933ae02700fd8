// Own days read as another reader reads them: for each calendar of
// testdata/calendars (files in the styles other programs export, and hostile
// ones), the days `tenro --days` lists against those Debian's
// python3-recurring-ical-events with python3-icalendar work out in Japan's
// time (testdata/reference_days.py). Where that reader departs from RFC 5545
// or refuses the file, NAME.expected holds the days we decided on and why.
#include "ProgramRun.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString Calendars = QStringLiteral(TESTDATA "/calendars");

QStringList sortedUnique(QStringList lines)
{
    lines.removeAll(QString());
    lines.sort();
    lines.removeDuplicates();
    return lines;
}

} // namespace

class tst_OwnDaysReference : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sameDays_data();
    void sameDays();

private:
    QTemporaryDir m_home;
};

void tst_OwnDaysReference::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(QDir().mkpath(m_home.filePath(QStringLiteral("config/tenro-gulpo"))));
}

void tst_OwnDaysReference::sameDays_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("firstYear");
    QTest::addColumn<int>("lastYear");
    // Years other than 2025 to 2027 where the calendar's days lie elsewhere.
    const QHash<QString, QPair<int, int>> years{
        {QStringLiteral("far-rules.ics"), {1900, 1901}},
        {QStringLiteral("far-rules-late.ics"), {2053, 2055}},
    };
    const QStringList files = QDir(Calendars).entryList({QStringLiteral("*.ics")}, QDir::Files, QDir::Name);
    QVERIFY(files.size() >= 20);
    for (const QString &file : files) {
        const QPair<int, int> range = years.value(file, {2025, 2027});
        QTest::newRow(qPrintable(file)) << file << range.first << range.second;
    }
}

void tst_OwnDaysReference::sameDays()
{
    QFETCH(QString, file);
    QFETCH(int, firstYear);
    QFETCH(int, lastYear);
    const QString path = Calendars + u'/' + file;
    const QString days = m_home.filePath(QStringLiteral("config/tenro-gulpo/days.ics"));
    QFile::remove(days);
    QVERIFY(QFile::copy(path, days));

    QStringList expected;
    const QString decided = path.chopped(4) + QStringLiteral(".expected");
    if (QFile::exists(decided)) {
        QFile in(decided);
        QVERIFY(in.open(QIODevice::ReadOnly));
        for (const QString &line : QString::fromUtf8(in.readAll()).split(u'\n'))
            if (!line.startsWith(u'#'))
                expected << line;
    } else {
        QProcess python;
        python.start(QStringLiteral(PYTHON3), {QStringLiteral(REFERENCE), path, QString::number(firstYear),
                                               QString::number(lastYear)});
        QVERIFY(python.waitForFinished(300000));
        QVERIFY2(python.exitCode() == 0, qPrintable(QString::fromUtf8(python.readAllStandardError())));
        expected = QString::fromUtf8(python.readAllStandardOutput()).split(u'\n');
    }

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
    // Japan's days whatever the machine's zone.
    environment.insert(QStringLiteral("TZ"), QStringLiteral("America/Los_Angeles"));
    const testing::ProgramRun listed = testing::runProgram(
        QStringLiteral(TENRO_PROGRAM),
        {QStringLiteral("--days"), QString::number(firstYear), QString::number(lastYear), QStringLiteral("--format"),
         QStringLiteral("json")},
        environment);
    QCOMPARE(listed.status, 0);
    // At most our one notice of what was left unread: nothing of libical's.
    QVERIFY2(listed.err.count(u'\n') <= 1, qPrintable(listed.err.left(2000)));
    QStringList shown;
    for (const QJsonValue &day : QJsonDocument::fromJson(listed.out.toUtf8()).array())
        shown << day[QStringLiteral("date")].toString() + u'\t' + day[QStringLiteral("name")].toString();
    QCOMPARE(sortedUnique(shown), sortedUnique(expected));
    // Reading never writes.
    QFile copy(days);
    QFile original(path);
    QVERIFY(copy.open(QIODevice::ReadOnly) && original.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), original.readAll());
}

QTEST_GUILESS_MAIN(tst_OwnDaysReference)
#include "tst_owndays_reference.moc"

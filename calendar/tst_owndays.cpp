// The own days' model: reading days.ics as other programs write it, the days
// of a date, the user's changes written back with all else kept, imports, and
// files that cannot be read.
#include "OwnDays.h"

#include "FailingWrites.h"
#include "FileBytes.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <future>

#include <cstdlib>
#include <ctime>

namespace {

const QString TestData = QStringLiteral(TESTDATA);

void writeBytes(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QStringList namesOn(OwnDays &days, QDate date)
{
    QStringList names;
    for (const OwnDays::Day &day : days.daysOn(date))
        names << day.name;
    return names;
}

// Python's icalendar, which we did not write, says whether every component of
// before is in after unchanged.
QString componentsKept(const QString &before, const QString &after)
{
    QProcess python;
    python.start(QStringLiteral(PYTHON3), {QStringLiteral(READBACK), QStringLiteral("same"), before, after});
    if (!python.waitForFinished(30000))
        return QStringLiteral("python did not finish");
    return python.exitCode() == 0 ? QString() : QString::fromUtf8(python.readAllStandardError());
}

} // namespace

class tst_OwnDays : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void readsWhatOtherProgramsWrite();
    void repeatingAndTimedEvents();
    void missingFileIsEmpty();
    void refusedFiles_data();
    void refusedFiles();
    void changesKeepTheRest();
    void editAndRemove();
    void failedWriteChangesNothing();
    void changeAfterRefusedFileKeepsItAside();
    void import();
    void importUnreadable();
    void largeFiles();
    void largeFileReadAsSmall_data();
    void largeFileReadAsSmall();
    void largeFileKeepsPlainEventsAsWritten();
    void backgroundLoad();
    void changesMadeToTheFileAsItIs();
    void sameEventChangedElsewhere();
    void editStampsTheEvent();
    void backupsAreNeverReplaced();
    void leftoversOfAnInterruptedSave();
    void undo();
    void importCounts();
    void reloadSaysEachStateOnce();
    void unreadableLinesSkippedAndKept_data();
    void unreadableLinesSkippedAndKept();
    void deepNestingRefused();
    void spansVersionsAndMoves();
    void farYearsAndFineRules_data();
    void farYearsAndFineRules();
    void everyChangeKeepsWhatIsUnread();
    void reloadSaysWhatIsUnreadOnce();

private:
    QTemporaryDir m_dir;
    QString m_file;
};

void tst_OwnDays::initTestCase()
{
    // Local dates of timed events are Tokyo's here, whatever the machine's zone.
    qputenv("TZ", "Asia/Tokyo");
    tzset();
    QVERIFY(m_dir.isValid());
}

void tst_OwnDays::init()
{
    m_file = m_dir.filePath(QStringLiteral("%1.ics").arg(QString::fromLatin1(QTest::currentTestFunction())));
    QFile::remove(m_file);
}

void tst_OwnDays::readsWhatOtherProgramsWrite()
{
    QVERIFY(QFile::copy(TestData + QStringLiteral("/days-family.ics"), m_file));
    OwnDays days;
    QCOMPARE(days.load(m_file), QString());
    QVERIFY(!days.isEmpty());
    QCOMPARE(namesOn(days, {2026, 5, 20}), QStringList{QStringLiteral("母の誕生日")});
    QCOMPARE(namesOn(days, {1960, 5, 20}), QStringList{QStringLiteral("母の誕生日")});
    QVERIFY(!days.hasDayOn({1959, 5, 20})); // before it began
    QVERIFY(days.hasDayOn({2026, 6, 12}));
    QVERIFY(!days.hasDayOn({2027, 6, 12})); // once only
    QVERIFY(!days.hasDayOn({2026, 12, 20})); // a to-do is no day
    const QList<OwnDays::Day> mother = days.daysOn({2030, 5, 20});
    QCOMPARE(mother.size(), 1);
    QCOMPARE(mother.first().uid, QStringLiteral("mother@example.org"));
    QVERIFY(mother.first().yearly);
    QVERIFY(!days.daysOn({2026, 6, 12}).first().yearly);

    const QList<OwnDays::Day> listed = days.daysIn(2026, 2027);
    QStringList shown;
    for (const OwnDays::Day &day : listed)
        shown << day.date.toString(Qt::ISODate) + u' ' + day.name;
    QCOMPARE(shown, (QStringList{QStringLiteral("2026-05-20 母の誕生日"), QStringLiteral("2026-06-12 歯医者"),
                                 QStringLiteral("2027-05-20 母の誕生日")}));
    // Reading never writes.
    QCOMPARE(testing::readAll(m_file), testing::readAll(TestData + QStringLiteral("/days-family.ics")));
}

void tst_OwnDays::repeatingAndTimedEvents()
{
    writeBytes(m_file, "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//x//y//EN\r\n"
                       // 23:30 UTC is the next morning in Tokyo.
                       "BEGIN:VEVENT\r\nUID:a\r\nDTSTART:20260519T233000Z\r\nSUMMARY:朝の便\r\nEND:VEVENT\r\n"
                       // A floating time keeps its date.
                       "BEGIN:VEVENT\r\nUID:b\r\nDTSTART:20260301T235000\r\nSUMMARY:浮動\r\nEND:VEVENT\r\n"
                       "BEGIN:VEVENT\r\nUID:c\r\nDTSTART;VALUE=DATE:20240229\r\nRRULE:FREQ=YEARLY\r\n"
                       "SUMMARY:閏日\r\nEND:VEVENT\r\n"
                       "BEGIN:VEVENT\r\nUID:d\r\nDTSTART;VALUE=DATE:20260110\r\nRRULE:FREQ=MONTHLY;COUNT=4\r\n"
                       "EXDATE;VALUE=DATE:20260210\r\nSUMMARY:棚卸し\r\nEND:VEVENT\r\n"
                       "BEGIN:VEVENT\r\nUID:e\r\nDTSTART;VALUE=DATE:20000101\r\nRRULE:FREQ=YEARLY;INTERVAL=4\r\n"
                       "SUMMARY:四年ごと\r\nEND:VEVENT\r\n"
                       // Every minute for five days.
                       "BEGIN:VEVENT\r\nUID:f\r\nDTSTART:20260101T000000Z\r\nRRULE:FREQ=MINUTELY;UNTIL=20260105T150000Z\r\n"
                       "SUMMARY:毎分\r\nEND:VEVENT\r\n"
                       "END:VCALENDAR\r\n");
    OwnDays days;
    QCOMPARE(days.load(m_file), QString());
    QCOMPARE(namesOn(days, {2026, 5, 20}), QStringList{QStringLiteral("朝の便")});
    QVERIFY(!days.hasDayOn({2026, 5, 19}));
    QVERIFY(days.hasDayOn({2026, 3, 1}));
    QVERIFY(days.hasDayOn({2028, 2, 29}));
    QVERIFY(!days.hasDayOn({2027, 2, 28}) && !days.hasDayOn({2027, 3, 1}));
    QVERIFY(days.hasDayOn({2026, 1, 10}));
    QVERIFY(!days.hasDayOn({2026, 2, 10}));
    QVERIFY(days.hasDayOn({2026, 3, 10}) && days.hasDayOn({2026, 4, 10}));
    QVERIFY(!days.hasDayOn({2026, 5, 10}));
    QVERIFY(days.hasDayOn({2024, 1, 1}) && !days.hasDayOn({2025, 1, 1}));
    // Every minute up to its end: every day to midnight of 6 January in Tokyo.
    QVERIFY(days.hasDayOn({2026, 1, 1}) && days.hasDayOn({2026, 1, 2}) && days.hasDayOn({2026, 1, 6}));
    QVERIFY(!days.hasDayOn({2026, 6, 1}) && !days.hasDayOn({2026, 1, 7}));
}

void tst_OwnDays::missingFileIsEmpty()
{
    OwnDays days;
    QCOMPARE(days.load(m_file), QString());
    QVERIFY(days.isEmpty());
    QVERIFY(!days.loadFailed());
    QVERIFY(!days.hasDayOn({2026, 5, 20}));
    QVERIFY(!QFile::exists(m_file));
}

void tst_OwnDays::refusedFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    QTest::newRow("empty") << QByteArray() << QStringLiteral("空です");
    QTest::newRow("blank lines") << QByteArray("\r\n\r\n  \n") << QStringLiteral("空です");
    QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)
                            << QStringLiteral("iCalendar のファイルではありません");
    QTest::newRow("not utf-8") << QByteArray("BEGIN:VCALENDAR\r\nX-A:\xff\xfe\r\nEND:VCALENDAR\r\n")
                               << QStringLiteral("iCalendar のファイルではありません");
    QTest::newRow("text") << QByteArray("母の誕生日 5月20日\n") << QStringLiteral("iCalendar のファイルではありません");
    QTest::newRow("a lone event") << QByteArray("BEGIN:VEVENT\r\nUID:a\r\nEND:VEVENT\r\n")
                                  << QStringLiteral("iCalendar のファイルではありません");
    QTest::newRow("cut short") << testing::readAll(TestData + QStringLiteral("/days-truncated.ics"))
                               << QStringLiteral("iCalendar のファイルではありません");
    QTest::newRow("nested too deep")
        << QByteArray("BEGIN:VCALENDAR\r\n" + QByteArray("BEGIN:VEVENT\r\n").repeated(9) + "END:VCALENDAR\r\n")
        << QStringLiteral("入れ子が深すぎます (9 行目)");
}

void tst_OwnDays::refusedFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    writeBytes(m_file, bytes);
    OwnDays days;
    QCOMPARE(days.load(m_file), reason);
    QVERIFY(days.loadFailed());
    QVERIFY(days.isEmpty());
    QCOMPARE(testing::readAll(m_file), bytes);
}

void tst_OwnDays::changesKeepTheRest()
{
    QVERIFY(QFile::copy(TestData + QStringLiteral("/days-family.ics"), m_file));
    {
        OwnDays days;
        QCOMPARE(days.load(m_file), QString());
        QVERIFY(days.add({2026, 5, 20}, QStringLiteral("結婚記念日"), true).ok());
        QVERIFY(days.add({2026, 8, 1}, QStringLiteral("引っ越し, \"新居\""), false).ok());
    }
    QCOMPARE(componentsKept(TestData + QStringLiteral("/days-family.ics"), m_file), QString());
    const QByteArray written = testing::readAll(m_file);
    QVERIFY(written.contains("PRODID:-//Example Corp//Other Calendar 3.1//EN"));
    QVERIFY(written.contains("DTSTART;VALUE=DATE:20260520"));
    QVERIFY(written.contains("RRULE:FREQ=YEARLY"));

    OwnDays again;
    QCOMPARE(again.load(m_file), QString());
    QCOMPARE(namesOn(again, {2040, 5, 20}), (QStringList{QStringLiteral("母の誕生日"), QStringLiteral("結婚記念日")}));
    QCOMPARE(namesOn(again, {2026, 8, 1}), QStringList{QStringLiteral("引っ越し, \"新居\"")});
    QVERIFY(!again.hasDayOn({2027, 8, 1}));
    QVERIFY(!again.hasDayOn({2025, 5, 21}));
}

void tst_OwnDays::editAndRemove()
{
    QVERIFY(QFile::copy(TestData + QStringLiteral("/days-family.ics"), m_file));
    OwnDays days;
    QCOMPARE(days.load(m_file), QString());
    QVERIFY(days.edit(QStringLiteral("mother@example.org"), QStringLiteral("母の誕生日 (80歳)"), false).ok());
    QCOMPARE(namesOn(days, {2026, 5, 20}), QStringList());
    QCOMPARE(namesOn(days, {1960, 5, 20}), QStringList{QStringLiteral("母の誕生日 (80歳)")});
    QVERIFY(days.edit(QStringLiteral("mother@example.org"), QStringLiteral("母の誕生日"), true).ok());
    QCOMPARE(namesOn(days, {2026, 5, 20}), QStringList{QStringLiteral("母の誕生日")});
    // What the dialog does not touch stays.
    QVERIFY(testing::readAll(m_file).contains("X-OTHER-APP-COLOUR:#ff8800"));
    QVERIFY(testing::readAll(m_file).contains("CATEGORIES:家族"));

    QVERIFY(days.remove(QStringLiteral("dentist@example.org")).ok());
    QVERIFY(!days.hasDayOn({2026, 6, 12}));
    OwnDays again;
    QCOMPARE(again.load(m_file), QString());
    QVERIFY(!again.hasDayOn({2026, 6, 12}));
    QVERIFY(again.hasDayOn({2026, 5, 20}));
    QVERIFY(testing::readAll(m_file).contains("BEGIN:VTODO"));
    QVERIFY(testing::readAll(m_file).contains("TZID:Asia/Tokyo"));
}

void tst_OwnDays::failedWriteChangesNothing()
{
    // A folder where a file stands: no file can be written in it.
    writeBytes(m_dir.filePath(QStringLiteral("blocked")), "x");
    OwnDays days;
    QCOMPARE(days.load(m_dir.filePath(QStringLiteral("blocked/days.ics"))), QString());
    QVERIFY(!days.add({2026, 5, 20}, QStringLiteral("母の誕生日"), true).ok());
    QVERIFY(days.isEmpty());

    QVERIFY(QFile::copy(TestData + QStringLiteral("/days-family.ics"), m_file));
    QCOMPARE(days.load(m_file), QString());
    const QByteArray before = testing::readAll(m_file);
    {
        const testing::FileSizeLimit limit(64);
        QVERIFY(!days.edit(QStringLiteral("mother@example.org"), QStringLiteral("別の名前"), false).ok());
        QVERIFY(!days.remove(QStringLiteral("dentist@example.org")).ok());
        const OwnDays::Imported imported = days.import(TestData + QStringLiteral("/import-company.ics"));
        QCOMPARE(imported.failure, QString());
        QVERIFY(!imported.written.ok());
        QCOMPARE(imported.added, 0);
    }
    QCOMPARE(testing::readAll(m_file), before);
    QCOMPARE(namesOn(days, {2026, 5, 20}), QStringList{QStringLiteral("母の誕生日")});
    QVERIFY(days.hasDayOn({2026, 6, 12}));
    QVERIFY(!days.hasDayOn({2030, 4, 1}));
    QVERIFY(days.daysOn({2027, 5, 20}).first().yearly);
    // The text held is the file's still: the next change writes nothing lost.
    QVERIFY(days.add({2026, 8, 1}, QStringLiteral("引っ越し"), false).ok());
    QCOMPARE(componentsKept(TestData + QStringLiteral("/days-family.ics"), m_file), QString());
}

void tst_OwnDays::changeAfterRefusedFileKeepsItAside()
{
    const QByteArray damaged = testing::readAll(TestData + QStringLiteral("/days-truncated.ics"));
    writeBytes(m_file, damaged);
    OwnDays days;
    QVERIFY(!days.load(m_file).isEmpty());
    QVERIFY(days.add({2026, 5, 20}, QStringLiteral("母の誕生日"), true).ok());
    QCOMPARE(testing::readAll(m_file + QStringLiteral(".damaged")), damaged);
    OwnDays again;
    QCOMPARE(again.load(m_file), QString());
    QCOMPARE(namesOn(again, {2026, 5, 20}), QStringList{QStringLiteral("母の誕生日")});
}

void tst_OwnDays::import()
{
    const QString company = TestData + QStringLiteral("/import-company.ics");
    QVERIFY(QFile::copy(TestData + QStringLiteral("/days-family.ics"), m_file));
    OwnDays days;
    QCOMPARE(days.load(m_file), QString());
    const OwnDays::Imported first = days.import(company);
    QCOMPARE(first.failure, QString());
    QVERIFY(first.written.ok());
    QCOMPARE(first.added, 4);
    QCOMPARE(namesOn(days, {2030, 4, 1}), QStringList{QStringLiteral("創立記念日")});
    QCOMPARE(namesOn(days, {2026, 5, 20}), (QStringList{QStringLiteral("母の誕生日"), QStringLiteral("夜の打ち合わせ")}));
    QVERIFY(days.hasDayOn({2026, 1, 10}) && !days.hasDayOn({2026, 2, 10}) && days.hasDayOn({2026, 3, 10}));
    QVERIFY(days.hasDayOn({2026, 12, 24}));
    QVERIFY(!testing::readAll(m_file).contains("読まれない"));
    QCOMPARE(componentsKept(TestData + QStringLiteral("/days-family.ics"), m_file), QString());

    // The second time every event is known by its UID, the one without one by its text.
    const QByteArray before = testing::readAll(m_file);
    const OwnDays::Imported second = days.import(company);
    QCOMPARE(second.added, 0);
    QCOMPARE(testing::readAll(m_file), before);
    QCOMPARE(namesOn(days, {2026, 12, 24}), QStringList{QStringLiteral("忘年会")});
}

void tst_OwnDays::importUnreadable()
{
    QVERIFY(QFile::copy(TestData + QStringLiteral("/days-family.ics"), m_file));
    OwnDays days;
    QCOMPARE(days.load(m_file), QString());
    const QByteArray before = testing::readAll(m_file);
    for (const QString &name : {QStringLiteral("/days-truncated.ics"), QStringLiteral("/holiday_jp.tsv"),
                                QStringLiteral("/no-such-file.ics")}) {
        const OwnDays::Imported imported = days.import(TestData + name);
        QVERIFY2(!imported.failure.isEmpty(), qPrintable(name));
        QCOMPARE(imported.added, 0);
    }
    QCOMPARE(testing::readAll(m_file), before);
    QCOMPARE(days.daysIn(2026, 2026).size(), 2);
}

// A calendar of more than a megabyte is read in pieces, in parallel: it must
// read exactly as one piece would, and be refused as one piece would be.
void tst_OwnDays::largeFiles()
{
    QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//x//y//EN\r\n";
    constexpr int Count = 9000;
    for (int i = 0; i < Count; ++i) {
        text += "BEGIN:VEVENT\r\nUID:day" + QByteArray::number(i) + "\r\nDTSTAMP:20260101T000000Z\r\n"
                "DTSTART;VALUE=DATE:" + QDate(2026, 1, 1).addDays(i % 365).toString(u"yyyyMMdd").toLatin1()
                + "\r\nSUMMARY:日 " + QByteArray::number(i) + "\r\nDESCRIPTION:" + QByteArray(40, 'x') + "\r\nEND:VEVENT\r\n";
        if (i == Count / 2)
            text += "BEGIN:VTODO\r\nUID:todo\r\nSUMMARY:途中の to-do\r\nEND:VTODO\r\n";
    }
    text += "END:VCALENDAR\r\n";
    QVERIFY(text.size() > 1024 * 1024);
    const QString original = m_dir.filePath(QStringLiteral("large-original.ics"));
    writeBytes(original, text);
    writeBytes(m_file, text);
    OwnDays days;
    QCOMPARE(days.load(m_file), QString());
    const QList<OwnDays::Day> listed = days.daysIn(2026, 2026);
    QCOMPARE(listed.size(), Count);
    QCOMPARE(listed.first().name, QStringLiteral("日 0"));
    QCOMPARE(namesOn(days, {2026, 1, 2}).first(), QStringLiteral("日 1"));
    QCOMPARE(namesOn(days, {2026, 12, 31}).last(), QStringLiteral("日 8759"));
    QVERIFY(days.add({2026, 5, 20}, QStringLiteral("母の誕生日"), true).ok());
    QCOMPARE(componentsKept(original, m_file), QString());
    // The file's own order is kept.
    const QByteArray written = testing::readAll(m_file);
    QVERIFY(written.indexOf("UID:day4500\r\n") < written.indexOf("UID:todo\r\n"));
    QVERIFY(written.indexOf("UID:todo\r\n") < written.indexOf("UID:day4501\r\n"));

    // A line libical cannot read, late in the file, is left unread and kept
    // as in a small one; so is what follows END:VCALENDAR.
    QByteArray damaged = text;
    damaged.insert(damaged.lastIndexOf("BEGIN:VEVENT"), "%%%%\r\n");
    damaged += "trailing text\r\n";
    writeBytes(m_file, damaged);
    QCOMPARE(days.load(m_file), QString());
    QVERIFY2(days.notice().contains(QStringLiteral("%%%%")), qPrintable(days.notice()));
    QVERIFY2(days.notice().contains(QStringLiteral("END:VCALENDAR の後ろ")), qPrintable(days.notice()));
    QCOMPARE(days.daysIn(2026, 2026).size(), Count);
    QVERIFY(days.add({2026, 5, 21}, QStringLiteral("父の誕生日"), true).ok());
    // The calendar's own line stays in the calendar's own lines.
    QVERIFY(testing::readAll(m_file).contains("\r\n%%%%\r\n"));
    QVERIFY(testing::readAll(m_file).endsWith("END:VCALENDAR\r\ntrailing text\r\n"));
    // And one cut short is no calendar at all.
    writeBytes(m_file, text.left(text.size() - 40));
    QCOMPARE(days.load(m_file), QStringLiteral("iCalendar のファイルではありません"));
}

// A file of 1 MB or more keeps its plain events (a date, a name, once or
// yearly) as text: each file in the styles of other programs reads to the
// same days with 9,000 of them added as when it is small, before and after a
// change, and the change keeps them byte for byte.
void tst_OwnDays::largeFileReadAsSmall_data()
{
    QTest::addColumn<QString>("name");
    for (const QString &name : QDir(TestData + QStringLiteral("/calendars")).entryList({QStringLiteral("*.ics")}))
        QTest::newRow(qPrintable(name)) << name;
}

void tst_OwnDays::largeFileReadAsSmall()
{
    QFETCH(QString, name);
    const QByteArray small = testing::readAll(TestData + QStringLiteral("/calendars/") + name);
    QByteArray filler;
    for (int i = 0; i < 9000; ++i)
        filler += "BEGIN:VEVENT\r\nUID:filler-" + QByteArray::number(i) + "\r\nDTSTAMP:20260101T000000Z\r\n"
                  "DTSTART;VALUE=DATE:" + QDate(1800, 1, 1).addDays(i % 365).toString(u"yyyyMMdd").toLatin1()
                  + "\r\nSUMMARY:埋め草\r\nEND:VEVENT\r\n";
    QByteArray large = small;
    large.insert(small.indexOf('\n', small.indexOf("BEGIN:VCALENDAR")) + 1, filler);
    QVERIFY(large.size() >= 1024 * 1024);
    const auto daysOf = [](OwnDays &days) {
        QStringList listed;
        for (const int year : {1, 2025, 2026, 2027, 9998})
            for (const OwnDays::Day &day : days.daysIn(year, year))
                listed << QStringLiteral("%1 %2 %3 %4 %5")
                              .arg(day.date.toString(Qt::ISODate), day.uid, day.name)
                              .arg(day.yearly)
                              .arg(day.repeats);
        return listed;
    };
    writeBytes(m_file, small);
    OwnDays smallDays;
    const QString refused = smallDays.load(m_file);
    const QStringList expected = daysOf(smallDays);
    const bool unread = smallDays.notice().isEmpty();
    writeBytes(m_file, large);
    OwnDays days;
    QCOMPARE(days.load(m_file), refused);
    QCOMPARE(daysOf(days), expected);
    QCOMPARE(days.notice().isEmpty(), unread);
    QCOMPARE(days.daysOn({1800, 1, 1}).size(), refused.isEmpty() ? 25 : 0);
    if (!refused.isEmpty())
        return;
    QVERIFY(days.add({1801, 5, 20}, QStringLiteral("母の誕生日"), false).ok());
    QVERIFY(testing::readAll(m_file).contains(filler));
    OwnDays again;
    QCOMPARE(again.load(m_file), QString());
    QCOMPARE(daysOf(again), expected);
    QCOMPARE(namesOn(again, {1801, 5, 20}), QStringList{QStringLiteral("母の誕生日")});
}

// Plain events among others in a large file: each is written back as it
// was, in its place, through edits and removals of it and of the others.
void tst_OwnDays::largeFileKeepsPlainEventsAsWritten()
{
    const QByteArray head = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//x//y//EN\r\n";
    QList<QByteArray> events;
    for (int i = 0; i < 10000; ++i) {
        const QByteArray n = QByteArray::number(i);
        // Every thousandth has a place, which libical reads.
        events << "BEGIN:VEVENT\r\nUID:p" + n + "\r\nDTSTAMP:20260101T000000Z\r\nDTSTART;VALUE=DATE:"
                      + QDate(2026, 1, 1).addDays(i % 365).toString(u"yyyyMMdd").toLatin1() + "\r\n"
                      + (i % 2 ? "RRULE:FREQ=YEARLY\r\n" : "") + (i % 1000 == 500 ? "LOCATION:会議室\r\n" : "")
                      + "SUMMARY:日 " + n + "\r\nEND:VEVENT\r\n";
    }
    writeBytes(m_file, head + events.join() + "END:VCALENDAR\r\n");
    const auto inOrder = [&](const QList<qsizetype> &gone) {
        const QByteArray written = testing::readAll(m_file);
        qsizetype at = 0;
        for (qsizetype i = 0; i < events.size(); ++i) {
            if (gone.contains(i))
                continue;
            const qsizetype found = written.indexOf(events[i], at);
            if (found < 0)
                return QStringLiteral("p%1 not where it was").arg(i);
            at = found + events[i].size();
        }
        return QString();
    };
    OwnDays days;
    QCOMPARE(days.load(m_file), QString());
    QCOMPARE(days.daysIn(2026, 2026).size(), 10000);
    QCOMPARE(days.daysIn(2027, 2027).size(), 5000);
    QVERIFY(days.add({2026, 5, 20}, QStringLiteral("母の誕生日"), true).ok());
    QCOMPARE(inOrder({}), QString());
    // A plain event edited, another removed, one of the others removed.
    QVERIFY(days.edit(QStringLiteral("p3"), QStringLiteral("祖父の誕生日"), true).ok());
    QVERIFY(days.remove(QStringLiteral("p7")).ok());
    QVERIFY(days.remove(QStringLiteral("p500")).ok());
    QCOMPARE(inOrder({3, 7, 500}), QString());
    const QByteArray written = testing::readAll(m_file);
    QVERIFY(!written.contains("UID:p7\r\n"));
    QVERIFY(!written.contains("UID:p500\r\n"));
    QVERIFY(written.contains("SUMMARY:祖父の誕生日\r\n"));
    OwnDays again;
    QCOMPARE(again.load(m_file), QString());
    QVERIFY(namesOn(again, {2030, 1, 4}).contains(QStringLiteral("祖父の誕生日")));
    QVERIFY(!namesOn(again, {2030, 1, 4}).contains(QStringLiteral("日 3")));
    QCOMPARE(namesOn(again, {2026, 5, 20}).last(), QStringLiteral("母の誕生日"));
    QCOMPARE(again.daysIn(2026, 2026).size(), 10000 - 2 + 1);
    QVERIFY(!namesOn(again, {2026, 1, 8}).contains(QStringLiteral("日 7")));
    // Undone, the removal puts the event back.
    QVERIFY(days.undo().ok());
    QCOMPARE(again.load(m_file), QString());
    QVERIFY(namesOn(again, {2026, 5, 16}).contains(QStringLiteral("日 500")));
}

// A file read in the background: its days are left out until the reading is
// taken, whatever needs them takes it first, and it is answered once.
void tst_OwnDays::backgroundLoad()
{
    QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//x//y//EN\r\n";
    int count = 0;
    for (; text.size() < OwnDays::BackgroundFrom; ++count)
        text += "BEGIN:VEVENT\r\nUID:day" + QByteArray::number(count)
                + "\r\nDTSTAMP:20260101T000000Z\r\nDTSTART;VALUE=DATE:20260401\r\nSUMMARY:日\r\nEND:VEVENT\r\n";
    text += "END:VCALENDAR\r\n";
    writeBytes(m_file, text);
    {
        std::atomic<int> told = 0;
        OwnDays days;
        days.loadInBackground(m_file, [&told] { ++told; });
        QVERIFY(days.isLoading());
        QVERIFY(days.isEmpty());
        QVERIFY(!days.hasDayOn({2026, 4, 1}));
        // A change waits for the reading and keeps every day of it.
        QVERIFY(days.add({2026, 5, 20}, QStringLiteral("母の誕生日"), true).ok());
        QCOMPARE(told.load(), 1);
        QVERIFY(!days.isLoading());
        QCOMPARE(days.takeLoaded(), std::optional<QString>(QString()));
        QCOMPARE(days.takeLoaded(), std::nullopt);
        QCOMPARE(days.daysIn(2026, 2026).size(), count + 1);
        OwnDays again;
        QCOMPARE(again.load(m_file), QString());
        QCOMPARE(again.daysIn(2026, 2026).size(), count + 1);
    }
    // Refused: said as load() says it, and the file left as it is.
    const QByteArray cut = text.left(text.size() - 40);
    writeBytes(m_file, cut);
    OwnDays refused;
    refused.loadInBackground(m_file, [] {});
    QVERIFY(refused.daysOn({2026, 4, 1}).isEmpty());
    QCOMPARE(refused.takeLoaded(), std::optional<QString>(QStringLiteral("iCalendar のファイルではありません")));
    QVERIFY(refused.loadFailed());
    QCOMPARE(testing::readAll(m_file), cut);
    // Mended by another program before the answer was given: the reload says
    // what is now, the refusal is past.
    OwnDays mended;
    std::promise<void> read;
    mended.loadInBackground(m_file, [&read] { read.set_value(); });
    read.get_future().wait();
    writeBytes(m_file, text);
    QVERIFY(mended.reload().changed);
    QCOMPARE(mended.takeLoaded(), std::nullopt);
    QVERIFY(!mended.loadFailed());
    QCOMPARE(mended.daysIn(2026, 2026).size(), count);
    // Gone before the reading is done: it is waited for, nothing is left running.
    OwnDays gone;
    gone.loadInBackground(m_file, [] {});
}

// Two windows and another program on one file: each change is made to the
// file as it is then, and nothing another wrote is lost.
void tst_OwnDays::changesMadeToTheFileAsItIs()
{
    QVERIFY(QFile::copy(TestData + QStringLiteral("/days-family.ics"), m_file));
    OwnDays first;
    OwnDays second;
    QCOMPARE(first.load(m_file), QString());
    QCOMPARE(second.load(m_file), QString());
    QVERIFY(first.add({2026, 7, 1}, QStringLiteral("一つ目の窓"), false).ok());
    QVERIFY(second.add({2026, 7, 2}, QStringLiteral("二つ目の窓"), false).ok());
    // Another program adds an event, as a script would.
    QByteArray bytes = testing::readAll(m_file);
    bytes.replace("END:VCALENDAR", "BEGIN:VEVENT\r\nUID:script@example.org\r\nDTSTAMP:20260101T000000Z\r\n"
                                   "DTSTART;VALUE=DATE:20260703\r\nSUMMARY:スクリプト\r\nEND:VEVENT\r\nEND:VCALENDAR");
    writeBytes(m_file, bytes);
    QVERIFY(first.add({2026, 7, 4}, QStringLiteral("また一つ目"), false).ok());
    QVERIFY(second.remove(QStringLiteral("dentist@example.org")).ok());

    OwnDays after;
    QCOMPARE(after.load(m_file), QString());
    QStringList names;
    for (const OwnDays::Day &day : after.daysIn(2026, 2026))
        names << day.name;
    QCOMPARE(names, (QStringList{QStringLiteral("母の誕生日"), QStringLiteral("一つ目の窓"), QStringLiteral("二つ目の窓"),
                                 QStringLiteral("スクリプト"), QStringLiteral("また一つ目")}));
    // The window that made the last change holds what it wrote; the other sees it once it looks.
    QCOMPARE(second.daysIn(2026, 2026).size(), 5);
    QVERIFY(first.reload().changed);
    QCOMPARE(first.daysIn(2026, 2026).size(), 5);
    QCOMPARE(first.reload().changed, false);
    QVERIFY(testing::readAll(m_file).contains("BEGIN:VTODO"));
}

void tst_OwnDays::sameEventChangedElsewhere()
{
    QVERIFY(QFile::copy(TestData + QStringLiteral("/days-family.ics"), m_file));
    const QString mother = QStringLiteral("mother@example.org");
    OwnDays here;
    OwnDays there;
    QCOMPARE(here.load(m_file), QString());
    QCOMPARE(there.load(m_file), QString());
    QVERIFY(there.edit(mother, QStringLiteral("母の誕生日 (あちら)"), true).notice.isEmpty());

    // An edit of what was changed since: both versions stay, and it says so.
    const OwnDays::Saved edited = here.edit(mother, QStringLiteral("母の誕生日 (こちら)"), true);
    QVERIFY(edited.ok());
    QVERIFY2(edited.notice.contains(QStringLiteral("両方を残しました")), qPrintable(edited.notice));
    QCOMPARE(namesOn(here, {2026, 5, 20}), (QStringList{QStringLiteral("母の誕生日 (あちら)"), QStringLiteral("母の誕生日 (こちら)")}));

    // A removal of what was changed since removes nothing.
    QVERIFY(there.edit(QStringLiteral("dentist@example.org"), QStringLiteral("歯医者 (移動)"), false).ok());
    const QByteArray before = testing::readAll(m_file);
    const OwnDays::Saved removed = here.remove(QStringLiteral("dentist@example.org"));
    QVERIFY(removed.ok());
    QVERIFY(!removed.notice.isEmpty());
    QCOMPARE(testing::readAll(m_file), before);
    QCOMPARE(namesOn(here, {2026, 6, 12}), QStringList{QStringLiteral("歯医者 (移動)")});

    // An edit of what was removed since brings the user's version back.
    QVERIFY(there.remove(QStringLiteral("dentist@example.org")).ok());
    const OwnDays::Saved again = here.edit(QStringLiteral("dentist@example.org"), QStringLiteral("歯医者 (こちら)"), false);
    QVERIFY(again.ok());
    QVERIFY2(again.notice.contains(QStringLiteral("削除されていた")), qPrintable(again.notice));
    QCOMPARE(namesOn(here, {2026, 6, 12}), QStringList{QStringLiteral("歯医者 (こちら)")});
}

// An edit tells other calendars it is the newer version.
void tst_OwnDays::editStampsTheEvent()
{
    QVERIFY(QFile::copy(TestData + QStringLiteral("/days-family.ics"), m_file));
    OwnDays days;
    QCOMPARE(days.load(m_file), QString());
    const QString mother = QStringLiteral("mother@example.org");
    const auto event = [this] {
        QByteArray text = testing::readAll(m_file);
        text = text.mid(text.indexOf("UID:mother@example.org"));
        return text.left(text.indexOf("END:VEVENT"));
    };
    QVERIFY(days.edit(mother, QStringLiteral("母の還暦"), true).ok());
    QVERIFY2(event().contains("SEQUENCE:1\r\n"), event().constData());
    QVERIFY(!event().contains("DTSTAMP:20250101T000000Z"));
    const QRegularExpression utcTime(QStringLiteral("(DTSTAMP|LAST-MODIFIED):(\\d{8}T\\d{6}Z)\r\n"));
    QStringList stamps;
    for (const QRegularExpressionMatch &m : utcTime.globalMatch(QString::fromUtf8(event())))
        stamps << m.captured(2);
    QCOMPARE(stamps.size(), 2);
    QCOMPARE(stamps.first(), stamps.last());
    QVERIFY(stamps.first() >= QDateTime::currentDateTimeUtc().addSecs(-60).toString(QStringLiteral("yyyyMMddThhmmssZ")));
    QVERIFY(days.edit(mother, QStringLiteral("母の誕生日"), false).ok());
    QVERIFY(event().contains("SEQUENCE:2\r\n"));
    QCOMPARE(event().count("LAST-MODIFIED"), 1);
}

// A refused file is moved aside to a name of its own each time: no backup
// replaces another.
void tst_OwnDays::backupsAreNeverReplaced()
{
    const QByteArray firstDamaged = testing::readAll(TestData + QStringLiteral("/days-truncated.ics"));
    // Nested too deep: a file with a bad date is read, the date skipped.
    const QByteArray secondDamaged =
        "BEGIN:VCALENDAR\r\n" + QByteArray("BEGIN:VEVENT\r\n").repeated(9) + "END:VCALENDAR\r\n";
    const QByteArray thirdDamaged = "not a calendar";
    for (const QByteArray &damaged : {firstDamaged, secondDamaged, thirdDamaged}) {
        writeBytes(m_file, damaged);
        OwnDays days;
        QVERIFY(!days.load(m_file).isEmpty());
        QVERIFY(days.add({2026, 5, 20}, QStringLiteral("母の誕生日"), true).ok());
    }
    QCOMPARE(testing::readAll(m_file + QStringLiteral(".damaged")), firstDamaged);
    QCOMPARE(testing::readAll(m_file + QStringLiteral(".damaged.1")), secondDamaged);
    QCOMPARE(testing::readAll(m_file + QStringLiteral(".damaged.2")), thirdDamaged);
    // A file refused at load but mended by another since is changed, not moved.
    writeBytes(m_file, "broken");
    OwnDays days;
    QVERIFY(!days.load(m_file).isEmpty());
    QVERIFY(QFile::remove(m_file));
    QVERIFY(QFile::copy(TestData + QStringLiteral("/days-family.ics"), m_file));
    QVERIFY(days.add({2026, 8, 1}, QStringLiteral("引っ越し"), false).ok());
    QVERIFY(!QFile::exists(m_file + QStringLiteral(".damaged.3")));
    QCOMPARE(componentsKept(TestData + QStringLiteral("/days-family.ics"), m_file), QString());
}

// What a save cut short before its rename left is removed at the next load,
// unless a window is saving at that moment.
void tst_OwnDays::leftoversOfAnInterruptedSave()
{
    QVERIFY(QFile::copy(TestData + QStringLiteral("/days-family.ics"), m_file));
    const QFileInfo info(m_file);
    const QString left = info.dir().filePath(QStringLiteral(".%1.1a2b3c4d~").arg(info.fileName()));
    const QString other = info.dir().filePath(QStringLiteral(".other.ics.1a2b3c4d~"));
    writeBytes(left, "BEGIN:VCALENDAR\r\n");
    writeBytes(other, "x");
    {
        QLockFile saving(m_file + QStringLiteral(".lock"));
        QVERIFY(saving.tryLock(0));
        OwnDays days;
        QCOMPARE(days.load(m_file), QString());
        QVERIFY(QFile::exists(left));
    }
    OwnDays days;
    QCOMPARE(days.load(m_file), QString());
    QVERIFY(!QFile::exists(left));
    QVERIFY(QFile::exists(other));
    QVERIFY(!QFile::exists(m_file + QStringLiteral(".lock")));
}

// Undo puts the events back as they were before the last change, made to the
// file as it is then; what another changed since stays.
void tst_OwnDays::undo()
{
    QVERIFY(QFile::copy(TestData + QStringLiteral("/days-family.ics"), m_file));
    OwnDays days;
    QCOMPARE(days.load(m_file), QString());
    QVERIFY(!days.canUndo());
    QVERIFY(days.add({2026, 7, 1}, QStringLiteral("追加"), false).ok());
    QVERIFY(days.edit(QStringLiteral("mother@example.org"), QStringLiteral("母の還暦"), false).ok());
    QVERIFY(days.remove(QStringLiteral("dentist@example.org")).ok());
    const OwnDays::Imported imported = days.import(TestData + QStringLiteral("/import-company.ics"));
    QCOMPARE(imported.added, 4);

    QVERIFY(days.undo().ok());
    QVERIFY(!days.hasDayOn({2030, 4, 1}));
    QVERIFY(days.undo().ok());
    QCOMPARE(namesOn(days, {2026, 6, 12}), QStringList{QStringLiteral("歯医者")});
    QVERIFY(days.undo().ok());
    QCOMPARE(namesOn(days, {2026, 5, 20}), QStringList{QStringLiteral("母の誕生日")});
    QVERIFY(days.daysOn({2027, 5, 20}).first().yearly);
    // Put back as a newer version, so that other calendars take it.
    QVERIFY(testing::readAll(m_file).contains("SEQUENCE:2"));
    QVERIFY(days.undo().ok());
    QVERIFY(!days.hasDayOn({2026, 7, 1}));
    QVERIFY(!days.canUndo());
    OwnDays again;
    QCOMPARE(again.load(m_file), QString());
    QCOMPARE(again.daysIn(2026, 2026).size(), 2);

    // Another program changed the day since: undo leaves it and says so.
    QVERIFY(days.add({2026, 7, 1}, QStringLiteral("追加"), false).ok());
    const QString uid = days.daysOn({2026, 7, 1}).first().uid;
    QVERIFY(again.reload().changed);
    QVERIFY(again.edit(uid, QStringLiteral("あちらで変えた"), false).ok());
    const OwnDays::Saved undone = days.undo();
    QVERIFY(undone.ok());
    QVERIFY2(undone.notice.contains(QStringLiteral("1 件")), qPrintable(undone.notice));
    QCOMPARE(namesOn(days, {2026, 7, 1}), QStringList{QStringLiteral("あちらで変えた")});
}

// An import says what it added and what was there already.
void tst_OwnDays::importCounts()
{
    QVERIFY(QFile::copy(TestData + QStringLiteral("/days-family.ics"), m_file));
    OwnDays days;
    QCOMPARE(days.load(m_file), QString());
    const OwnDays::Imported first = days.import(TestData + QStringLiteral("/import-company.ics"));
    QCOMPARE(first.added, 4);
    QCOMPARE(first.already, 0);
    const OwnDays::Imported second = days.import(TestData + QStringLiteral("/import-company.ics"));
    QCOMPARE(second.added, 0);
    QCOMPARE(second.already, 4);
    const OwnDays::Imported own = days.import(TestData + QStringLiteral("/days-family.ics"));
    QCOMPARE(own.added, 0);
    QCOMPARE(own.already, 2);
}

// Looking at the file again tells of a change once: a file refused as before
// is not said again, one mended or removed is.
void tst_OwnDays::reloadSaysEachStateOnce()
{
    writeBytes(m_file, "not a calendar");
    OwnDays days;
    QVERIFY(!days.load(m_file).isEmpty());
    QCOMPARE(days.reload().changed, false);
    QVERIFY(QFile::resize(m_file, OwnDays::MaxFileSize + 1));
    const OwnDays::Reloaded huge = days.reload();
    QVERIFY(huge.changed);
    QCOMPARE(huge.failure, QStringLiteral("大きすぎます"));
    QCOMPARE(days.reload().changed, false);
    QVERIFY(QFile::remove(m_file));
    QVERIFY(QFile::copy(TestData + QStringLiteral("/days-family.ics"), m_file));
    const OwnDays::Reloaded mended = days.reload();
    QVERIFY(mended.changed);
    QCOMPARE(mended.failure, QString());
    QCOMPARE(namesOn(days, {2026, 5, 20}), QStringList{QStringLiteral("母の誕生日")});
    QVERIFY(QFile::remove(m_file));
    QVERIFY(days.reload().changed);
    QVERIFY(days.isEmpty());
    QCOMPARE(days.reload().changed, false);
}

// What Tenro cannot read is skipped with one notice naming its line, the rest
// shown, and the line written back as it was at the next change.
void tst_OwnDays::unreadableLinesSkippedAndKept_data()
{
    QTest::addColumn<QByteArray>("event"); // the lines of one event, after UID and DTSTAMP
    QTest::addColumn<QByteArray>("kept"); // the line left unread
    QTest::addColumn<QStringList>("expected"); // 2026's days of the event
    QTest::newRow("empty LOCATION") << QByteArray("DTSTART;VALUE=DATE:20260501\r\nLOCATION:\r\nSUMMARY:会議")
                                    << QByteArray("LOCATION:") << QStringList{"05-01"};
    QTest::newRow("INTERVAL=0") << QByteArray("DTSTART;VALUE=DATE:20260502\r\nRRULE:FREQ=DAILY;INTERVAL=0\r\nSUMMARY:x")
                                << QByteArray("RRULE:FREQ=DAILY;INTERVAL=0") << QStringList{"05-02"};
    QTest::newRow("BYWEEKNO=0") << QByteArray("DTSTART;VALUE=DATE:20260503\r\nRRULE:FREQ=YEARLY;BYWEEKNO=0\r\nSUMMARY:x")
                                << QByteArray("RRULE:FREQ=YEARLY;BYWEEKNO=0") << QStringList{"05-03"};
    QTest::newRow("BYYEARDAY=367")
        << QByteArray("DTSTART;VALUE=DATE:20260504\r\nRRULE:FREQ=YEARLY;BYYEARDAY=367\r\nSUMMARY:x")
        << QByteArray("RRULE:FREQ=YEARLY;BYYEARDAY=367") << QStringList{"05-04"};
    QTest::newRow("year 10000")
        << QByteArray("DTSTART;VALUE=DATE:20260505\r\nRRULE:FREQ=MONTHLY;UNTIL=100001231\r\nSUMMARY:x")
        << QByteArray("RRULE:FREQ=MONTHLY;UNTIL=100001231") << QStringList{"05-05"};
    // Never moved to 2 March.
    QTest::newRow("30 February") << QByteArray("DTSTART:20260230T100000Z\r\nSUMMARY:x")
                                 << QByteArray("DTSTART:20260230T100000Z") << QStringList{};
    QTest::newRow("a date of letters") << QByteArray("DTSTART;VALUE=DATE:2026XX20\r\nSUMMARY:日付が壊れている")
                                       << QByteArray("DTSTART;VALUE=DATE:2026XX20") << QStringList{};
    // Written back by libical as DTSTAMP;VALUE=DATE, which no reader takes.
    QTest::newRow("DTSTAMP as a date") << QByteArray("DTSTART;VALUE=DATE:20260506\r\nDTSTAMP:20260101\r\nSUMMARY:x")
                                       << QByteArray("DTSTAMP:20260101") << QStringList{"05-06"};
    // libical reads a backspace or form feed in a text and writes it back as nothing.
    QTest::newRow("a name with a backspace") << QByteArray("DTSTART;VALUE=DATE:20260517\r\nSUMMARY:a\bb")
                                             << QByteArray("SUMMARY:a\bb") << QStringList{"05-17"};
    // libical takes TZID=Asia/Tokyo:…;VALUE=DATE for the parameters, where
    // readers end them at the first colon.
    QTest::newRow("a colon in a parameter not quoted")
        << QByteArray("DTSTART;VALUE=DATE:20260518\r\nRDATE;TZID=Asia/Tokyo:20260610T100000,20260611TX;VALUE=DATE:20260527\r\n"
                      "SUMMARY:x")
        << QByteArray("RDATE;TZID=Asia/Tokyo:20260610T100000,20260611TX;VALUE=DATE:20260527") << QStringList{"05-18"};
    QTest::newRow("empty SUMMARY") << QByteArray("DTSTART;VALUE=DATE:20260507\r\nSUMMARY:")
                                   << QByteArray("SUMMARY:") << QStringList{"05-07"};
    QTest::newRow("no property at all") << QByteArray("DTSTART;VALUE=DATE:20260508\r\nここに何か\r\nSUMMARY:x")
                                        << QByteArray("ここに何か") << QStringList{"05-08"};
    QTest::newRow("folded") << QByteArray("DTSTART;VALUE=DATE:20260509\r\nRRULE:FREQ=DAILY;\r\n INTERVAL=0\r\nSUMMARY:x")
                            << QByteArray("RRULE:FREQ=DAILY;\r\n INTERVAL=0") << QStringList{"05-09"};
    // An END libical would take as the end of the event, or of the calendar.
    QTest::newRow("END closing nothing, in an event")
        << QByteArray("DTSTART;VALUE=DATE:20260510\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\nSUMMARY:x")
        << QByteArray("END:VALARM") << QStringList{"05-10"};
    QTest::newRow("END closing nothing, in the calendar")
        << QByteArray("DTSTART;VALUE=DATE:20260511\r\nSUMMARY:x\r\nEND:VEVENT\r\nEND:VTODO\r\n"
                      "BEGIN:VJOURNAL\r\nUID:note\r\nSUMMARY:note")
        << QByteArray("END:VTODO") << QStringList{"05-11"};
    // A list of dates, one of them impossible: the line is left unread whole.
    QTest::newRow("one date of a list impossible")
        << QByteArray("DTSTART;VALUE=DATE:20260514\r\nRDATE;VALUE=DATE:20260515,20261340\r\nSUMMARY:x")
        << QByteArray("RDATE;VALUE=DATE:20260515,20261340") << QStringList{"05-14"};
    // libical writes an offset past a day back as another (+2300).
    QTest::newRow("a zone's offset of 90 hours")
        << QByteArray("DTSTART;TZID=Far/Off:20260615T120000\r\nSUMMARY:x\r\nEND:VEVENT\r\n"
                      "BEGIN:VTIMEZONE\r\nTZID:Far/Off\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
                      "TZOFFSETFROM:+0900\r\nTZOFFSETTO:+9000\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n"
                      "BEGIN:VEVENT\r\nUID:other\r\nDTSTART;VALUE=DATE:20200101\r\nSUMMARY:other")
        << QByteArray("TZOFFSETTO:+9000") << QStringList{"06-15"};
    // libical takes a line for a BEGIN or END by its name alone.
    QTest::newRow("END with a parameter")
        << QByteArray("DTSTART;VALUE=DATE:20260512\r\nEND;VALARM\r\nSUMMARY:x") << QByteArray("END;VALARM")
        << QStringList{"05-12"};
    QTest::newRow("END with a parameter, folded")
        << QByteArray("DTSTART;VALUE=DATE:20260516\r\nEN\r\n D;VALARM\r\nSUMMARY:x") << QByteArray("EN\r\n D;VALARM")
        << QStringList{"05-16"};
    QTest::newRow("END with a tab before its colon")
        << QByteArray("DTSTART;VALUE=DATE:20260519\r\nEND\t:VALARM\r\nSUMMARY:x") << QByteArray("END\t:VALARM")
        << QStringList{"05-19"};
    QTest::newRow("BEGIN without a name")
        << QByteArray("DTSTART;VALUE=DATE:20260513\r\nBEGIN:\r\nSUMMARY:x") << QByteArray("BEGIN:")
        << QStringList{"05-13"};
    // A time zone that changes every minute: the rule is left unread.
    QTest::newRow("minutely time zone")
        << QByteArray("DTSTART;TZID=Every/Minute:20260615T120000\r\nSUMMARY:x\r\nEND:VEVENT\r\n"
                      "BEGIN:VTIMEZONE\r\nTZID:Every/Minute\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
                      "RRULE:FREQ=MINUTELY\r\nTZOFFSETFROM:+0900\r\nTZOFFSETTO:+0900\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n"
                      "BEGIN:VEVENT\r\nUID:other\r\nDTSTART;VALUE=DATE:20200101\r\nSUMMARY:other")
        << QByteArray("RRULE:FREQ=MINUTELY") << QStringList{"06-15"};
}

void tst_OwnDays::unreadableLinesSkippedAndKept()
{
    QFETCH(QByteArray, event);
    QFETCH(QByteArray, kept);
    QFETCH(QStringList, expected);
    const QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//x//y//EN\r\n"
                            "BEGIN:VEVENT\r\nUID:good\r\nDTSTAMP:20260101T000000Z\r\nDTSTART;VALUE=DATE:20260401\r\n"
                            "SUMMARY:読める日\r\nEND:VEVENT\r\n"
                            "BEGIN:VEVENT\r\nUID:odd\r\nDTSTAMP:20260101T000000Z\r\n"
                            + event + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    writeBytes(m_file, text);
    const int line = int(text.left(text.indexOf("\r\n" + kept + "\r\n") + 2).count('\n')) + 1;
    OwnDays days;
    QCOMPARE(days.load(m_file), QString());
    QVERIFY(!days.loadFailed());
    QVERIFY2(days.notice().contains(QStringLiteral("%1 行目").arg(line)), qPrintable(days.notice()));
    QCOMPARE(namesOn(days, {2026, 4, 1}), QStringList{QStringLiteral("読める日")});
    QStringList shown;
    for (const OwnDays::Day &day : days.daysIn(2026, 2026))
        if (day.uid == u"odd")
            shown << day.date.toString(u"MM-dd");
    QCOMPARE(shown, expected);
    QVERIFY(!days.hasDayOn({2026, 3, 2}));
    // Written back at the next change as it was, and read again the same.
    QVERIFY(days.add({2026, 8, 1}, QStringLiteral("引っ越し"), false).ok());
    const QByteArray written = testing::readAll(m_file);
    QVERIFY2(written.contains("\r\n" + kept + "\r\n"), written.constData());
    QVERIFY(!written.contains("X-TENRO-KEPT"));
    QVERIFY(!written.contains("X-LIC-ERROR"));
    QVERIFY(!written.contains("DTSTAMP;VALUE=DATE"));
    OwnDays again;
    QCOMPARE(again.load(m_file), QString());
    QCOMPARE(again.daysIn(2026, 2026).size(), expected.size() + 2);
}

// libical recurses into nested components: a file nested deeper than any
// calendar needs is refused before it does, and the next change keeps it
// aside instead of crashing.
void tst_OwnDays::deepNestingRefused()
{
    const QByteArray nested = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//x//y//EN\r\n"
                              + QByteArray("BEGIN:VEVENT\r\n").repeated(100000) + "END:VCALENDAR\r\n";
    writeBytes(m_file, nested);
    OwnDays days;
    QCOMPARE(days.load(m_file), QStringLiteral("入れ子が深すぎます (11 行目)"));
    QVERIFY(days.add({2026, 5, 20}, QStringLiteral("母の誕生日"), true).ok());
    QCOMPARE(testing::readAll(m_file + QStringLiteral(".damaged")), nested);
    OwnDays again;
    QCOMPARE(again.load(m_file), QString());
    QCOMPARE(namesOn(again, {2026, 5, 20}), QStringList{QStringLiteral("母の誕生日")});
}

// Spans in Japan's time, several versions of one event, moved and cancelled
// occurrences, RDATE and EXDATE in their own zones.
void tst_OwnDays::spansVersionsAndMoves()
{
    writeBytes(m_file,
               "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//x//y//EN\r\n"
               "BEGIN:VEVENT\r\nUID:closure\r\nDTSTART;VALUE=DATE:20260810\r\nDTEND;VALUE=DATE:20260813\r\n"
               "SUMMARY:夏季休業\r\nEND:VEVENT\r\n"
               // 21:00 to 24:00 in Tokyo: the next day is not reached.
               "BEGIN:VEVENT\r\nUID:evening\r\nDTSTART:20260901T120000Z\r\nDTEND:20260901T150000Z\r\n"
               "SUMMARY:夜\r\nEND:VEVENT\r\n"
               "BEGIN:VEVENT\r\nUID:night\r\nDTSTART:20260902T120000Z\r\nDTEND:20260902T150001Z\r\n"
               "SUMMARY:夜更かし\r\nEND:VEVENT\r\n"
               "BEGIN:VEVENT\r\nUID:v\r\nSEQUENCE:3\r\nDTSTART;VALUE=DATE:20261001\r\nSUMMARY:新\r\nEND:VEVENT\r\n"
               "BEGIN:VEVENT\r\nUID:v\r\nSEQUENCE:1\r\nDTSTART;VALUE=DATE:20261002\r\nSUMMARY:旧\r\nEND:VEVENT\r\n"
               "BEGIN:VEVENT\r\nUID:w\r\nDTSTART;TZID=America/New_York:20260105T200000\r\n"
               "RRULE:FREQ=WEEKLY;COUNT=4\r\nEXDATE;TZID=America/New_York:20260112T200000\r\n"
               "RDATE;TZID=America/New_York:20260301T090000\r\nSUMMARY:週\r\nEND:VEVENT\r\n"
               "BEGIN:VEVENT\r\nUID:w\r\nRECURRENCE-ID:20260120T010000Z\r\nDTSTART;VALUE=DATE:20260125\r\n"
               "SUMMARY:移動\r\nEND:VEVENT\r\n"
               "BEGIN:VEVENT\r\nUID:w\r\nRECURRENCE-ID;TZID=America/New_York:20260126T200000\r\nSTATUS:CANCELLED\r\n"
               "DTSTART;TZID=America/New_York:20260126T200000\r\nSUMMARY:週\r\nEND:VEVENT\r\n"
               "END:VCALENDAR\r\n");
    OwnDays days;
    QCOMPARE(days.load(m_file), QString());
    QStringList shown;
    for (const OwnDays::Day &day : days.daysIn(2026, 2026))
        shown << day.date.toString(u"MM-dd ") + day.name;
    QCOMPARE(shown, (QStringList{QStringLiteral("01-06 週"), QStringLiteral("01-25 移動"),
                                 QStringLiteral("03-01 週"), QStringLiteral("08-10 夏季休業"),
                                 QStringLiteral("08-11 夏季休業"), QStringLiteral("08-12 夏季休業"),
                                 QStringLiteral("09-01 夜"), QStringLiteral("09-02 夜更かし"),
                                 QStringLiteral("09-03 夜更かし"), QStringLiteral("10-01 新")}));
}

// Rules far from their start and rules of minutes or seconds give the right
// days of any year, worked out here by date arithmetic of our own.
void tst_OwnDays::farYearsAndFineRules_data()
{
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("step"); // days between occurrences; 0: every day from first
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last"); // the last occurrence
    QTest::newRow("daily COUNT from 1900") << QByteArray("DTSTART;VALUE=DATE:19000101\r\nRRULE:FREQ=DAILY;INTERVAL=3;COUNT=20000")
                                           << 2026 << 3 << QDate(1900, 1, 1) << QDate(1900, 1, 1).addDays(3 * 19999);
    QTest::newRow("daily COUNT ends") << QByteArray("DTSTART;VALUE=DATE:19000101\r\nRRULE:FREQ=DAILY;INTERVAL=3;COUNT=20000")
                                      << 2064 << 3 << QDate(1900, 1, 1) << QDate(1900, 1, 1).addDays(3 * 19999);
    QTest::newRow("huge interval from year 1")
        << QByteArray("DTSTART;VALUE=DATE:00010101\r\nRRULE:FREQ=DAILY;INTERVAL=30000")
        << QDate(1, 1, 1).addDays(qint64(30000) * 24).year() << 30000 << QDate(1, 1, 1) << QDate(9998, 12, 31);
    QTest::newRow("weekly COUNT in 9998")
        << QByteArray("DTSTART;VALUE=DATE:00010101\r\nRRULE:FREQ=WEEKLY;INTERVAL=5;COUNT=2000000") << 9998 << 35
        << QDate(1, 1, 1) << QDate(1, 1, 1).addDays(qint64(35) * 1999999);
    QTest::newRow("minutely from 2020") << QByteArray("DTSTART:20200101T000000Z\r\nRRULE:FREQ=MINUTELY") << 2026 << 0
                                        << QDate(2020, 1, 1) << QDate(9998, 12, 31);
    QTest::newRow("every 7 seconds, ending")
        << QByteArray("DTSTART:20260101T000000\r\nRRULE:FREQ=SECONDLY;INTERVAL=7;UNTIL=20260301T000000") << 2026 << 0
        << QDate(2026, 1, 1) << QDate(2026, 2, 28);
    QTest::newRow("minutely at 3 o'clock")
        << QByteArray("DTSTART:20200101T030000\r\nRRULE:FREQ=MINUTELY;INTERVAL=7;BYHOUR=3;BYMINUTE=0,1,2,3,4,5,6") << 2026
        << 0 << QDate(2020, 1, 1) << QDate(9998, 12, 31);
}

void tst_OwnDays::farYearsAndFineRules()
{
    QFETCH(QByteArray, lines);
    QFETCH(int, year);
    QFETCH(int, step);
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    writeBytes(m_file, "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//x//y//EN\r\nBEGIN:VEVENT\r\nUID:r\r\n" + lines
                           + "\r\nSUMMARY:r\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    OwnDays days;
    QCOMPARE(days.load(m_file), QString());
    QList<QDate> expected;
    for (QDate date(year, 1, 1); date.year() == year; date = date.addDays(1))
        if (date >= first && date <= last && (step == 0 || first.daysTo(date) % step == 0))
            expected << date;
    QList<QDate> shown;
    for (const OwnDays::Day &day : days.daysIn(year, year))
        shown << day.date;
    QCOMPARE(shown, expected);
    QCOMPARE(days.notice(), QString());
}

// The lines left unread, inside an event changed or not, and the text after
// END:VCALENDAR stay as they were through every kind of change, each made to
// the file as it is on disk.
void tst_OwnDays::everyChangeKeepsWhatIsUnread()
{
    const QByteArray odd = "RRULE:FREQ=DAILY;INTERVAL=0";
    const QByteArray after = "\r\n-- exported by a script --\r\n";
    const QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//x//y//EN\r\n"
                            "BEGIN:VEVENT\r\nUID:odd\r\nDTSTAMP:20260101T000000Z\r\nDTSTART;VALUE=DATE:20260401\r\n"
                            + odd + "\r\nLOCATION:\r\nSUMMARY:読めない行のある日\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n" + after;
    writeBytes(m_file, text);
    OwnDays days;
    QCOMPARE(days.load(m_file), QString());
    const auto keeps = [this, &odd, &after](const char *step) {
        const QByteArray written = testing::readAll(m_file);
        const bool kept = written.contains("\r\n" + odd + "\r\nLOCATION:\r\n") && written.endsWith("END:VCALENDAR\r\n" + after)
                          && !written.contains("X-TENRO-KEPT");
        if (!kept)
            qWarning("%s:\n%s", step, written.constData());
        return kept;
    };
    QVERIFY(days.add({2026, 7, 1}, QStringLiteral("追加"), false).ok());
    QVERIFY(keeps("add"));
    QVERIFY(days.edit(QStringLiteral("odd"), QStringLiteral("名前を変えた日"), true).ok());
    QVERIFY(keeps("edit"));
    QVERIFY(days.daysOn({2027, 4, 1}).first().yearly);
    const OwnDays::Imported imported = days.import(TestData + QStringLiteral("/import-company.ics"));
    QCOMPARE(imported.added, 4);
    QVERIFY(keeps("import"));
    QVERIFY(days.undo().ok()); // the import
    QVERIFY(days.undo().ok()); // the edit: the event put back as it was
    QVERIFY(keeps("undo"));
    QCOMPARE(namesOn(days, {2026, 4, 1}), QStringList{QStringLiteral("読めない行のある日")});
    QVERIFY(days.remove(days.daysOn({2026, 7, 1}).first().uid).ok());
    QVERIFY(keeps("remove"));
    OwnDays again;
    QCOMPARE(again.load(m_file), QString());
    QVERIFY2(again.notice().contains(QStringLiteral("END:VCALENDAR の後ろ")), qPrintable(again.notice()));
    QCOMPARE(again.daysIn(2026, 2026).size(), 1);
}

// What a file left unread is said when it is first read, and again only where
// another window or program left other lines unread: a window's own change,
// which keeps the lines, is not said anew in the others.
void tst_OwnDays::reloadSaysWhatIsUnreadOnce()
{
    QVERIFY(QFile::copy(TestData + QStringLiteral("/days-family.ics"), m_file));
    OwnDays days;
    OwnDays other;
    QCOMPARE(days.load(m_file), QString());
    QCOMPARE(other.load(m_file), QString());
    QCOMPARE(days.notice(), QString());
    QByteArray bytes = testing::readAll(m_file);
    bytes.replace("END:VCALENDAR", "BEGIN:VEVENT\r\nUID:script@example.org\r\nDTSTAMP:20260101T000000Z\r\n"
                                   "DTSTART;VALUE=DATE:20260703\r\nLOCATION:\r\nSUMMARY:スクリプト\r\nEND:VEVENT\r\nEND:VCALENDAR");
    writeBytes(m_file, bytes);
    const OwnDays::Reloaded reloaded = days.reload();
    QVERIFY(reloaded.changed);
    QCOMPARE(reloaded.failure, QString());
    QVERIFY2(reloaded.notice.contains(QStringLiteral("LOCATION:")), qPrintable(reloaded.notice));
    QCOMPARE(reloaded.notice, days.notice());
    QCOMPARE(namesOn(days, {2026, 7, 3}), QStringList{QStringLiteral("スクリプト")});
    QVERIFY(other.reload().changed);
    QVERIFY(other.add({2026, 7, 4}, QStringLiteral("別の窓"), false).ok());
    const OwnDays::Reloaded again = days.reload();
    QVERIFY(again.changed);
    QCOMPARE(again.notice, QString());
    QCOMPARE(namesOn(days, {2026, 7, 4}), QStringList{QStringLiteral("別の窓")});
    // Mended by another program: nothing to say, and nothing held over.
    QVERIFY(QFile::remove(m_file));
    QVERIFY(QFile::copy(TestData + QStringLiteral("/days-family.ics"), m_file));
    QCOMPARE(days.reload().notice, QString());
    QCOMPARE(days.notice(), QString());
}

QTEST_GUILESS_MAIN(tst_OwnDays)
#include "tst_owndays.moc"

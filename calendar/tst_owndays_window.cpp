// Own days in the window: their marks on the grids (and none where there are
// no own days), their names after the holiday, the menu's commands and the
// dialog's answers, imports, and the one message for a file that cannot be read.
#include "CALMain.h"
#include "DayColours.h"
#include "Holidays.h"
#include "OwnDayDialog.h"
#include "OwnDaysMenu.h"
#include "SafeFile.h"
#include "TCalendar.h"

#include "ApplicationTestMain.h"
#include "FailingWrites.h"
#include "GridPixels.h"
#include "ModalBoxWatcher.h"
#include "MouseDriver.h"
#include "TenroFixture.h"

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <ctime>

using platform::TCalendar;
using testing::ModalBoxWatcher;

namespace {

using testing::cellOfDay;
using testing::hasColour;

// TESTDATA is a path the build passes in as a string literal, so the files read below are found
// whatever directory the test is run from.
const QString TestData = QStringLiteral(TESTDATA);

// Asked for anew at each call: a constant here would be worked out before initTestCase() switches
// the standard paths to test mode.
QString daysFile()
{
    return OwnDays::defaultFileName();
}

// A missing file and an empty one both give an empty array, so a test that must tell them apart
// asks QFile::exists() as well, as failedWriteSaysSo() does.
QByteArray bytesOf(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes the file in place and closes it on return, so a window started afterwards finds all the
// bytes. A check that fails in here marks the test as failed but returns only from this helper,
// not from the test that called it.
void writeDays(const QByteArray &bytes)
{
    // Opening a file for writing does not create its directory, and on a fresh test profile there
    // may be none yet.
    QDir().mkpath(QFileInfo(daysFile()).path());
    QFile file(daysFile());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray calendarOf(const QByteArray &events)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//x//y//EN\r\n" + events + "END:VCALENDAR\r\n";
}

// A day without a rule takes five lines, a yearly one six, its RRULE coming after the SUMMARY. The
// first operand has to be a QByteArray, since two plain string literals cannot be joined with +.
QByteArray allDay(const char *uid, const char *date, const char *name, bool yearly)
{
    return QByteArray("BEGIN:VEVENT\r\nUID:") + uid + "\r\nDTSTART;VALUE=DATE:" + date + "\r\nSUMMARY:" + name
           + (yearly ? "\r\nRRULE:FREQ=YEARLY" : "") + "\r\nEND:VEVENT\r\n";
}

// The widget is drawn into a picture of its own, so a message box lying over the window does not
// show in it. One fixed format lets two shots be compared pixel by pixel.
QImage shot(QWidget *widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The twelve grids, without the year box, whose look follows the focus a message takes.
QList<QImage> gridShots()
{
    QList<QImage> shots;
    for (int month = 1; month <= 12; ++month)
        shots << shot(Form1->calendar(month));
    return shots;
}

// Reads a day's text the way a screen reader gets it: the cell is found by its accessible name,
// the day's number, in the year the window shows at that moment. A day that is not found gives
// "(no cell)", which no expected text matches, so the failure says what went wrong.
QString description(int month, int day)
{
    QAccessibleTableInterface *table = QAccessible::queryAccessibleInterface(Form1->calendar(month))->tableInterface();
    for (int r = 0; r < TCalendar::RowCount - 1; ++r)
        for (int c = 0; c < TCalendar::ColCount; ++c)
            if (table->cellAt(r, c)->text(QAccessible::Name) == QString::number(day))
                return table->cellAt(r, c)->text(QAccessible::Description);
    return QStringLiteral("(no cell)");
}

} // namespace

// Most tests write days.ics, open the window with start() and then look at it from outside: the
// mark's colour in pictures of the grids, the text from description(), the messages m_boxes has
// gathered and the bytes left in the file. Where the look without own days matters, the window is
// opened once before the file is written and again after it. Questions the window would put to the
// user are answered by functions set on Form1 or its ownDays(), which needs an open window, so
// they are set after start().
class tst_OwnDaysWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void withoutOwnDaysAsEver_data();
    void withoutOwnDaysAsEver();
    void marksAndNames_data();
    void marksAndNames();
    void addEditRemove();
    void severalDaysOnOneDate();
    void dialog();
    void import();
    void importUnreadable();
    void badFileAtStart_data();
    void badFileAtStart();
    void skippedLinesSaidAtStart();
    void largeFileShownOnceRead();
    void failedWriteSaysSo();
    void savedPageNamesThem();
    void showsWhatOthersWrite();
    void skippedLinesSaidOnReload();
    void removingRepeatingDayAsks();
    void undoKey();
    void importTellsCounts();

private:
    void start();
    // Right-clicks the day of the month's grid; the menu is left open.
    void openMenuOn(int month, int day);
    void answerDay(const QString &name, bool yearly);

    // Opened by start() and closed by cleanup(), also when a test has returned early on a failed
    // check.
    testing::TenroFixture m_window;
    // Counts the message boxes and keeps their text. Tests that expect no message compare the
    // count with 0, so it has to be cleared between tests.
    ModalBoxWatcher m_boxes;
    // Title and date of each question that the function set by answerDay() has been asked, in
    // order.
    QList<std::pair<QString, QDate>> m_asked;
};

void tst_OwnDaysWindow::initTestCase()
{
    // Comes before any path is asked for, because init() deletes the days file and the settings
    // file before each test.
    QStandardPaths::setTestModeEnabled(true);
    // The year box's cursor stays put, so that two pictures of the window compare.
    QApplication::setCursorFlashTime(0);
    // One fixed zone, so that days do not depend on where the machine stands. tzset() makes the C
    // library take up the changed variable.
    qputenv("TZ", "Asia/Tokyo");
    tzset();
}

// Runs before each data row too, so nothing one row wrote reaches the next: no days, no saved
// colour setting, no counted message. Removing a file that is not there merely returns false.
void tst_OwnDaysWindow::init()
{
    QFile::remove(daysFile());
    QFile::remove(daysFile() + QStringLiteral(".damaged"));
    QFile::remove(TForm1::settings().fileName());
    m_boxes.clear();
    m_asked.clear();
}

// Also runs after a failed check, when a menu may still be open. Form1 is tested first because
// dialog() never opens the window.
void tst_OwnDaysWindow::cleanup()
{
    if (QMenu *menu = Form1 ? testing::TenroFixture::contextMenu() : nullptr)
        menu->close();
    m_window.close();
}

// The window opens on 15 June 2026, so that is the selected day and 令和8年 the year in the expected
// texts. A test may call this again to have days.ics read as at a new start.
void tst_OwnDaysWindow::start()
{
    // A message about days.ics takes the focus: the window is shown under it, not active.
    QVERIFY(m_window.open({QDate(2026, 6, 15), 0, false}));
}

// Presses and releases at the centre of the day's cell, then waits for the menu to show. The edit
// and remove entries belong to the day last clicked, so tests open the menu again after a change
// before they use them.
void tst_OwnDaysWindow::openMenuOn(int month, int day)
{
    TCalendar *grid = Form1->calendar(month);
    // The mouse driver is given Form1, so the point inside the grid has to be turned into the
    // window's coordinates.
    const QPoint at = grid->mapTo(Form1, cellOfDay(grid, day).center());
    testing::MouseDriver mouse(Form1);
    mouse.press(Qt::RightButton, at);
    mouse.release(Qt::RightButton, at);
    QTRY_VERIFY(testing::TenroFixture::contextMenu() && testing::TenroFixture::contextMenu()->isVisible());
}

// Puts a fixed answer in place of the dialog and notes what was asked. Name and yearly are
// captured by value because the function is called long after this one has returned.
void tst_OwnDaysWindow::answerDay(const QString &name, bool yearly)
{
    Form1->ownDays()->askDay = [this, name, yearly](const QString &title, QDate date, const OwnDaysMenu::Answer &) {
        m_asked << std::pair{title, date};
        return std::optional<OwnDaysMenu::Answer>({name, yearly});
    };
}

void tst_OwnDaysWindow::withoutOwnDaysAsEver_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("colours");
    // Neither entry gives a mark in 2026: the event happens once, in 1990, and the other is a
    // to-do, not an event.
    const QByteArray elsewhere = calendarOf(allDay("a", "19900520", "昔の日", false)
                                            + "BEGIN:VTODO\r\nUID:t\r\nSUMMARY:年賀状\r\nEND:VTODO\r\n");
    for (const bool colours : {false, true}) {
        const char *suffix = colours ? " with colours" : "";
        QTest::addRow("days of other years only%s", suffix) << elsewhere << colours;
        QTest::addRow("a calendar without events%s", suffix) << calendarOf({}) << colours;
    }
}

void tst_OwnDaysWindow::withoutOwnDaysAsEver()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, colours);
    // init() has removed days.ics, so this first window shows the look that the second one has to
    // match.
    start();
    Form1->setColoursOn(colours);
    const QImage plain = shot(Form1);
    writeDays(file);
    start();
    // The second window must have kept the colour setting by itself; otherwise the pictures would
    // differ for a reason that has nothing to do with own days.
    QCOMPARE(Form1->coloursOn(), colours);
    QCOMPARE(shot(Form1), plain);
    QCOMPARE(m_boxes.count(), 0);
}

void tst_OwnDaysWindow::marksAndNames_data()
{
    QTest::addColumn<bool>("colours");
    QTest::newRow("plain") << false;
    QTest::newRow("with holiday colours") << true;
}

// Three days cover the cases: a yearly one on an ordinary weekday, a yearly one on a holiday, and
// a single one on the day that is selected at the start.
void tst_OwnDaysWindow::marksAndNames()
{
    QFETCH(bool, colours);
    writeDays(calendarOf(allDay("m", "19600520", "母の誕生日", true) + allDay("w", "20000505", "結婚記念日", true)
                         + allDay("c", "20260615", "健康診断", false)));
    start();
    Form1->setColoursOn(colours);

    // June 2026 opens with the 15th selected; May 20 is a Wednesday, May 5 こどもの日.
    TCalendar *may = Form1->calendar(5);
    const QImage image = shot(may);
    QVERIFY(hasColour(image, cellOfDay(may, 20), DayColours::OwnDay));
    QVERIFY(hasColour(image, cellOfDay(may, 5), DayColours::OwnDay));
    QVERIFY(!hasColour(image, cellOfDay(may, 21), DayColours::OwnDay));
    // The holiday keeps its colour on the mark.
    QCOMPARE(hasColour(image, cellOfDay(may, 5), DayColours::Holiday), colours);
    // The selected day keeps its highlight, framed in the mark's colour.
    TCalendar *june = Form1->calendar(6);
    const QRect selected = cellOfDay(june, 15);
    const QImage juneImage = shot(june);
    // Two opposite corners show the frame and the centre shows the highlight, so a mark that
    // filled the whole cell would fail here.
    QCOMPARE(QColor(juneImage.pixel(selected.topRight())), DayColours::OwnDay);
    QCOMPARE(QColor(juneImage.pixel(selected.bottomLeft())), DayColours::OwnDay);
    QCOMPARE(QColor(juneImage.pixel(selected.center())),
             june->palette().color(QPalette::Active, QPalette::Highlight));
    // July holds none of the three days, so the colour must be nowhere in its grid.
    QVERIFY(!hasColour(shot(Form1->calendar(7)), Form1->calendar(7)->rect(), DayColours::OwnDay));

    QCOMPARE(may->dayDescription({2026, 5, 20}), QStringLiteral("令和8年5月20日(水) 母の誕生日"));
    // On a holiday the holiday's own text comes first and the own day's name after it.
    QCOMPARE(may->dayDescription({2026, 5, 5}), holidays::dayDescription({2026, 5, 5}) + QStringLiteral(" 結婚記念日"));
    QCOMPARE(description(5, 20), QStringLiteral("令和8年5月20日(水) 母の誕生日"));
    QCOMPARE(description(5, 21), holidays::dayDescription({2026, 5, 21}));

    // Another year: the yearly days only.
    ApplyYear(1999);
    QCOMPARE(description(5, 20), holidays::dayDescription({1999, 5, 20}) + QStringLiteral(" 母の誕生日"));
    // The yearly day of 5 May begins in 2000, so 1999 does not have it yet, while the one that
    // begins in 1960 is there.
    QCOMPARE(description(5, 5), holidays::dayDescription({1999, 5, 5}));
    QVERIFY(!hasColour(shot(may), cellOfDay(may, 5), DayColours::OwnDay));
    // The single day belongs to June 2026 alone.
    QVERIFY(!hasColour(shot(june), june->rect(), DayColours::OwnDay));
}

// Takes one day through its whole life: added as yearly in 2026, edited from the year 2030,
// removed again in 2026. After each step both the window and the file have to agree.
void tst_OwnDaysWindow::addEditRemove()
{
    start();
    const QImage plain = shot(Form1);
    openMenuOn(5, 20);
    OwnDaysMenu *days = Form1->ownDays();
    // The add action exists only while the last menu was opened on a day; the end of this test
    // checks that it is null after a click on a header.
    QVERIFY(days->actAddDay);
    QVERIFY(testing::TenroFixture::contextMenu()->actions().contains(days->actAddDay));
    QVERIFY(testing::TenroFixture::contextMenu()->actions().contains(days->actImportDays));
    QVERIFY(days->editEntries().isEmpty() && days->removeEntries().isEmpty());
    QCOMPARE(days->actAddDay->text(), QStringLiteral("記念日を追加..."));
    QCOMPARE(days->actImportDays->text(), QStringLiteral("カレンダーを読み込む (.ics)..."));

    answerDay(QStringLiteral("母の誕生日"), true);
    // The menu is closed before the action is triggered: the actions outlive the menu that showed
    // them.
    testing::TenroFixture::contextMenu()->close();
    days->actAddDay->trigger();
    QCOMPARE(m_asked, (QList<std::pair<QString, QDate>>{{QStringLiteral("記念日を追加"), QDate(2026, 5, 20)}}));
    QCOMPARE(description(5, 20), QStringLiteral("令和8年5月20日(水) 母の誕生日"));
    QVERIFY(hasColour(shot(Form1->calendar(5)), cellOfDay(Form1->calendar(5), 20), DayColours::OwnDay));
    QVERIFY(bytesOf(daysFile()).contains("RRULE:FREQ=YEARLY"));
    ApplyYear(2030);
    QCOMPARE(description(5, 20), holidays::dayDescription({2030, 5, 20}) + QStringLiteral(" 母の誕生日"));

    openMenuOn(5, 20);
    QCOMPARE(days->editEntries().size(), 1);
    QCOMPARE(days->editEntries().first()->text(), QStringLiteral("記念日を編集..."));
    QCOMPARE(days->removeEntries().first()->text(), QStringLiteral("削除"));
    testing::TenroFixture::contextMenu()->close();
    OwnDaysMenu::Answer shown;
    // Keeps what the dialog would have been filled with, to check that the day's present name and
    // yearly setting are handed over, and answers with a new name and no repeat.
    days->askDay = [&](const QString &, QDate, const OwnDaysMenu::Answer &current) {
        shown = current;
        return std::optional<OwnDaysMenu::Answer>({QStringLiteral("母の還暦"), false});
    };
    days->editEntries().first()->trigger();
    QCOMPARE(shown.name, QStringLiteral("母の誕生日"));
    QVERIFY(shown.yearly);
    // The edit was made while 2030 was shown, but the day keeps its own date, 20 May 2026. No
    // longer yearly, it is gone from 2030 and found in 2026.
    QCOMPARE(description(5, 20), holidays::dayDescription({2030, 5, 20}));
    ApplyYear(2026);
    QCOMPARE(description(5, 20), QStringLiteral("令和8年5月20日(水) 母の還暦"));

    openMenuOn(5, 20);
    testing::TenroFixture::contextMenu()->close();
    days->removeEntries().first()->trigger();
    QCOMPARE(description(5, 20), holidays::dayDescription({2026, 5, 20}));
    // Removing the last day leaves no event in the file.
    QVERIFY(!bytesOf(daysFile()).contains("BEGIN:VEVENT"));
    // Without days again, the window is as it was.
    QVERIFY(!hasColour(shot(Form1), Form1->rect(), DayColours::OwnDay));
    QCOMPARE(m_boxes.count(), 0);

    // On a header, a label or the background there is no day to add to.
    TCalendar *may = Form1->calendar(5);
    const QPoint header = may->mapTo(Form1, may->cellRect(3, 0).center());
    testing::MouseDriver mouse(Form1);
    mouse.press(Qt::RightButton, header);
    mouse.release(Qt::RightButton, header);
    QTRY_VERIFY(testing::TenroFixture::contextMenu()->isVisible());
    // Without a day under the mouse there is nothing to add to, yet the import stays on offer.
    QVERIFY(!days->actAddDay);
    QVERIFY(testing::TenroFixture::contextMenu()->actions().contains(days->actImportDays));
}

// With one day on a date the menu has plain entries for edit and remove; with two or more each
// becomes a submenu that lists the days by name, in the order of the file.
void tst_OwnDaysWindow::severalDaysOnOneDate()
{
    writeDays(calendarOf(allDay("a", "20260520", "母の誕生日", true) + allDay("b", "20260520", "創立記念日", false)));
    start();
    QCOMPARE(description(5, 20), QStringLiteral("令和8年5月20日(水) 母の誕生日 創立記念日"));
    openMenuOn(5, 20);
    OwnDaysMenu *days = Form1->ownDays();
    QStringList edits, removals;
    for (QAction *action : days->editEntries())
        edits << action->text();
    for (QAction *action : days->removeEntries())
        removals << action->text();
    QCOMPARE(edits, (QStringList{QStringLiteral("母の誕生日"), QStringLiteral("創立記念日")}));
    QCOMPARE(removals, edits);
    QStringList menus;
    for (QAction *action : testing::TenroFixture::contextMenu()->actions())
        if (action->menu())
            menus << action->text();
    QCOMPARE(menus, (QStringList{QStringLiteral("記念日を編集"), QStringLiteral("削除")}));
    testing::TenroFixture::contextMenu()->close();
    // The second entry is the day that does not repeat, so it goes without a question.
    days->removeEntries().at(1)->trigger();
    QCOMPARE(description(5, 20), QStringLiteral("令和8年5月20日(水) 母の誕生日"));
    // A menu opened again holds the entries once.
    openMenuOn(5, 20);
    testing::TenroFixture::contextMenu()->close();
    openMenuOn(5, 20);
    // The entries are put in anew at each opening, so a second opening must not leave two of them.
    QCOMPARE(testing::TenroFixture::contextMenu()->actions().count(days->actImportDays), 1);
    QCOMPARE(days->editEntries().size(), 1);
}

void tst_OwnDaysWindow::dialog()
{
    OwnDayDialog dialog(nullptr, QStringLiteral("記念日を追加"), holidays::dayDescription({2026, 5, 20}));
    QCOMPARE(dialog.objectName(), QStringLiteral("dlgOwnDay"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("記念日を追加"));
    QPushButton *ok = dialog.buttons->button(QDialogButtonBox::Ok);
    QVERIFY(dialog.chkYearly->isChecked());
    QVERIFY(!ok->isEnabled());
    // Spaces alone are no name, so OK stays disabled.
    QTest::keyClicks(dialog.edtName, QStringLiteral("   "));
    QVERIFY(!ok->isEnabled());
    dialog.edtName->clear();
    dialog.edtName->insert(QStringLiteral(" 母の誕生日 ")); // as an input method commits it
    QVERIFY(ok->isEnabled());
    // The spaces around the name are dropped.
    QCOMPARE(dialog.name(), QStringLiteral("母の誕生日"));
    // Aimed at the box itself near the left edge: a check box may be wider than its box and label,
    // and a click beyond them does nothing.
    QTest::mouseClick(dialog.chkYearly, Qt::LeftButton, {}, QPoint(4, dialog.chkYearly->height() / 2));
    QVERIFY(!dialog.yearly());
}

void tst_OwnDaysWindow::import()
{
    writeDays(bytesOf(TestData + QStringLiteral("/days-family.ics")));
    start();
    Form1->ownDays()->chooseImportFile = [] { return TestData + QStringLiteral("/import-company.ics"); };
    Form1->ownDays()->importDays();
    QCOMPARE(m_boxes.count(), 0);
    ApplyYear(2027);
    QCOMPARE(description(4, 1), holidays::dayDescription({2027, 4, 1}) + QStringLiteral(" 創立記念日"));
    // Importing the same file a second time must leave the file byte for byte the same, since its
    // events are already there.
    const QByteArray once = bytesOf(daysFile());
    Form1->ownDays()->importDays();
    QCOMPARE(bytesOf(daysFile()), once);
    QCOMPARE(m_boxes.count(), 0);
}

// A file that cannot be read is refused as a whole: one message that names it, and the own days
// stay as they were both in the file and on the grid.
void tst_OwnDaysWindow::importUnreadable()
{
    writeDays(bytesOf(TestData + QStringLiteral("/days-family.ics")));
    start();
    const QByteArray before = bytesOf(daysFile());
    Form1->ownDays()->chooseImportFile = [] { return TestData + QStringLiteral("/days-truncated.ics"); };
    Form1->ownDays()->importDays();
    QCOMPARE(m_boxes.count(), 1);
    QVERIFY2(m_boxes.last().text.contains(QStringLiteral("days-truncated.ics を読み込めませんでした")),
             qPrintable(m_boxes.last().text));
    QCOMPARE(bytesOf(daysFile()), before);
    QCOMPARE(description(5, 20), holidays::dayDescription({2026, 5, 20}) + QStringLiteral(" 母の誕生日"));
}

void tst_OwnDaysWindow::badFileAtStart_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("size"); // made this large, sparse, instead
    QTest::newRow("empty") << QByteArray() << qint64(0);
    // The length is given because the bytes hold zeros, at the first of which a plain string would
    // end.
    QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << qint64(0);
    // A hundred thousand events opened inside one another and never closed.
    QTest::newRow("nested too deep")
        << QByteArray("BEGIN:VCALENDAR\r\n" + QByteArray("BEGIN:VEVENT\r\n").repeated(100000) + "END:VCALENDAR\r\n")
        << qint64(0);
    QTest::newRow("cut short") << bytesOf(TestData + QStringLiteral("/days-truncated.ics")) << qint64(0);
    // The calendar is readable and has a day on 20 May; only its size, one byte over the limit,
    // keeps it from being shown. If it were read after all, the description checked below would
    // name the day.
    QTest::newRow("huge") << calendarOf(allDay("m", "19600520", "母の誕生日", true)) << OwnDays::MaxFileSize + 1;
}

// Each of these files must give a window that looks as it does with no own days, exactly one
// message with the reason, and an untouched file.
void tst_OwnDaysWindow::badFileAtStart()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, size);
    start();
    const QList<QImage> plain = gridShots();
    writeDays(bytes);
    if (size > 0)
        QVERIFY(QFile::resize(daysFile(), size));
    // Read back after the resize, so that the comparison at the end covers the added zeros too.
    const QByteArray written = bytesOf(daysFile());
    start();
    // The message may come only after start() has returned, so the count is waited for.
    QTRY_COMPARE(m_boxes.count(), 1);
    QVERIFY2(m_boxes.last().text.startsWith(QStringLiteral("記念日のファイル ") + daysFile() + QStringLiteral(" を読めませんでした: ")),
             qPrintable(m_boxes.last().text));
    QCOMPARE(gridShots(), plain);
    QCOMPARE(description(5, 20), holidays::dayDescription({2026, 5, 20}));
    m_window.close();
    // Gives a second message, one set off by closing the window, time to turn up before the count
    // is taken again.
    QTest::qWait(50);
    QCOMPARE(m_boxes.count(), 1);
    QCOMPARE(bytesOf(daysFile()), written);
}

// A file with lines Tenro cannot read shows the rest, with one message at
// start naming the line skipped; the file stays as it was.
void tst_OwnDaysWindow::skippedLinesSaidAtStart()
{
    const QByteArray bytes = calendarOf(allDay("m", "19600520", "母の誕生日", true)
                                        + "BEGIN:VEVENT\r\nUID:r\r\nDTSTART;VALUE=DATE:20260601\r\n"
                                          "RRULE:FREQ=DAILY;INTERVAL=0\r\nLOCATION:\r\nSUMMARY:間隔ゼロ\r\nEND:VEVENT\r\n");
    writeDays(bytes);
    start();
    QTRY_COMPARE(m_boxes.count(), 1);
    QVERIFY2(m_boxes.last().text.contains(QStringLiteral(" の一部を読めませんでした: ")), qPrintable(m_boxes.last().text));
    QVERIFY2(m_boxes.last().text.contains(QStringLiteral("13 行目 RRULE:FREQ=DAILY;INTERVAL=0")),
             qPrintable(m_boxes.last().text));
    QVERIFY2(m_boxes.last().text.contains(QStringLiteral("14 行目 LOCATION:")), qPrintable(m_boxes.last().text));
    QCOMPARE(description(5, 20), holidays::dayDescription({2026, 5, 20}) + QStringLiteral(" 母の誕生日"));
    // Only the rule is skipped: the event stays, as a single day on its start date.
    QCOMPARE(description(6, 1), holidays::dayDescription({2026, 6, 1}) + QStringLiteral(" 間隔ゼロ"));
    m_window.close();
    QTest::qWait(50);
    QCOMPARE(m_boxes.count(), 1);
    QCOMPARE(bytesOf(daysFile()), bytes);
}

// A file of a megabyte and more is read while the window comes up: once read,
// its days are marked and named, and what it left unread is said once.
void tst_OwnDaysWindow::largeFileShownOnceRead()
{
    QByteArray events = "BEGIN:VEVENT\r\nUID:odd\r\nDTSTART;VALUE=DATE:20260601\r\nLOCATION:\r\nSUMMARY:場所なし\r\nEND:VEVENT\r\n";
    // Adds single days, each with a UID of its own, until the events alone reach the size from
    // which a file is read in the background.
    for (int i = 0; events.size() < OwnDays::BackgroundFrom; ++i)
        events += allDay(QByteArray::number(i).constData(), "20260703", "七月の予定", false);
    // Comes last in the file, so its mark on the grid shows that the file was read to the end.
    events += allDay("m", "19600520", "母の誕生日", true);
    const QByteArray bytes = calendarOf(events);
    writeDays(bytes);
    start();
    TCalendar *may = Form1->calendar(5);
    // start() returns before the reading is done, so the mark is waited for; the checks after it
    // can then rely on the days being there.
    QTRY_VERIFY(hasColour(shot(may), cellOfDay(may, 20), DayColours::OwnDay));
    QVERIFY(!hasColour(shot(may), cellOfDay(may, 21), DayColours::OwnDay));
    QCOMPARE(description(5, 20), holidays::dayDescription({2026, 5, 20}) + QStringLiteral(" 母の誕生日"));
    QTRY_COMPARE(m_boxes.count(), 1);
    QVERIFY2(m_boxes.last().text.contains(QStringLiteral("7 行目 LOCATION:")), qPrintable(m_boxes.last().text));
    QTest::qWait(50);
    QCOMPARE(m_boxes.count(), 1);
    QCOMPARE(bytesOf(daysFile()), bytes);
}

void tst_OwnDaysWindow::failedWriteSaysSo()
{
    start();
    answerDay(QStringLiteral("母の誕生日"), true);
    {
        // Holds only within this block, so the save fails while the checks after it run without
        // the limit.
        const testing::FileSizeLimit limit(16);
        Form1->ownDays()->addDay({2026, 5, 20});
    }
    QCOMPARE(m_boxes.count(), 1);
    QVERIFY2(m_boxes.last().text.contains(QStringLiteral("に保存できませんでした")), qPrintable(m_boxes.last().text));
    // A day that could not be saved must not be shown either, and no half-written file may be left
    // behind.
    QCOMPARE(description(5, 20), holidays::dayDescription({2026, 5, 20}));
    QVERIFY(!QFile::exists(daysFile()));
}

void tst_OwnDaysWindow::savedPageNamesThem()
{
    const QTemporaryDir dir;
    // Saves the page of whichever window is open at the time of the call and reads the picture
    // back. If no file was written, the picture is null.
    const auto savedPage = [&](const QString &name) {
        const QString file = dir.filePath(name);
        Form1->chooseSaveFile = [file](const QString &) { return file; };
        Form1->saveYear();
        return QImage(file).convertToFormat(QImage::Format_RGB32);
    };
    start();
    const QImage plain = savedPage(QStringLiteral("plain.png"));
    // A null picture holds no colour at all, so without this check the next one would pass even if
    // nothing had been saved.
    QVERIFY(!plain.isNull());
    QVERIFY(!hasColour(plain, plain.rect(), yearpage::OwnDayColour));
    writeDays(calendarOf(allDay("m", "19600520", "母の誕生日", true)));
    start();
    const QImage marked = savedPage(QStringLiteral("marked.png"));
    QVERIFY(hasColour(marked, marked.rect(), yearpage::OwnDayColour));
    QCOMPARE(m_boxes.count(), 0);
}

// What another program writes to days.ics while the window is open is shown
// without a click: after an atomic replace as a safe save does it, after a
// write in place, and after the file is removed.
void tst_OwnDaysWindow::showsWhatOthersWrite()
{
    writeDays(calendarOf(allDay("m", "19600520", "母の誕生日", true)));
    start();
    QCOMPARE(description(5, 20), QStringLiteral("令和8年5月20日(水) 母の誕生日"));
    QVERIFY(platform::writeFileSafely(daysFile(), calendarOf(allDay("m", "19600520", "母の誕生日", true)
                                                             + allDay("s", "20260521", "スクリプト", false)))
                .ok());
    QTRY_COMPARE_WITH_TIMEOUT(description(5, 21), holidays::dayDescription({2026, 5, 21}) + QStringLiteral(" スクリプト"), 5000);
    // Watched again after the rename: a second write is seen too.
    writeDays(calendarOf(allDay("s", "20260521", "スクリプト", false)));
    // The second write leaves the birthday out, so its name going away is the sign that this write
    // was read too.
    QTRY_COMPARE_WITH_TIMEOUT(description(5, 20), holidays::dayDescription({2026, 5, 20}), 5000);
    QVERIFY(hasColour(shot(Form1->calendar(5)), cellOfDay(Form1->calendar(5), 21), DayColours::OwnDay));
    QVERIFY(QFile::remove(daysFile()));
    // A removed file means no own days, and it is no reason for a message.
    QTRY_COMPARE_WITH_TIMEOUT(description(5, 21), holidays::dayDescription({2026, 5, 21}), 5000);
    QCOMPARE(m_boxes.count(), 0);
}

// A file another program leaves with a line Tenro cannot read is shown with
// the message of a start; written again with the same line, it is not said again.
void tst_OwnDaysWindow::skippedLinesSaidOnReload()
{
    writeDays(calendarOf(allDay("m", "19600520", "母の誕生日", true)));
    start();
    const QByteArray odd = "BEGIN:VEVENT\r\nUID:r\r\nDTSTART;VALUE=DATE:20260601\r\nLOCATION:\r\nSUMMARY:場所が空\r\nEND:VEVENT\r\n";
    QVERIFY(platform::writeFileSafely(daysFile(), calendarOf(allDay("m", "19600520", "母の誕生日", true) + odd)).ok());
    QTRY_COMPARE_WITH_TIMEOUT(m_boxes.count(), 1, 5000);
    QVERIFY2(m_boxes.last().text.contains(QStringLiteral(" の一部を読めませんでした: ")), qPrintable(m_boxes.last().text));
    QVERIFY2(m_boxes.last().text.contains(QStringLiteral("行目 LOCATION:")), qPrintable(m_boxes.last().text));
    QCOMPARE(description(6, 1), holidays::dayDescription({2026, 6, 1}) + QStringLiteral(" 場所が空"));
    // The other event now has five lines instead of six, which moves the odd line from 13 to 12.
    // It must still count as the same line and not be told again.
    QVERIFY(platform::writeFileSafely(daysFile(), calendarOf(allDay("s", "20260521", "スクリプト", false) + odd)).ok());
    // Waiting for the new day proves that the second write has been read; only then does the
    // unchanged count of messages mean anything.
    QTRY_COMPARE_WITH_TIMEOUT(description(5, 21), holidays::dayDescription({2026, 5, 21}) + QStringLiteral(" スクリプト"), 5000);
    QCOMPARE(m_boxes.count(), 1);
}

// A repeating day is removed only after a yes, because it goes from all years at once.
void tst_OwnDaysWindow::removingRepeatingDayAsks()
{
    writeDays(calendarOf(allDay("m", "19600520", "母の誕生日", true) + allDay("o", "20260520", "一度だけ", false)));
    start();
    OwnDaysMenu *days = Form1->ownDays();
    QList<QString> asked;
    bool answer = false;
    // Takes answer by reference, so the test can turn the no into a yes further down without
    // setting the function again.
    days->confirmRemove = [&](const OwnDays::Day &day) {
        asked << day.name;
        return answer;
    };
    // daysOn() gives the days in the order of the file: the birthday at 0, the single day at 1.
    days->removeDay(days->days().daysOn({2026, 5, 20}).at(0));
    QCOMPARE(asked, QList<QString>{QStringLiteral("母の誕生日")});
    QCOMPARE(description(5, 20), QStringLiteral("令和8年5月20日(水) 母の誕生日 一度だけ"));
    // A day that does not repeat goes without a question.
    days->removeDay(days->days().daysOn({2026, 5, 20}).at(1));
    QCOMPARE(asked.size(), 1);
    answer = true;
    days->removeDay(days->days().daysOn({2026, 5, 20}).at(0));
    QCOMPARE(asked.size(), 2);
    QCOMPARE(description(5, 20), holidays::dayDescription({2026, 5, 20}));

    // The box itself, answered with its default: nothing removed.
    writeDays(calendarOf(allDay("m", "19600520", "母の誕生日", true)));
    // confirmRemove is not replaced after this start, so the removal brings up the real box.
    start();
    Form1->ownDays()->removeDay(Form1->ownDays()->days().daysOn({2026, 5, 20}).at(0));
    QCOMPARE(m_boxes.count(), 1);
    QVERIFY2(m_boxes.last().text.contains(QStringLiteral("すべての年から削除しますか")), qPrintable(m_boxes.last().text));
    QCOMPARE(description(5, 20), QStringLiteral("令和8年5月20日(水) 母の誕生日"));
}

// Ctrl+Z takes back the last change to the own days; in the year box it is
// the box's own, as ever.
void tst_OwnDaysWindow::undoKey()
{
    start();
    OwnDaysMenu *days = Form1->ownDays();
    // Nothing has been changed yet, so there is nothing to take back.
    QVERIFY(!days->actUndoDays->isEnabled());
    answerDay(QStringLiteral("母の誕生日"), true);
    days->addDay({2026, 5, 20});
    QCOMPARE(description(5, 20), QStringLiteral("令和8年5月20日(水) 母の誕生日"));
    QVERIFY(days->actUndoDays->isEnabled());
    openMenuOn(5, 20);
    QVERIFY(testing::TenroFixture::contextMenu()->actions().contains(days->actUndoDays));
    testing::TenroFixture::contextMenu()->close();

    // In the year box, the box's undo.
    auto *yearBox = Form1->findChild<QLineEdit *>(QStringLiteral("Edit1"));
    QVERIFY(yearBox);
    yearBox->setFocus();
    // The same key, with the focus in the year box, must leave the own days alone.
    QTest::keyClick(yearBox, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(description(5, 20), QStringLiteral("令和8年5月20日(水) 母の誕生日"));
    Form1->calendar(5)->setFocus();
    QTest::keyClick(Form1->calendar(5), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(description(5, 20), holidays::dayDescription({2026, 5, 20}));
    QVERIFY(!bytesOf(daysFile()).contains("BEGIN:VEVENT"));
    // The one change has been taken back, so the action is disabled again.
    QVERIFY(!days->actUndoDays->isEnabled());
    QCOMPARE(m_boxes.count(), 0);
}

// Both counts are told each time: the first import adds all 4 events, the second finds the same 4
// already there and adds none.
void tst_OwnDaysWindow::importTellsCounts()
{
    writeDays(bytesOf(TestData + QStringLiteral("/days-family.ics")));
    start();
    QStringList told;
    Form1->ownDays()->tell = [&](const QString &text) { told << text; };
    Form1->ownDays()->chooseImportFile = [] { return TestData + QStringLiteral("/import-company.ics"); };
    Form1->ownDays()->importDays();
    Form1->ownDays()->importDays();
    QCOMPARE(told, (QStringList{QStringLiteral("4 件の予定を加えました。0 件はすでにありました"),
                                QStringLiteral("0 件の予定を加えました。4 件はすでにありました")}));
}

APPLICATION_TEST_MAIN(tst_OwnDaysWindow)
#include "tst_owndays_window.moc"

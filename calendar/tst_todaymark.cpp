// Today's frame: off unless asked for, drawn only around today's cell in its
// own month without touching the cell's colours, kept in the settings, and
// moved at midnight by a clock the tests give the window.
#include "CALMain.h"
#include "DayColours.h"
#include "ErrorBox.h"
#include "SafeFile.h"
#include "TCalendar.h"
#include "TodayMark.h"
#include "YearBox.h"

#include "ApplicationTestMain.h"
#include "GridPixels.h"
#include "ModalBoxWatcher.h"
#include "MouseDriver.h"
#include "TenroFixture.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QTimeZone>
#include <QTimer>

#include <cerrno>
#include <cstring>

using platform::TCalendar;
using Tenro = testing::TenroFixture;
using testing::ModalBoxWatcher;

namespace {

using testing::hasColour;

TCalendar *grid(int i)
{
    return Form1->calendar(i);
}

// The cell of a day of a grid, in the window's coordinates.
QRect cellOfDay(int month, int day)
{
    const TCalendar *calendar = grid(month);
    for (int r = 1; r < TCalendar::RowCount; ++r)
        for (int c = 0; c < TCalendar::ColCount; ++c)
            if (calendar->CellText(c, r) == QString::number(day))
                return calendar->cellRect(c, r).translated(calendar->mapTo(Form1, QPoint()));
    return {};
}

// The frame around a cell: on the grid lines round it and the cell's outermost pixels.
QRect frameOf(const QRect &cell)
{
    return cell.adjusted(-1, -1, 1, 1);
}

bool inRing(const QRect &outer, int width, QPoint p)
{
    return outer.contains(p) && !outer.adjusted(width, width, -width, -width).contains(p);
}

QImage window()
{
    return Form1->grab().toImage();
}

QString settingsFile()
{
    return TForm1::settings().fileName();
}

void forgetSettings()
{
    const QString file = settingsFile();
    QDir(file).removeRecursively();
    QFile::remove(file);
}

QAction *markCommand()
{
    return Form1->todayMark()->action();
}

} // namespace

class tst_TodayMark : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void offAtFirst();
    void inTheMenu();
    void frameLeavesTheCellReadable_data();
    void frameLeavesTheCellReadable();
    void onlyInTodaysYear();
    void remembered();
    void brokenSettingsStartOff_data();
    void brokenSettingsStartOff();
    void movesAtMidnight_data();
    void movesAtMidnight();
    void waitForMidnight_data();
    void waitForMidnight();

private:
    bool open(QDate today) { return m_window.open({.today = today, .active = true}); }

    testing::TenroFixture m_window;
    QDateTime m_now; // the clock of the midnight test
};

void tst_TodayMark::initTestCase()
{
    // Settings go to a folder of the test's own, never the user's.
    QStandardPaths::setTestModeEnabled(true);
}

void tst_TodayMark::init()
{
    forgetSettings();
    QVERIFY(open(QDate(2030, 1, 14)));
}

void tst_TodayMark::cleanup()
{
    m_window.close();
    forgetSettings();
}

void tst_TodayMark::offAtFirst()
{
    QVERIFY(!Form1->todayMark()->isOn());
    QVERIFY(!markCommand()->isChecked());
    for (int i = 1; i <= 12; ++i)
        QCOMPARE(grid(i)->markedDate(), QDate());
    QVERIFY(!hasColour(window(), Form1->rect(), TCalendar::MarkColour));
    QVERIFY(!Form1->todayMark()->timer() || !Form1->todayMark()->timer()->isActive());
}

void tst_TodayMark::inTheMenu()
{
    testing::MouseDriver mouse(Form1);
    mouse.press(Qt::RightButton, QPoint(4, 300));
    mouse.release(Qt::RightButton, QPoint(4, 300));
    QMenu *menu = Tenro::contextMenu();
    QTRY_VERIFY(menu && menu->isVisible());
    // The last entry of the year's block, after 「今年に戻る」.
    const QList<QAction *> entries = menu->actions();
    const qsizetype i = entries.indexOf(markCommand());
    QVERIFY(i > 0);
    QCOMPARE(entries.at(i - 1)->text(), QStringLiteral("今年に戻る"));
    QCOMPARE(markCommand()->text(), QStringLiteral("今日に印をつける"));
    QVERIFY(markCommand()->isCheckable());

    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(markCommand()).center());
    QTRY_VERIFY(!menu->isVisible());
    QVERIFY(Form1->todayMark()->isOn());
    QVERIFY(markCommand()->isChecked());
    QVERIFY(hasColour(window(), frameOf(cellOfDay(1, 14)), TCalendar::MarkColour));
}

void tst_TodayMark::frameLeavesTheCellReadable_data()
{
    QTest::addColumn<bool>("colours");
    QTest::addColumn<bool>("picked"); // another day picked in January: the 14th not selected
    // 14 January 2030, a Monday, is 成人の日.
    QTest::newRow("selected") << false << false;
    QTest::newRow("selected, holiday colours") << true << false;
    QTest::newRow("not selected") << false << true;
    QTest::newRow("not selected, holiday colours") << true << true;
}

// The frame takes the ring round today's cell and nothing else: the number
// and its colours stay as they were, every other pixel of the window too, and
// turning the frame off gives the window back as it was.
void tst_TodayMark::frameLeavesTheCellReadable()
{
    QFETCH(bool, colours);
    QFETCH(bool, picked);
    Form1->setColoursOn(colours);
    if (picked) {
        const QRect cell = cellOfDay(1, 22);
        QTest::mouseClick(grid(1), Qt::LeftButton, {}, grid(1)->mapFrom(Form1, cell.center()));
        QCOMPARE(grid(1)->day(), 22);
    }
    const QImage off = window();

    markCommand()->trigger();
    const QImage on = window();
    const QRect frame = frameOf(cellOfDay(1, 14));
    QCOMPARE(on.size(), off.size());
    QCOMPARE(on.format(), QImage::Format_RGB32);
    QCOMPARE(off.format(), QImage::Format_RGB32);
    QList<QPoint> wrong;
    for (int y = 0; y < on.height(); ++y) {
        const auto *now = reinterpret_cast<const QRgb *>(on.constScanLine(y));
        const auto *before = reinterpret_cast<const QRgb *>(off.constScanLine(y));
        for (int x = 0; x < on.width(); ++x) {
            const QRgb expected = inRing(frame, TCalendar::MarkWidth, {x, y}) ? TCalendar::MarkColour.rgb() : before[x];
            if (now[x] != expected)
                wrong << QPoint(x, y);
        }
    }
    QCOMPARE(wrong, QList<QPoint>());
    // The number keeps its colour: red for the holiday where the days are
    // coloured, the highlight's where it is selected.
    const QRect inside = frame.adjusted(TCalendar::MarkWidth, TCalendar::MarkWidth, -TCalendar::MarkWidth,
                                        -TCalendar::MarkWidth);
    const QColor number = picked ? (colours ? QColor(DayColours::Holiday) : grid(1)->palette().color(QPalette::Text))
                                 : grid(1)->palette().color(QPalette::HighlightedText);
    QVERIFY(hasColour(on, inside, number));

    markCommand()->trigger();
    QCOMPARE(window(), off);
    QVERIFY(!Form1->todayMark()->timer()->isActive());
}

void tst_TodayMark::onlyInTodaysYear()
{
    markCommand()->trigger();
    const auto framedGrids = [] {
        QList<int> framed;
        const QImage shown = window();
        for (int i = 1; i <= 12; ++i)
            if (hasColour(shown, grid(i)->geometry(), TCalendar::MarkColour))
                framed << i;
        return framed;
    };
    QCOMPARE(framedGrids(), QList<int>{1});
    Tenro::yearBox()->setFocus();
    QTest::keyClick(Tenro::yearBox(), Qt::Key_PageDown);
    QCOMPARE(grid(1)->year(), 2031);
    QCOMPARE(framedGrids(), QList<int>());
    QTest::keyClick(Tenro::yearBox(), Qt::Key_T, Qt::ControlModifier);
    QCOMPARE(framedGrids(), QList<int>{1});
}

void tst_TodayMark::remembered()
{
    markCommand()->trigger();
    QVERIFY(open(QDate(2030, 1, 14)));
    QVERIFY(Form1->todayMark()->isOn());
    QVERIFY(markCommand()->isChecked());
    QVERIFY(hasColour(window(), frameOf(cellOfDay(1, 14)), TCalendar::MarkColour));
    QVERIFY(Form1->todayMark()->timer()->isActive());

    markCommand()->trigger();
    QVERIFY(open(QDate(2030, 1, 14)));
    QVERIFY(!Form1->todayMark()->isOn());
    QVERIFY(!markCommand()->isChecked());
    QVERIFY(!hasColour(window(), Form1->rect(), TCalendar::MarkColour));
}

void tst_TodayMark::brokenSettingsStartOff_data()
{
    QTest::addColumn<QByteArray>("content"); // written to the settings file
    QTest::addColumn<bool>("folder");         // a folder stands in the file's place
    QTest::addColumn<bool>("on");
    static const char garbage[] = "\x00\xff[[[=\n\xfe=\x01\n[TodayMark";
    QTest::newRow("binary garbage") << QByteArray(garbage, sizeof garbage - 1) << false << false;
    QTest::newRow("not a truth value") << QByteArray("[General]\nTodayMark=yes\n") << false << false;
    QTest::newRow("a number") << QByteArray("[General]\nTodayMark=1\n") << false << false;
    QTest::newRow("unreadable: a folder") << QByteArray() << true << false;
    QTest::newRow("written by hand, on") << QByteArray("[General]\nTodayMark=true\n") << false << true;
}

void tst_TodayMark::brokenSettingsStartOff()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, folder);
    QFETCH(bool, on);
    const QString file = settingsFile();
    QVERIFY(QDir().mkpath(QFileInfo(file).path()));
    if (folder) {
        QVERIFY(QDir().mkpath(file));
    } else {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    ModalBoxWatcher boxes;
    QVERIFY(open(QDate(2030, 1, 14)));
    QCOMPARE(Form1->todayMark()->isOn(), on);
    // The switch still works, whether or not the choice can be kept, and a
    // choice that cannot be kept is said, with the file and the reason.
    markCommand()->trigger();
    QCOMPARE(Form1->todayMark()->isOn(), !on);
    QCOMPARE(hasColour(window(), frameOf(cellOfDay(1, 14)), TCalendar::MarkColour), !on);
    const QStringList said{platform::withFullStop(platform::writeFailureMessage(
        QStringLiteral("保存"), file, QString::fromLocal8Bit(std::strerror(EISDIR))))};
    QCOMPARE(boxes.texts(), folder ? said : QStringList());
}

void tst_TodayMark::movesAtMidnight_data()
{
    QTest::addColumn<QDateTime>("before");
    QTest::addColumn<int>("framedAfter"); // the grid framed after midnight; 0 for none

    QTest::newRow("into the next day") << QDateTime(QDate(2030, 1, 13), QTime(23, 59, 59, 990)) << 1;
    QTest::newRow("into the next month") << QDateTime(QDate(2030, 1, 31), QTime(23, 59, 59, 990)) << 2;
    QTest::newRow("into a year not shown") << QDateTime(QDate(2030, 12, 31), QTime(23, 59, 59, 990)) << 0;
}

void tst_TodayMark::movesAtMidnight()
{
    QFETCH(QDateTime, before);
    QFETCH(int, framedAfter);

    m_now = before;
    QVERIFY(m_window.open({.today = before.date(), .active = true, .clock = [this] { return m_now; }}));
    markCommand()->trigger();
    QTimer *timer = Form1->todayMark()->timer();
    QCOMPARE(timer->objectName(), QStringLiteral("timMidnight"));
    QVERIFY(timer->isActive());
    QVERIFY(timer->interval() <= 10);
    const QDate day = before.date();
    QVERIFY(hasColour(window(), frameOf(cellOfDay(day.month(), day.day())), TCalendar::MarkColour));

    // A timer that fires before the clock reaches midnight moves nothing.
    QTest::qWait(30);
    for (int i = 1; i <= 12; ++i)
        QCOMPARE(grid(i)->markedDate(), day);
    QVERIFY(timer->isActive());

    m_now = QDateTime(day.addDays(1), QTime(0, 0, 0, 5));
    QTRY_COMPARE(grid(1)->markedDate(), day.addDays(1));
    const QImage shown = window();
    for (int i = 1; i <= 12; ++i)
        QCOMPARE(hasColour(shown, grid(i)->geometry(), TCalendar::MarkColour), i == framedAfter);
    if (framedAfter)
        QVERIFY(hasColour(shown, frameOf(cellOfDay(framedAfter, day.addDays(1).day())), TCalendar::MarkColour));
    // And the timer waits for the next midnight, checking the clock meanwhile.
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), TodayMark::MaxWait);
}

void tst_TodayMark::waitForMidnight_data()
{
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<int>("wait");

    const QDate day(2030, 1, 14);
    QTest::newRow("noon: the longest wait") << QDateTime(day, QTime(12, 0)) << TodayMark::MaxWait;
    QTest::newRow("midnight: a day to wait") << QDateTime(day, QTime(0, 0)) << TodayMark::MaxWait;
    QTest::newRow("five to midnight") << QDateTime(day, QTime(23, 55)) << 5 * 60 * 1000;
    QTest::newRow("50 ms to midnight") << QDateTime(day, QTime(23, 59, 59, 950)) << 50;
    QTest::newRow("the last millisecond") << QDateTime(day, QTime(23, 59, 59, 999)) << 1;
    QTest::newRow("in UTC") << QDateTime(day, QTime(23, 59), QTimeZone::utc()) << 60 * 1000;
    QTest::newRow("nine hours east of UTC") << QDateTime(day, QTime(23, 58), QTimeZone(9 * 3600)) << 2 * 60 * 1000;
    QTest::newRow("no moment") << QDateTime() << TodayMark::MaxWait;
}

void tst_TodayMark::waitForMidnight()
{
    QFETCH(QDateTime, moment);
    QFETCH(int, wait);
    QCOMPARE(TodayMark::msecsToMidnight(moment), wait);
}

APPLICATION_TEST_MAIN(tst_TodayMark)

#include "tst_todaymark.moc"

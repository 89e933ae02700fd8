// Moving through the years without typing, driven as a user does: keys to the
// focused control, the wheel through the window, the menu by the mouse. Every
// move must leave the window as typing the year and Enter would.
#include "CALMain.h"
#include "TCalendar.h"
#include "YearBox.h"

#include "ApplicationTestMain.h"
#include "ModalBoxWatcher.h"
#include "MouseDriver.h"
#include "TenroFixture.h"

#include <QAction>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QStandardPaths>
#include <QTest>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

#include <optional>

using platform::TCalendar;
using Tenro = testing::TenroFixture;
using testing::ModalBoxWatcher;

namespace {

TCalendar *grid(int i)
{
    return Form1->calendar(i);
}

// Where the pointer is for a wheel turn, in the window.
QPoint placeFor(const QString &place)
{
    if (place == "grid")
        return grid(7)->geometry().center();
    if (place == "label")
        return Tenro::label(2)->geometry().center();
    if (place == "box")
        return Tenro::yearBox()->geometry().center();
    return QPoint(4, 300); // the window's background
}

// A wheel turn as the window system delivers it: to the window, which hands it
// to the control under the pointer, from which it goes up to its parents.
void turnWheel(QPoint at, QPoint angle)
{
    QWindow *window = Form1->windowHandle();
    QWheelEvent event(at, window->mapToGlobal(at), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // As QTest sends its key events: sendEvent() would mark it as sent by the
    // program, and such a wheel event stays with the control it is sent to.
    QSpontaneKeyEvent::setSpontaneous(&event);
    qApp->notify(window, &event);
}

void enterYear(int year)
{
    Tenro::yearBox()->setText(QString::number(year));
    Tenro::yearBox()->setFocus();
    QTest::keyClick(Tenro::yearBox(), Qt::Key_Return);
}

} // namespace

class tst_YearNavigation : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void keys_data();
    void keys();
    void wheel_data();
    void wheel();
    void stopsAtTheEnds_data();
    void stopsAtTheEnds();
    void daysKeptAsEnterKeepsThem_data();
    void daysKeptAsEnterKeepsThem();
    void thisYearFromTheClock_data();
    void thisYearFromTheClock();
    void thisYearFromTheMenu();

private:
    // Every grid on its month of the year, on the day given (by month, else 15);
    // the year box showing the year, selected; and no box shown.
    void verifyShown(int year, const QMap<int, int> &days = {});

    testing::TenroFixture m_window;
    std::optional<ModalBoxWatcher> m_boxes;
};

void tst_YearNavigation::initTestCase()
{
    // Settings go to a folder of the test's own, never the user's.
    QStandardPaths::setTestModeEnabled(true);
}

void tst_YearNavigation::init()
{
    m_boxes.emplace();
    QVERIFY(m_window.open({.today = QDate(2024, 6, 15), .active = true}));
}

void tst_YearNavigation::cleanup()
{
    m_window.close();
    m_boxes.reset();
}

void tst_YearNavigation::verifyShown(int year, const QMap<int, int> &days)
{
    for (int i = 1; i <= 12; ++i)
        QCOMPARE(grid(i)->date(), QDate(year, i, days.value(i, 15)));
    QCOMPARE(Tenro::yearBox()->text(), QString::number(year));
    QCOMPARE(Tenro::yearBox()->selectedText(), QString::number(year));
    QCOMPARE(m_boxes->texts(), QStringList());
}

void tst_YearNavigation::keys_data()
{
    QTest::addColumn<QString>("focus"); // "box", or a grid: "grid"
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("year"); // shown afterwards; 0: the years stay as they were

    const Qt::KeyboardModifiers none;
    QTest::newRow("Page Down in the year box") << "box" << int(Qt::Key_PageDown) << none << 2025;
    QTest::newRow("Page Up in the year box") << "box" << int(Qt::Key_PageUp) << none << 2023;
    QTest::newRow("keypad Page Down in the year box")
        << "box" << int(Qt::Key_PageDown) << Qt::KeyboardModifiers(Qt::KeypadModifier) << 2025;
    QTest::newRow("Ctrl+Page Down in the year box")
        << "box" << int(Qt::Key_PageDown) << Qt::KeyboardModifiers(Qt::ControlModifier) << 2025;
    QTest::newRow("Ctrl+Page Up in the year box")
        << "box" << int(Qt::Key_PageUp) << Qt::KeyboardModifiers(Qt::ControlModifier) << 2023;
    QTest::newRow("Ctrl+Page Down on a grid")
        << "grid" << int(Qt::Key_PageDown) << Qt::KeyboardModifiers(Qt::ControlModifier) << 2025;
    QTest::newRow("Ctrl+Page Up on a grid")
        << "grid" << int(Qt::Key_PageUp) << Qt::KeyboardModifiers(Qt::ControlModifier) << 2023;
    QTest::newRow("Shift+Page Down in the year box")
        << "box" << int(Qt::Key_PageDown) << Qt::KeyboardModifiers(Qt::ShiftModifier) << 0;
    QTest::newRow("Alt+Page Up in the year box")
        << "box" << int(Qt::Key_PageUp) << Qt::KeyboardModifiers(Qt::AltModifier) << 0;
    QTest::newRow("Page Up on a grid: its first week row") << "grid" << int(Qt::Key_PageUp) << none << 0;
    QTest::newRow("Page Down on a grid: its last week row") << "grid" << int(Qt::Key_PageDown) << none << 0;
}

void tst_YearNavigation::keys()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, year);

    // March 2024: the 1st is a Friday, the 15th too; the last week row holds
    // the 31st, a Sunday, and a Friday cell only in row 5 (the 29th).
    TCalendar *march = grid(3);
    QWidget *target = focus == "box" ? static_cast<QWidget *>(Tenro::yearBox()) : march;
    target->setFocus();
    QTest::keyClick(target, Qt::Key(key), modifiers);
    if (year) {
        verifyShown(year);
        return;
    }
    // Nothing moves but, on a grid, the grid's own selection.
    QCOMPARE(Tenro::yearBox()->text(), QStringLiteral("2001"));
    int marchDay = 15;
    if (focus == "grid")
        marchDay = key == Qt::Key_PageUp ? 1 : 15; // row 6 has no Friday: refused
    for (int i = 1; i <= 12; ++i)
        QCOMPARE(grid(i)->date(), QDate(2024, i, i == 3 ? marchDay : 15));
    QCOMPARE(m_boxes->texts(), QStringList());
}

void tst_YearNavigation::wheel_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<QList<QPoint>>("turns"); // angle deltas, one event each
    QTest::addColumn<int>("year");

    const auto down = [](int angle) { return QPoint(0, -angle); };
    const auto up = [](int angle) { return QPoint(0, angle); };
    QTest::newRow("a notch down over a grid") << "grid" << QList<QPoint>{down(120)} << 2025;
    QTest::newRow("a notch up over a grid") << "grid" << QList<QPoint>{up(120)} << 2023;
    QTest::newRow("a notch down over a label") << "label" << QList<QPoint>{down(120)} << 2025;
    QTest::newRow("a notch up over the year box") << "box" << QList<QPoint>{up(120)} << 2023;
    QTest::newRow("a notch down over the background") << "background" << QList<QPoint>{down(120)} << 2025;
    QTest::newRow("three notches in one event") << "grid" << QList<QPoint>{down(360)} << 2027;
    QTest::newRow("four touchpad steps make a notch")
        << "grid" << QList<QPoint>{down(30), down(30), down(30), down(30)} << 2025;
    QTest::newRow("three touchpad steps make none") << "grid" << QList<QPoint>{down(30), down(30), down(30)} << 2024;
    QTest::newRow("a notch and a half, then a half") << "grid" << QList<QPoint>{up(180), up(60)} << 2022;
    QTest::newRow("a turn back starts afresh") << "grid" << QList<QPoint>{down(90), up(60), down(90)} << 2024;
    QTest::newRow("sideways moves nothing") << "grid" << QList<QPoint>{QPoint(-120, 0), QPoint(240, 0)} << 2024;
}

void tst_YearNavigation::wheel()
{
    QFETCH(QString, place);
    QFETCH(QList<QPoint>, turns);
    QFETCH(int, year);

    const QPoint at = placeFor(place);
    for (const QPoint &angle : turns)
        turnWheel(at, angle);
    if (year == 2024) {
        // No whole notch: the box still reads as it did.
        QCOMPARE(Tenro::yearBox()->text(), QStringLiteral("2001"));
        for (int i = 1; i <= 12; ++i)
            QCOMPARE(grid(i)->date(), QDate(2024, i, 15));
        return;
    }
    verifyShown(year);
}

void tst_YearNavigation::stopsAtTheEnds_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("move"); // "key": a Page key in the year box; "wheel": notches
    QTest::addColumn<int>("years");    // later (+) or earlier (-)
    QTest::addColumn<int>("year");     // shown afterwards

    QTest::newRow("Page Down at 9998") << 9998 << "key" << 1 << 9998;
    QTest::newRow("Page Up at 9998") << 9998 << "key" << -1 << 9997;
    QTest::newRow("Page Up at 1") << 1 << "key" << -1 << 1;
    QTest::newRow("Page Down at 1") << 1 << "key" << 1 << 2;
    QTest::newRow("Ctrl+Page Down at 9998") << 9998 << "ctrl" << 1 << 9998;
    QTest::newRow("Ctrl+Page Up at 1") << 1 << "ctrl" << -1 << 1;
    QTest::newRow("three notches from 9996 stop at 9998") << 9996 << "wheel" << 3 << 9998;
    QTest::newRow("three notches from 2 stop at 1") << 2 << "wheel" << -3 << 1;
    QTest::newRow("a notch up at 1") << 1 << "wheel" << -1 << 1;
}

void tst_YearNavigation::stopsAtTheEnds()
{
    QFETCH(int, from);
    QFETCH(QString, move);
    QFETCH(int, years);
    QFETCH(int, year);

    enterYear(from);
    // A refused move leaves the box as it stands, here with a caret in it.
    Tenro::yearBox()->setCursorPosition(1);
    const bool down = years > 0;
    if (move == "wheel") {
        turnWheel(placeFor("grid"), QPoint(0, -120 * years));
    } else {
        const Qt::KeyboardModifiers modifiers = move == "ctrl" ? Qt::ControlModifier : Qt::NoModifier;
        QTest::keyClick(Tenro::yearBox(), down ? Qt::Key_PageDown : Qt::Key_PageUp, modifiers);
    }
    if (year != from) {
        verifyShown(year);
        return;
    }
    for (int i = 1; i <= 12; ++i)
        QCOMPARE(grid(i)->date(), QDate(year, i, 15));
    QCOMPARE(Tenro::yearBox()->text(), QString::number(from));
    QCOMPARE(Tenro::yearBox()->selectedText(), QString());
    QCOMPARE(m_boxes->texts(), QStringList());

    // At an end, the first notch back moves at once.
    if (move == "wheel") {
        turnWheel(placeFor("grid"), QPoint(0, down ? 120 : -120));
        verifyShown(down ? year - 1 : year + 1);
    }
}

void tst_YearNavigation::daysKeptAsEnterKeepsThem_data()
{
    QTest::addColumn<QString>("move");
    QTest::newRow("Page Down") << "key";
    QTest::newRow("Ctrl+Page Down") << "ctrl";
    QTest::newRow("the wheel") << "wheel";
}

// A day the target year's month lacks becomes the month's last, as with Enter;
// a day picked in one grid stays in that grid.
void tst_YearNavigation::daysKeptAsEnterKeepsThem()
{
    QFETCH(QString, move);
    QVERIFY(m_window.open({.today = QDate(2024, 2, 29), .active = true}));
    TCalendar *may = grid(5);
    QTest::mouseClick(may, Qt::LeftButton, {}, may->cellRect(1, 4).center()); // the 20th
    QCOMPARE(may->day(), 20);

    if (move == "wheel") {
        turnWheel(placeFor("grid"), QPoint(0, -120));
    } else {
        Tenro::yearBox()->setFocus();
        QTest::keyClick(Tenro::yearBox(), Qt::Key_PageDown, move == "ctrl" ? Qt::ControlModifier : Qt::NoModifier);
    }
    QMap<int, int> days;
    for (int i = 1; i <= 12; ++i)
        days[i] = 29;
    days[2] = 28;
    days[5] = 20;
    verifyShown(2025, days);
}

void tst_YearNavigation::thisYearFromTheClock_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("from"); // the year entered first
    QTest::addColumn<int>("year"); // shown after Ctrl+T

    QTest::newRow("from the year box") << QDate(2024, 6, 15) << "box" << 1990 << 2024;
    QTest::newRow("from a grid") << QDate(2024, 6, 15) << "grid" << 9998 << 2024;
    QTest::newRow("in this year already") << QDate(2024, 6, 15) << "grid" << 2024 << 2024;
    QTest::newRow("a clock after 9998") << QDate(10057, 6, 15) << "box" << 5000 << 9998;
    QTest::newRow("a clock before year 1") << QDate(-44, 6, 15) << "grid" << 5000 << 1;
}

void tst_YearNavigation::thisYearFromTheClock()
{
    QFETCH(QDate, today);
    QFETCH(QString, focus);
    QFETCH(int, from);
    QFETCH(int, year);

    QVERIFY(m_window.open({.today = today, .active = true}));
    enterYear(from);
    QWidget *target = focus == "box" ? static_cast<QWidget *>(Tenro::yearBox()) : grid(8);
    target->setFocus();
    QTest::keyClick(target, Qt::Key_T, Qt::ControlModifier);
    verifyShown(year);
}

void tst_YearNavigation::thisYearFromTheMenu()
{
    enterYear(1868);
    testing::MouseDriver mouse(Form1);
    const QPoint at = grid(4)->geometry().center();
    mouse.press(Qt::RightButton, at);
    mouse.release(Qt::RightButton, at);
    QMenu *menu = Tenro::contextMenu();
    QTRY_VERIFY(menu && menu->isVisible());

    // The year's block follows the printing commands, after a separator.
    const QList<QAction *> entries = menu->actions();
    const qsizetype i = entries.indexOf(Tenro::action("actSave"));
    QVERIFY(i >= 0 && i + 2 < entries.size());
    QVERIFY(entries.at(i + 1)->isSeparator());
    QAction *thisYear = entries.at(i + 2);
    QCOMPARE(thisYear, Tenro::action("actThisYear"));
    QCOMPARE(thisYear->text(), QStringLiteral("今年に戻る"));
    QCOMPARE(thisYear->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_T));

    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(thisYear).center());
    QTRY_VERIFY(!menu->isVisible());
    verifyShown(2024);
}

APPLICATION_TEST_MAIN(tst_YearNavigation)

#include "tst_yearnavigation.moc"

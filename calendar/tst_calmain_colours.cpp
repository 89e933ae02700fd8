// Tenro's own menu and the day colours: where a right click opens the menu,
// the colours painted and remembered, a damaged settings file, and the days'
// tooltips.
#include "CALMain.h"
#include "DayColours.h"
#include "ErrorBox.h"
#include "Holidays.h"
#include "SafeFile.h"
#include "TCalendar.h"
#include "YearBox.h"

#include "ApplicationTestMain.h"
#include "GridPixels.h"
#include "ModalBoxWatcher.h"
#include "MouseDriver.h"
#include "TenroFixture.h"
#include "TenroWindowSuite.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <QTest>
#include <QToolTip>

#include <cerrno>
#include <cstring>

using platform::TCalendar;
using Tenro = testing::TenroFixture;
using testing::ModalBoxWatcher;
using testing::grid;
using testing::label;
using testing::dateOf;
using testing::centreOfDay;
using testing::settingsFile;
using testing::forgetSettings;
using testing::cellOfDay;
using testing::hasColour;

class tst_CALMainColours : public testing::TenroWindowSuite
{
    Q_OBJECT
private slots:
    void contextMenuPlaces_data();
    void contextMenuPlaces();
    void coloursPaintTheDays();
    void coloursRemembered();
    void brokenSettingsStartOff_data();
    void brokenSettingsStartOff();
    void daysDescribed();

};

void tst_CALMainColours::contextMenuPlaces_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<bool>("ours"); // our menu, not the year box's own
    QTest::newRow("a day of a grid") << "grid" << true;
    QTest::newRow("a grid's header") << "header" << true;
    QTest::newRow("a label") << "label" << true;
    QTest::newRow("the window's background") << "background" << true;
    QTest::newRow("the year box") << "box" << false;
}

void tst_CALMainColours::contextMenuPlaces()
{
    QFETCH(QString, place);
    QFETCH(bool, ours);
    TCalendar *may = grid(5);
    QPoint at;
    if (place == "grid")
        at = may->mapTo(Form1, centreOfDay(may, 20));
    else if (place == "header")
        at = may->mapTo(Form1, may->cellRect(3, 0).center());
    else if (place == "label")
        at = label(5)->geometry().center();
    else if (place == "background")
        at = QPoint(4, 300);
    else
        at = Tenro::yearBox()->geometry().center();

    testing::MouseDriver mouse(Form1);
    mouse.press(Qt::RightButton, at);
    mouse.release(Qt::RightButton, at);
    if (ours) {
        QTRY_VERIFY(Tenro::contextMenu() && Tenro::contextMenu()->isVisible());
        QList<QAction *> entries = Tenro::contextMenu()->actions();
        // Other commands follow in blocks of their own, checked by their suites.
        QVERIFY(entries.size() >= 4);
        QVERIFY(entries.size() == 4 || entries.at(4)->isSeparator());
        QCOMPARE(entries.at(0)->text(), QStringLiteral("祝日と土日を色分け"));
        QVERIFY(entries.at(0)->isCheckable());
        QVERIFY(entries.at(1)->isSeparator());
        QCOMPARE(entries.at(2), Tenro::action("actPrint"));
        QCOMPARE(entries.at(3), Tenro::action("actSave"));
        Tenro::contextMenu()->close();
    } else {
        // The box's own edit menu comes up instead.
        QTRY_VERIFY(QApplication::activePopupWidget());
        QVERIFY(QApplication::activePopupWidget() != Tenro::contextMenu());
        QApplication::activePopupWidget()->close();
    }
    // A right press selects nothing.
    for (int i = 1; i <= 12; ++i)
        QCOMPARE(dateOf(i), QDate(2024, i, 15));
}

void tst_CALMainColours::coloursPaintTheDays()
{
    // June 2024: the 1st is a Saturday, the 2nd a Sunday, the 3rd a Monday;
    // the 15th, a Saturday, is selected.
    TCalendar *june = grid(6);
    const QImage plain = june->grab().toImage();
    const QColor text = june->palette().color(QPalette::Active, QPalette::Text);
    QVERIFY(!hasColour(plain, june->rect(), DayColours::Holiday));
    QVERIFY(!hasColour(plain, june->rect(), DayColours::Saturday));

    Tenro::action("actColours")->trigger();
    QVERIFY(Form1->coloursOn());
    const QImage coloured = june->grab().toImage();
    QVERIFY(hasColour(coloured, cellOfDay(june, 2), DayColours::Holiday));
    QVERIFY(!hasColour(coloured, cellOfDay(june, 2), text));
    QVERIFY(hasColour(coloured, cellOfDay(june, 1), DayColours::Saturday));
    QVERIFY(hasColour(coloured, cellOfDay(june, 3), text));
    QVERIFY(!hasColour(coloured, cellOfDay(june, 3), DayColours::Holiday));
    // The selected Saturday keeps the highlight, and the header is as it was.
    QVERIFY(!hasColour(coloured, cellOfDay(june, 15), DayColours::Saturday));
    QCOMPARE(coloured.copy(june->cellRect(0, 0)), plain.copy(june->cellRect(0, 0)));
    // Every grid follows.
    for (int i = 1; i <= 12; ++i)
        QVERIFY(hasColour(grid(i)->grab().toImage(), grid(i)->rect(), DayColours::Holiday));

    Tenro::action("actColours")->trigger();
    QVERIFY(!Form1->coloursOn());
    QCOMPARE(june->grab().toImage(), plain);
}

void tst_CALMainColours::coloursRemembered()
{
    QVERIFY(!Tenro::action("actColours")->isChecked());
    Tenro::action("actColours")->trigger();
    startOn(QDate(2024, 6, 15));
    QVERIFY(Form1->coloursOn());
    QVERIFY(Tenro::action("actColours")->isChecked());
    QVERIFY(hasColour(grid(6)->grab().toImage(), cellOfDay(grid(6), 2), DayColours::Holiday));

    Tenro::action("actColours")->trigger();
    startOn(QDate(2024, 6, 15));
    QVERIFY(!Form1->coloursOn());
    QVERIFY(!Tenro::action("actColours")->isChecked());
}

void tst_CALMainColours::brokenSettingsStartOff_data()
{
    QTest::addColumn<QByteArray>("content"); // written to the settings file
    QTest::addColumn<bool>("folder");         // a folder stands in the file's place
    QTest::addColumn<bool>("on");
    static const char garbage[] = "\x00\xff[[[=\n\xfe=\x01\n[HolidayColours";
    QTest::newRow("binary garbage") << QByteArray(garbage, sizeof garbage - 1) << false << false;
    QTest::newRow("not a truth value") << QByteArray("[General]\nHolidayColours=maybe\n") << false << false;
    QTest::newRow("a number") << QByteArray("[General]\nHolidayColours=1\n") << false << false;
    QTest::newRow("unreadable: a folder") << QByteArray() << true << false;
    QTest::newRow("written by hand, on") << QByteArray("[General]\nHolidayColours=true\n") << false << true;
}

void tst_CALMainColours::brokenSettingsStartOff()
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
    startOn(QDate(2024, 6, 15));
    QCOMPARE(Form1->coloursOn(), on);
    // The switch still works, whether or not the choice can be kept.
    Tenro::action("actColours")->trigger();
    QCOMPARE(Form1->coloursOn(), !on);
    QCOMPARE(hasColour(grid(6)->grab().toImage(), cellOfDay(grid(6), 2), DayColours::Holiday), !on);
    // A choice that cannot be kept is said, with the file and the reason.
    const QStringList said{platform::withFullStop(platform::writeFailureMessage(
        QStringLiteral("保存"), file, QString::fromLocal8Bit(std::strerror(EISDIR))))};
    QCOMPARE(boxes.texts(), folder ? said : QStringList());
    forgetSettings();
}

void tst_CALMainColours::daysDescribed()
{
    // Hovering a day shows the day as the holiday rules describe it; a
    // header cell shows nothing.
    ApplyYear(2025);
    TCalendar *may = grid(5);
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());
    const auto hover = [may](QPoint at) {
        QHelpEvent help(QEvent::ToolTip, at, may->mapToGlobal(at));
        QApplication::sendEvent(may, &help);
    };
    hover(may->cellRect(2, 0).center());
    QVERIFY(!QToolTip::isVisible());
    hover(centreOfDay(may, 6));
    QVERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), holidays::dayDescription(QDate(2025, 5, 6)));
    QToolTip::hideText();
}

APPLICATION_TEST_MAIN(tst_CALMainColours)

#include "tst_calmain_colours.moc"

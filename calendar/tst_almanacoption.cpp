// 「六曜を表示」: off at first, with the tooltips and the page as they were;
// on, the day's almanac after its description and on the page, remembered.
// And the command line's --almanac in its four formats.
#include "AlmanacOption.h"
#include "CALMain.h"
#include "Holidays.h"
#include "TCalendar.h"
#include "YearPage.h"

#include "ApplicationTestMain.h"
#include "MouseDriver.h"
#include "ProgramRun.h"
#include "TenroFixture.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTest>

using Tenro = testing::TenroFixture;

// Exercises the option to show the almanac in three places: the window, the painted year page and
// the program's command line. The window tests open Tenro through m_tenro and switch the option by
// its menu entry or by Form1->almanac(), turning it off again before they end because the choice
// outlasts the window. The page test paints into images directly and needs no window. The command
// line tests start the program as a separate process through run() and judge its exit status and
// output.
class tst_AlmanacOption : public QObject
{
    Q_OBJECT
private slots:
    void offAtFirstInTheMenu();
    void tooltipGainsTheAlmanac();
    void choiceIsRemembered();
    void pageShowsTheAlmanac();
    void commandLine_data();
    void commandLine();
    void commandLineRefusals();

private:
    testing::ProgramRun run(const QStringList &arguments) const;
    Tenro m_tenro;
};

void tst_AlmanacOption::offAtFirstInTheMenu()
{
    QVERIFY(m_tenro.open());
    testing::MouseDriver mouse(Form1);
    // This point is bare window: the grids begin at x = 8, the second row ends at y = 296 and the
    // third starts at 320.
    mouse.press(Qt::RightButton, QPoint(4, 300));
    mouse.release(Qt::RightButton, QPoint(4, 300));
    QMenu *menu = Tenro::contextMenu();
    QTRY_VERIFY(menu && menu->isVisible());
    QAction *almanac = Tenro::action("actAlmanac");
    QVERIFY(almanac);
    QVERIFY(menu->actions().contains(almanac));
    QCOMPARE(almanac->text(), QStringLiteral("六曜を表示"));
    QVERIFY(almanac->isCheckable());
    QVERIFY(!almanac->isChecked());
    // The click covers the path from the menu entry to the option; setOn(false) below covers the
    // way back, from the option to the entry's check mark.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(almanac).center());
    QTRY_VERIFY(!menu->isVisible());
    QVERIFY(Form1->almanac()->isOn());
    Form1->almanac()->setOn(false);
    QVERIFY(!almanac->isChecked());
}

void tst_AlmanacOption::tooltipGainsTheAlmanac()
{
    QVERIFY(m_tenro.open({QDate(2026, 1, 10)}));
    platform::TCalendar *may = Form1->calendar(5);
    const QDate day(2026, 5, 6);
    QCOMPARE(may->dayDescription(day), holidays::dayDescription(day));
    Form1->almanac()->setOn(true);
    // The holiday text keeps its place in front. This day has no almanac name, so 六曜 follows at
    // once; on 4 February 立春 comes between.
    QCOMPARE(may->dayDescription(day), QStringLiteral("令和8年5月6日(水) 振替休日 · 仏滅 · 旧3月20日"));
    QCOMPARE(Form1->calendar(2)->dayDescription({2026, 2, 4}),
             QStringLiteral("令和8年2月4日(水) · 立春 · 仏滅 · 旧12月17日"));
    // Before 1873 there is no almanac to add.
    QCOMPARE(may->dayDescription({1872, 5, 6}), holidays::dayDescription({1872, 5, 6}));
    Form1->almanac()->setOn(false);
    QCOMPARE(may->dayDescription(day), holidays::dayDescription(day));
}

void tst_AlmanacOption::choiceIsRemembered()
{
    QVERIFY(m_tenro.open());
    Form1->almanac()->setOn(true);
    QVERIFY(m_tenro.open());
    QVERIFY(Form1->almanac()->isOn());
    // Off has to survive a reopening too: a store that could only keep the option on would pass
    // the first half.
    Form1->almanac()->setOn(false);
    QVERIFY(m_tenro.open());
    QVERIFY(!Form1->almanac()->isOn());
}

void tst_AlmanacOption::pageShowsTheAlmanac()
{
    const auto page = [](bool almanac) {
        QImage image(yearpage::PngSize, QImage::Format_RGB32);
        // A new QImage holds undefined pixels, so without the fill both the comparison and the ink
        // count would read chance values.
        image.fill(Qt::white);
        QPainter painter(&image);
        yearpage::Style style{platform::TCalendar::weekdayNames(QLocale()), {}};
        style.almanac = almanac;
        yearpage::paint(painter, 2026, style);
        return image;
    };
    const QImage plain = page(false), withAlmanac = page(true);
    QVERIFY(plain != withAlmanac);
    // The 六曜 under a day: its cell's lower part holds ink only with it.
    const QRectF area(QPointF(0, 0), QSizeF(yearpage::PngSize));
    const QRect cell = yearpage::dayCell(area, QDate(2026, 5, 6)).toRect();
    // The lowest fifth of the cell, less its last pixel row, since QRect::bottom() is top + height
    // - 1: a cell 50 high from y = 100 gives rows 139 to 148.
    const QRect below(cell.left(), cell.bottom() - cell.height() / 5, cell.width(), cell.height() / 5);
    const auto inked = [&](const QImage &image) {
        int count = 0;
        for (int y = below.top(); y <= below.bottom(); ++y)
            for (int x = below.left(); x <= below.right(); ++x)
                count += qGray(image.pixel(x, y)) < 200;
        return count;
    };
    // Zero here gives the next check its meaning: whatever is dark in the strip then comes from
    // the almanac alone.
    QCOMPARE(inked(plain), 0);
    QVERIFY(inked(withAlmanac) > 5);
}

testing::ProgramRun tst_AlmanacOption::run(const QStringList &arguments) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Removed from the child's copy only. The program must print without a display, and must not
    // inherit a platform plugin chosen for this test.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    return testing::runProgram(QStringLiteral(TENRO_PROGRAM), arguments, environment);
}

void tst_AlmanacOption::commandLine_data()
{
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    QTest::newRow("text") << "2026" << "text" << "2026-02-03\t先負\t旧12月16日\t節分\n";
    // With no named day the last field is empty but its tab stays, so a line has four fields
    // either way.
    QTest::newRow("text, a plain day") << "2026" << "text" << "2026-05-06\t仏滅\t旧3月20日\t\n";
    QTest::newRow("csv") << "2026" << "csv" << "2026-02-03,先負,12,false,16,節分\r\n";
    QTest::newRow("csv, 閏11月") << "2033" << "csv" << "2033-12-22,大安,11,true,1,\r\n";
    QTest::newRow("ics") << "2026" << "ics" << "SUMMARY:節分";
}

void tst_AlmanacOption::commandLine()
{
    QFETCH(QString, year);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    const testing::ProgramRun result = run({"--almanac", year, "--format", format});
    QCOMPARE(result.status, 0);
    QCOMPARE(result.err, QString());
    QVERIFY2(result.out.contains(expected), qPrintable(result.out.left(300)));
    if (format == u"text") // one line a day: every day of a lunisolar year
        QCOMPARE(result.out.count(u'\n'), QDate(year.toInt(), 1, 1).daysInYear());
    if (format == u"ics") // named days only
        QVERIFY(!result.out.contains(QStringLiteral("仏滅")));
}

void tst_AlmanacOption::commandLineRefusals()
{
    const testing::ProgramRun json = run({"--almanac=2201", "--format", "json"});
    QCOMPARE(json.status, 0);
    const QJsonArray days = QJsonDocument::fromJson(json.out.toUtf8()).array();
    // Text that is not JSON parses to an empty array and stops here, before first(), which needs
    // an element.
    QVERIFY(days.size() > 24);
    // After the lunisolar years, named days only, without 六曜 or 旧暦.
    QCOMPARE(days.first().toObject().value(QStringLiteral("date")).toString(), QStringLiteral("2201-01-06"));
    // isNull() is false for a missing key, so the key must be there with the value null.
    QVERIFY(days.first().toObject().value(QStringLiteral("rokuyo")).isNull());
    QCOMPARE(days.first().toObject().value(QStringLiteral("names")).toArray().first().toString(),
             QStringLiteral("小寒"));
    QCOMPARE(run({"--almanac", "1872"}).out, QString());
    // Each set asks for two things at once: two listings, a listing and a saved picture, or two
    // years.
    for (const QStringList &arguments : {QStringList{"--almanac", "--holidays", "2026"},
                                         QStringList{"--almanac", "2026", "--save", "a.png"},
                                         QStringList{"--almanac", "2027", "2026"}}) {
        const testing::ProgramRun refused = run(arguments);
        QCOMPARE(refused.status, 2);
        QVERIFY(!refused.err.isEmpty());
    }
}

APPLICATION_TEST_MAIN(tst_AlmanacOption)

#include "tst_almanacoption.moc"

// Tenro's window as it starts: its controls as designed, their fonts in every
// locale, the tab order, the window centred, and the grids on the clock's year.
#include "CALMain.h"
#include "YearBox.h"

#include "ApplicationTestMain.h"
#include "ModalBoxWatcher.h"
#include "TenroFixture.h"
#include "TenroWindowSuite.h"

#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QStandardPaths>
#include <QTest>

using Tenro = testing::TenroFixture;
using testing::ModalBoxWatcher;
using testing::grid;
using testing::label;
using testing::dateOf;
using testing::forgetSettings;

class tst_CALMain : public testing::TenroWindowSuite
{
    Q_OBJECT
private slots:
    void startUp();
    void sameFacesInEveryLocale();
    void applicationFontLeftAsFound();
    void controlsAsDesigned_data();
    void controlsAsDesigned();
    void labelsFitTheirText();
    void tabOrder();
    void clockBeyondTheYears_data();
    void clockBeyondTheYears();
    void centring_data();
    void centring();
    void centredOnPrimaryScreen();

};

void tst_CALMain::startUp()
{
    QCOMPARE(Form1->objectName(), QStringLiteral("Form1"));
    QCOMPARE(Form1->windowTitle(), QStringLiteral("Tenro"));
    QCOMPARE(Form1->palette().color(QPalette::Window), QColor(128, 128, 0));
    QVERIFY(Form1->autoFillBackground());
    QCOMPARE(Form1->font().pixelSize(), 13);

    QCOMPARE(Tenro::yearBox()->text(), QStringLiteral("2001"));
    QCOMPARE(QApplication::focusWidget(), Tenro::yearBox());
    QCOMPARE(Tenro::yearBox()->selectedText(), QStringLiteral("2001"));
    QCOMPARE(Tenro::yearBox()->font().pixelSize(), 19);
    QVERIFY(Tenro::yearBox()->font().bold());

    for (int i = 1; i <= 12; ++i) {
        // The accessor hands out the controls the design names.
        QCOMPARE(grid(i)->objectName(), QStringLiteral("Calendar%1").arg(i));
        QCOMPARE(label(i)->objectName(), QStringLiteral("Label%1").arg(i));
        QCOMPARE(dateOf(i), QDate(2024, i, 15));
        QVERIFY(!grid(i)->useCurrentDate());
        QCOMPARE(grid(i)->startOfWeek(), 0);
        QCOMPARE(grid(i)->font().pixelSize(), 15);
        QVERIFY(grid(i)->font().bold());
        QCOMPARE(label(i)->text(), QString::number(i) + QStringLiteral("月"));
        QCOMPARE(label(i)->palette().color(QPalette::Window), QColor(Qt::white));
        QVERIFY(label(i)->autoFillBackground());
    }
}

void tst_CALMain::sameFacesInEveryLocale()
{
    // Each control in the face of the first installed font that stands for
    // its designed name, by whatever name the locale gives that face: under
    // ja_JP the labels once took the proportional IPA Pゴシック.
    const auto faceOf = [](const QString &designed) {
        return QFontInfo(QFont(QFont::substitutes(designed).constFirst())).family();
    };
    const QString system = faceOf(QStringLiteral("System"));
    QCOMPARE(QFontInfo(Form1->font()).family(), system);
    QCOMPARE(QFontInfo(Tenro::yearBox()->font()).family(), faceOf(QStringLiteral("ＭＳ ゴシック")));
    for (int i = 1; i <= 12; ++i) {
        QCOMPARE(QFontInfo(label(i)->font()).family(), system);
        QCOMPARE(QFontInfo(grid(i)->font()).family(), faceOf(QStringLiteral("標準ゴシック")));
    }
}

void tst_CALMain::applicationFontLeftAsFound()
{
    // Boxes, menus and tooltips keep the desktop's font, whatever the window
    // does with it while it is made.
    m_window.close();
    const QFont before = QApplication::font();
    startOn(QDate(2024, 6, 15));
    QCOMPARE(QApplication::font(), before);
    QCOMPARE(QApplication::font().pixelSize(), before.pixelSize());
    QCOMPARE(QApplication::font().families(), before.families());
}

// The window as designed: the one table of its geometry, in pixels of the
// client area, held against what the window shows. Other tests take places
// from the window itself. Labels size themselves to their text, so only their
// places are the design's (labelsFitTheirText checks their sizes); the
// window's own place is the screen's (centredOnPrimaryScreen).
void tst_CALMain::controlsAsDesigned_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("compared"); // geometry, place or size
    const auto control = [](const char *name, QRect geometry) {
        QTest::newRow(name) << QString::fromLatin1(name) << geometry << "geometry";
    };
    const auto label = [](const char *name, QPoint place) {
        QTest::newRow(name) << QString::fromLatin1(name) << QRect(place, QSize(43, 18)) << "place";
    };
    // The designed outer size, 626 x 477, less a 4-pixel frame and a 19-pixel caption.
    QTest::newRow("Form1, client area") << "Form1" << QRect(0, 0, 618, 450) << "size";
    control("Edit1", {272, 0, 65, 27});
    label("Label1", {56, 16});
    label("Label2", {208, 16});
    label("Label3", {360, 16});
    label("Label4", {512, 16});
    label("Label5", {56, 160});
    label("Label6", {208, 160});
    label("Label7", {360, 160});
    label("Label8", {512, 160});
    label("Label9", {64, 304}); // 8 pixels right of Label1 and Label5
    label("Label10", {208, 304});
    label("Label11", {360, 304});
    label("Label12", {512, 304});
    control("Calendar1", {8, 32, 145, 121}); // one pixel higher than the rest
    control("Calendar2", {160, 32, 145, 120});
    control("Calendar3", {312, 32, 145, 120});
    control("Calendar4", {464, 32, 145, 120});
    control("Calendar5", {8, 176, 145, 120});
    control("Calendar6", {160, 176, 145, 120});
    control("Calendar7", {312, 176, 145, 120});
    control("Calendar8", {464, 176, 145, 120});
    control("Calendar9", {8, 320, 145, 120});
    control("Calendar10", {160, 320, 145, 120});
    control("Calendar11", {312, 320, 145, 120});
    control("Calendar12", {464, 320, 145, 120});
}

void tst_CALMain::controlsAsDesigned()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, compared);
    auto *widget = name == Form1->objectName() ? Form1 : Form1->findChild<QWidget *>(name);
    QVERIFY(widget);
    if (compared == u"place")
        QCOMPARE(widget->pos(), geometry.topLeft());
    else if (compared == u"size")
        QCOMPARE(widget->size(), geometry.size());
    else
        QCOMPARE(widget->geometry(), geometry);
}

void tst_CALMain::labelsFitTheirText()
{
    for (int i = 1; i <= 12; ++i) {
        QLabel *l = label(i);
        const QFontMetrics metrics(l->font());
        QVERIFY(l->width() >= metrics.horizontalAdvance(l->text()));
        QVERIFY(l->height() >= metrics.height());
        // Auto-sized: no wider than the text with a little room to spare.
        QVERIFY(l->width() <= metrics.horizontalAdvance(l->text()) + 4);
    }
    QCOMPARE(label(9)->x() - label(1)->x(), 8);
    QCOMPARE(label(9)->x() - label(5)->x(), 8);

    // The white box is painted behind the text, over the olive window.
    const QImage image = Form1->grab().toImage();
    QCOMPARE(image.pixelColor(label(9)->geometry().topLeft()), QColor(Qt::white));
    QCOMPARE(image.pixelColor(label(9)->x() - 1, label(9)->y()), QColor(128, 128, 0));
}

void tst_CALMain::tabOrder()
{
    QStringList order;
    QWidget *w = Tenro::yearBox();
    for (int i = 0; i < 14; ++i) {
        order << w->objectName();
        QTest::keyClick(w, Qt::Key_Tab);
        w = QApplication::focusWidget();
        QVERIFY(w);
    }
    QStringList expected{"Edit1"};
    for (int i = 1; i <= 12; ++i)
        expected << QStringLiteral("Calendar%1").arg(i);
    expected << "Edit1";
    QCOMPARE(order, expected);
    // Tabbing through never moved a grid's selection.
    for (int i = 1; i <= 12; ++i)
        QCOMPARE(dateOf(i), QDate(2024, i, 15));
}

void tst_CALMain::clockBeyondTheYears_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("shown"); // January's date; every grid shows its month of that year
    QTest::newRow("9998") << QDate(9998, 6, 15) << QDate(9998, 1, 15);
    QTest::newRow("9999") << QDate(9999, 6, 15) << QDate(9998, 1, 15);
    QTest::newRow("10057") << QDate(10057, 3, 15) << QDate(9998, 1, 15);
    QTest::newRow("29 February 10060") << QDate(10060, 2, 29) << QDate(9998, 1, 28);
    QTest::newRow("before year 1") << QDate(-44, 3, 15) << QDate(1, 1, 15);
}

// A clock outside the years the window accepts starts the grids on the
// nearest one, every grid on its month under its label, without a box.
void tst_CALMain::clockBeyondTheYears()
{
    QFETCH(QDate, today);
    QFETCH(QDate, shown);
    ModalBoxWatcher boxes;
    startOn(today);
    QCOMPARE(boxes.texts(), QStringList());
    for (int i = 1; i <= 12; ++i) {
        QCOMPARE(grid(i)->year(), shown.year());
        QCOMPARE(grid(i)->month(), i);
        QCOMPARE(label(i)->text(), QString::number(i) + QStringLiteral("月"));
    }
    QCOMPARE(grid(1)->day(), shown.day());
}

void tst_CALMain::centring_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QPoint>("position");
    QTest::newRow("1024 x 768") << QSize(1024, 768) << QPoint(199, 145);
    QTest::newRow("400 high truncates toward zero") << QSize(1024, 400) << QPoint(199, -38);
    QTest::newRow("exactly the window") << QSize(626, 477) << QPoint(0, 0);
    QTest::newRow("one pixel short") << QSize(625, 476) << QPoint(0, 0);
    QTest::newRow("small screen") << QSize(500, 300) << QPoint(-63, -88);
    QTest::newRow("1920 x 1080") << QSize(1920, 1080) << QPoint(647, 301);
}

void tst_CALMain::centring()
{
    QFETCH(QSize, screen);
    QFETCH(QPoint, position);
    QCOMPARE(TForm1::centredPosition(screen), position);
}

void tst_CALMain::centredOnPrimaryScreen()
{
    TForm1 form;
    QCOMPARE(form.pos(), TForm1::centredPosition(QGuiApplication::primaryScreen()->geometry().size()));
}

APPLICATION_TEST_MAIN(tst_CALMain)

#include "tst_calmain.moc"

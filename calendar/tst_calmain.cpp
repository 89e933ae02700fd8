#include "CALMain.h"
#include "DayColours.h"
#include "ErrorBox.h"
#include "Holidays.h"
#include "SafeFile.h"
#include "TCalendar.h"
#include "YearBox.h"

#include "ApplicationTestMain.h"
#include "FailingWrites.h"
#include "GridPixels.h"
#include "ModalBoxWatcher.h"
#include "MouseDriver.h"
#include "TenroFixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPrinter>
#include <QScopeGuard>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <sys/stat.h>

using platform::TCalendar;
using Tenro = testing::TenroFixture;
using testing::ModalBoxWatcher;

namespace {

using testing::cellOfDay;
using testing::hasColour;

TCalendar *grid(int i)
{
    return Form1->calendar(i);
}

QLabel *label(int i)
{
    return Tenro::label(i);
}

QDate dateOf(int i)
{
    return grid(i)->date();
}

QPoint centreOfDay(const TCalendar *calendar, int day)
{
    for (int r = 1; r < TCalendar::RowCount; ++r)
        for (int c = 0; c < TCalendar::ColCount; ++c)
            if (calendar->CellText(c, r) == QString::number(day))
                return calendar->cellRect(c, r).center();
    return {};
}

QString settingsFile()
{
    return TForm1::settings().fileName();
}

// Clears the remembered settings, whatever stands in the file's place.
void forgetSettings()
{
    const QString file = settingsFile();
    QDir(file).removeRecursively();
    QFile::remove(file);
}

} // namespace

class tst_CALMain : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startUp();
    void sameFacesInEveryLocale();
    void applicationFontLeftAsFound();
    void controlsAsDesigned_data();
    void controlsAsDesigned();
    void labelsFitTheirText();
    void tabOrder();
    void yearBoxSelectsAllOnFocus();
    void enterVariants_data();
    void enterVariants();
    void yearTexts_data();
    void yearTexts();
    void otherKeysEditTheBox();
    void tenRefusedTextsInARow();
    void undoKeepsRecentEditsOnly();
    void applyYearRange_data();
    void applyYearRange();
    void pickedDaySurvivesEnter();
    void daysTheTargetMonthLacks_data();
    void daysTheTargetMonthLacks();
    void clockBeyondTheYears_data();
    void clockBeyondTheYears();
    void centring_data();
    void centring();
    void centredOnPrimaryScreen();

    void contextMenuPlaces_data();
    void contextMenuPlaces();
    void coloursPaintTheDays();
    void coloursRemembered();
    void brokenSettingsStartOff_data();
    void brokenSettingsStartOff();
    void daysDescribed();
    void saveByType_data();
    void saveByType();
    void saveCancelled();
    void saveFailureShowsBox_data();
    void saveFailureShowsBox();
    void saveDialogAsksBeforeReplacing();
    void printsTheShownYear();
    void failedWriteKeepsTheOldFile_data();
    void failedWriteKeepsTheOldFile();
    void shortcuts_data();
    void shortcuts();
    void suffixFromFilter_data();
    void suffixFromFilter();

private:
    void startOn(QDate today);
    void enterYear(const QString &text);

    Tenro m_window;
};

void tst_CALMain::startOn(QDate today)
{
    QVERIFY(m_window.open({.today = today, .active = true}));
}

void tst_CALMain::enterYear(const QString &text)
{
    Tenro::yearBox()->setText(text);
    Tenro::yearBox()->setFocus();
    QTest::keyClick(Tenro::yearBox(), Qt::Key_Return);
}

void tst_CALMain::initTestCase()
{
    // Settings go to a folder of the test's own, never the user's.
    QStandardPaths::setTestModeEnabled(true);
}

void tst_CALMain::init()
{
    forgetSettings();
    startOn(QDate(2024, 6, 15));
}

void tst_CALMain::cleanup()
{
    m_window.close();
}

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

void tst_CALMain::yearBoxSelectsAllOnFocus()
{
    YearBox *edit = Tenro::yearBox();
    // Gaining the focus by Tab from the last grid selects the whole text.
    grid(12)->setFocus();
    edit->deselect();
    QTest::keyClick(grid(12), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), edit);
    QCOMPARE(edit->selectedText(), QStringLiteral("2001"));

    // So does any focus change that is not a left press...
    grid(1)->setFocus();
    edit->deselect();
    edit->setFocus(Qt::OtherFocusReason);
    QCOMPARE(edit->selectedText(), QStringLiteral("2001"));

    // ...a middle press included, which neither moves the caret nor pastes...
    grid(1)->setFocus();
    edit->deselect();
    QTest::mouseClick(edit, Qt::MiddleButton, {}, edit->rect().center());
    QCOMPARE(QApplication::focusWidget(), edit);
    QCOMPARE(edit->selectedText(), QStringLiteral("2001"));
    QCOMPARE(edit->text(), QStringLiteral("2001"));

    // ...but a left press puts the cursor where it was pressed.
    grid(1)->setFocus();
    edit->deselect();
    QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
    QCOMPARE(QApplication::focusWidget(), edit);
    QVERIFY(!edit->hasSelectedText());
}

void tst_CALMain::enterVariants_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("Enter") << int(Qt::Key_Return) << Qt::KeyboardModifiers();
    QTest::newRow("Shift+Enter") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ShiftModifier);
    QTest::newRow("Ctrl+Enter") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ControlModifier);
    QTest::newRow("Alt+Enter") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::AltModifier);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier);
}

void tst_CALMain::enterVariants()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    ModalBoxWatcher boxes;
    QSignalSpy returns(Tenro::yearBox(), &QLineEdit::returnPressed);
    QTest::keyClick(Tenro::yearBox(), Qt::Key(key), modifiers);
    for (int i = 1; i <= 12; ++i)
        QCOMPARE(dateOf(i), QDate(2001, i, 15));
    QCOMPARE(Tenro::yearBox()->text(), QStringLiteral("2001"));
    // The handler took the press: the box itself never saw it.
    QCOMPARE(returns.count(), 0);
    QVERIFY(boxes.texts().isEmpty());
}

void tst_CALMain::yearTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("year"); // where the grids end up; 2024 is where they start
    QTest::addColumn<bool>("refused");

    QTest::newRow("9998 is the last year") << "9998" << 9998 << false;
    QTest::newRow("1 is the first year") << "1" << 1 << false;
    QTest::newRow("9999 silent") << "9999" << 2024 << false;
    QTest::newRow("0 silent") << "0" << 2024 << false;
    QTest::newRow("-5 silent") << "-5" << 2024 << false;
    QTest::newRow("$FFFFFFFF is -1, silent") << "$FFFFFFFF" << 2024 << false;
    QTest::newRow("blank before") << " 2001" << 2001 << false;
    QTest::newRow("hex with $") << "$7D1" << 2001 << false;
    QTest::newRow("hex with 0x") << "0x7d1" << 2001 << false;
    QTest::newRow("hex with X") << "X7D1" << 2001 << false;
    QTest::newRow("plus sign") << "+2001" << 2001 << false;
    QTest::newRow("leading zero") << "02001" << 2001 << false;
    QTest::newRow("empty") << "" << 2024 << true;
    QTest::newRow("full-width digits") << "２００１" << 2024 << true;
    QTest::newRow("blank after") << "2001 " << 2024 << true;
    QTest::newRow("signed hex") << "-$7D1" << 2024 << true;
    QTest::newRow("0x alone") << "0x" << 2024 << true;
    QTest::newRow("beyond int") << "2147483648" << 2024 << true;
    QTest::newRow("words") << "二千一年" << 2024 << true;
}

void tst_CALMain::yearTexts()
{
    QFETCH(QString, text);
    QFETCH(int, year);
    QFETCH(bool, refused);

    ModalBoxWatcher boxes;
    enterYear(text);
    if (refused) {
        QTRY_COMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().text, QStringLiteral("'%1' は整数ではありません.").arg(text));
        QCOMPARE(boxes.last().caption, QStringLiteral("Tst_calmain"));
        QCOMPARE(boxes.last().icon, QMessageBox::Critical);
    } else {
        QCOMPARE(boxes.texts(), QStringList());
    }
    QCOMPARE(Tenro::yearBox()->text(), text);
    for (int i = 1; i <= 12; ++i)
        QCOMPARE(dateOf(i), QDate(year, i, 15));

    // The program goes on: the next Enter still works.
    enterYear(QStringLiteral("2001"));
    QCOMPARE(dateOf(12), QDate(2001, 12, 15));
}

void tst_CALMain::otherKeysEditTheBox()
{
    YearBox *edit = Tenro::yearBox();
    // The whole text is selected at start, so typing replaces it.
    QTest::keyClicks(edit, QStringLiteral("1999"));
    QCOMPARE(edit->text(), QStringLiteral("1999"));
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClicks(edit, QStringLiteral("8x"));
    QCOMPARE(edit->text(), QStringLiteral("998x"));
    for (int i = 1; i <= 12; ++i)
        QCOMPARE(dateOf(i), QDate(2024, i, 15));
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(dateOf(3), QDate(998, 3, 15));
}

void tst_CALMain::tenRefusedTextsInARow()
{
    // Each refusal goes to the box from inside the year box's own handler;
    // under the sanitizers ten of them in a row leak nothing.
    ModalBoxWatcher boxes;
    for (int i = 0; i < 10; ++i) {
        const QString text = QStringLiteral("20x%1").arg(i);
        enterYear(text);
        QCOMPARE(boxes.count(), i + 1);
        QCOMPARE(boxes.last().text, QStringLiteral("'%1' は整数ではありません.").arg(text));
        // The focus comes back to the year box, its whole text selected, so
        // that typing replaces it.
        QTRY_COMPARE(QApplication::focusWidget(), Tenro::yearBox());
        QCOMPARE(Tenro::yearBox()->selectedText(), text);
    }
    for (int i = 1; i <= 12; ++i)
        QCOMPARE(dateOf(i), QDate(2024, i, 15));
}

void tst_CALMain::undoKeepsRecentEditsOnly()
{
    // Two hundred years entered one after another, each typed over the last.
    YearBox *edit = Tenro::yearBox();
    for (int year = 1001; year <= 1200; ++year) {
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, QString::number(year));
        QTest::keyClick(edit, Qt::Key_Return);
    }
    QCOMPARE(dateOf(1), QDate(1200, 1, 15));

    // Ctrl+Z takes back the last entry...
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(edit->text(), QStringLiteral("1199"));
    // ...but the box keeps no history of every entry since the start.
    for (int i = 0; i < 500; ++i)
        QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    // (Each entry is four edits; fifty entries back is far beyond a small bound.)
    const int reached = edit->text().toInt();
    QVERIFY2(reached >= 1150 && reached <= 1200, qPrintable(edit->text()));
    // Typing goes on from there as usual.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, QStringLiteral("1999"));
    QCOMPARE(edit->text(), QStringLiteral("1999"));
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(edit->text() != QStringLiteral("1999"));
}

void tst_CALMain::applyYearRange_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("shown");
    QTest::newRow("0") << 0 << 2024;
    QTest::newRow("1") << 1 << 1;
    QTest::newRow("9998") << 9998 << 9998;
    QTest::newRow("9999") << 9999 << 2024;
    QTest::newRow("most negative") << int(INT_MIN) << 2024;
}

void tst_CALMain::applyYearRange()
{
    QFETCH(int, year);
    QFETCH(int, shown);
    ApplyYear(year);
    for (int i = 1; i <= 12; ++i)
        QCOMPARE(dateOf(i), QDate(shown, i, 15));
}

void tst_CALMain::pickedDaySurvivesEnter()
{
    TCalendar *may = grid(5);
    QTest::mouseClick(may, Qt::LeftButton, {}, centreOfDay(may, 20));
    QCOMPARE(dateOf(5), QDate(2024, 5, 20));
    QCOMPARE(dateOf(6), QDate(2024, 6, 15));
    enterYear(QStringLiteral("2001"));
    QCOMPARE(dateOf(5), QDate(2001, 5, 20));
    QCOMPARE(may->CellText(may->col(), may->row()), QStringLiteral("20"));
    for (int i = 1; i <= 12; ++i)
        if (i != 5)
            QCOMPARE(dateOf(i), QDate(2001, i, 15));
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

void tst_CALMain::daysTheTargetMonthLacks_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("pickMonth"); // a grid to pick a day in after start-up, or 0
    QTest::addColumn<int>("pickDay");
    QTest::addColumn<int>("year");      // entered afterwards
    QTest::addColumn<QList<int>>("days"); // each grid's day at the end

    const QList<int> clamped31{31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    QTest::newRow("start on 31 January") << QDate(2024, 1, 31) << 0 << 0 << 2024 << clamped31;
    QTest::newRow("start on 31 January, then a common year")
        << QDate(2024, 1, 31) << 0 << 0 << 2023
        << QList<int>{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    QTest::newRow("start on 30 March") << QDate(2023, 3, 30) << 0 << 0 << 2023
        << QList<int>{30, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30};
    QTest::newRow("29 February into 2023") << QDate(2024, 2, 29) << 0 << 0 << 2023
        << QList<int>{29, 28, 29, 29, 29, 29, 29, 29, 29, 29, 29, 29};
    QTest::newRow("picked 29 February into 2023") << QDate(2024, 6, 15) << 2 << 29 << 2023
        << QList<int>{15, 28, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15};
    QTest::newRow("picked 31st into another year") << QDate(2024, 6, 15) << 3 << 31 << 1582
        << QList<int>{15, 15, 31, 15, 15, 15, 15, 15, 15, 15, 15, 15};
}

void tst_CALMain::daysTheTargetMonthLacks()
{
    QFETCH(QDate, today);
    QFETCH(int, pickMonth);
    QFETCH(int, pickDay);
    QFETCH(int, year);
    QFETCH(QList<int>, days);

    ModalBoxWatcher boxes;
    startOn(today);
    for (int i = 1; i <= 12; ++i) {
        QCOMPARE(grid(i)->month(), i);
        QCOMPARE(grid(i)->year(), today.year());
        QCOMPARE(label(i)->text(), QString::number(i) + QStringLiteral("月"));
    }
    if (pickMonth) {
        TCalendar *picked = grid(pickMonth);
        QTest::mouseClick(picked, Qt::LeftButton, {}, centreOfDay(picked, pickDay));
        QCOMPARE(picked->day(), pickDay);
    }
    enterYear(QString::number(year));
    for (int i = 1; i <= 12; ++i)
        QCOMPARE(dateOf(i), QDate(year, i, days.at(i - 1)));
    QCOMPARE(boxes.texts(), QStringList());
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

void tst_CALMain::contextMenuPlaces_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<bool>("ours"); // our menu, not the year box's own
    QTest::newRow("a day of a grid") << "grid" << true;
    QTest::newRow("a grid's header") << "header" << true;
    QTest::newRow("a label") << "label" << true;
    QTest::newRow("the window's background") << "background" << true;
    QTest::newRow("the year box") << "box" << false;
}

void tst_CALMain::contextMenuPlaces()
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

void tst_CALMain::coloursPaintTheDays()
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

void tst_CALMain::coloursRemembered()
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

void tst_CALMain::brokenSettingsStartOff_data()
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

void tst_CALMain::brokenSettingsStartOff()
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

void tst_CALMain::daysDescribed()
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

void tst_CALMain::saveByType_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("magic");
    QTest::addColumn<bool>("colours");
    QTest::newRow("pdf") << "year.pdf" << QByteArray("%PDF") << false;
    QTest::newRow("png") << "year.png" << QByteArray("\x89PNG") << false;
    QTest::newRow("png, colours on") << "year.png" << QByteArray("\x89PNG") << true;
    QTest::newRow("PNG in capitals") << "YEAR.PNG" << QByteArray("\x89PNG") << false;
}

void tst_CALMain::saveByType()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, magic);
    QFETCH(bool, colours);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QString suggested;
    Form1->chooseSaveFile = [&](const QString &s) { suggested = s; return path; };
    Form1->setColoursOn(colours);
    ApplyYear(2025);
    ModalBoxWatcher boxes;
    Form1->SaveYear();
    QCOMPARE(QFileInfo(suggested).fileName(), QStringLiteral("2025.pdf"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.read(magic.size()), magic);
    QCOMPARE(boxes.texts(), QStringList());
    // The page marks the days in the window's colours, on or off.
    if (magic == "\x89PNG") {
        const QImage page = QImage(path).convertToFormat(QImage::Format_RGB32);
        QVERIFY(hasColour(page, page.rect(), DayColours::Holiday));
        QVERIFY(hasColour(page, page.rect(), DayColours::Saturday));
    }
}

void tst_CALMain::saveCancelled()
{
    QString suggested;
    Form1->chooseSaveFile = [&](const QString &s) { suggested = s; return QString(); };
    ModalBoxWatcher boxes;
    Form1->SaveYear();
    QVERIFY(!suggested.isEmpty());
    QVERIFY(!QFile::exists(suggested));
    QCOMPARE(boxes.texts(), QStringList());
}

void tst_CALMain::saveFailureShowsBox_data()
{
    QTest::addColumn<QString>("name"); // within a fresh folder holding the file "plain"
    QTest::addColumn<int>("error");    // the reason the box gives
    QTest::newRow("below a plain file") << "plain/year.pdf" << ENOTDIR;
    QTest::newRow("in a missing folder") << "missing/year.png" << ENOENT;
    QTest::newRow("onto a folder") << "folder.pdf" << EISDIR;
    QTest::newRow("onto a FIFO") << "fifo.pdf" << 0;
}

void tst_CALMain::saveFailureShowsBox()
{
    QFETCH(QString, name);
    QFETCH(int, error);
    QTemporaryDir dir;
    QFile plain(dir.filePath(QStringLiteral("plain")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.pdf")));
    QCOMPARE(mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("fifo.pdf"))).constData(), 0600), 0);
    const QStringList before = QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System);

    const QString path = dir.filePath(name);
    Form1->chooseSaveFile = [&](const QString &) { return path; };
    ModalBoxWatcher boxes;
    Form1->SaveYear();
    // A name that is no regular file is refused as such.
    const QString reason = error ? QString::fromLocal8Bit(std::strerror(error)) : QStringLiteral("普通のファイルではありません");
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("%1 に保存できませんでした: %2.")
                                            .arg(QDir::toNativeSeparators(path), reason)});
    QCOMPARE(boxes.last().icon, QMessageBox::Critical);
    // Nothing else changed: no file left behind, the grids where they were.
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System), before);
    QVERIFY(!QFileInfo(dir.filePath(QStringLiteral("fifo.pdf"))).isFile());
    QCOMPARE(QFileInfo(plain.fileName()).size(), 0);
    for (int i = 1; i <= 12; ++i)
        QCOMPARE(dateOf(i), QDate(2024, i, 15));
}

// A name typed without its suffix takes the chosen filter's before the save
// dialog asks whether to replace a file: the file of that name is asked about.
void tst_CALMain::saveDialogAsksBeforeReplacing()
{
    QTemporaryDir dir;
    const QString precious = dir.filePath(QStringLiteral("precious.pdf"));
    {
        QFile file(precious);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("kept");
    }
    QString question;
    ModalBoxWatcher boxes;
    boxes.onBox = [&](QMessageBox *box) {
        question = box->text();
        if (QAbstractButton *no = box->button(QMessageBox::No))
            no->click();
    };
    bool typed = false;
    std::function<void()> type = [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        auto *name = dialog ? dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")) : nullptr;
        if (!name) {
            QTimer::singleShot(10, this, type);
            return;
        }
        typed = true;
        name->setText(dir.filePath(QStringLiteral("precious")));
        QTest::keyClick(name, Qt::Key_Return);
        // Answered no, the dialog stays; it is then cancelled.
        dialog->reject();
    };
    QTimer::singleShot(0, this, type);
    Form1->SaveYear();
    QVERIFY(typed);
    QVERIFY2(question.contains(QStringLiteral("precious.pdf")), qPrintable(question));
    QFile file(precious);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("kept"));
}

void tst_CALMain::printsTheShownYear()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("printed.pdf"));
    bool asked = false;
    Form1->choosePrinter = [&](QPrinter *printer) {
        asked = true;
        // The page as set up before the dialog: A4 landscape.
        if (printer->pageLayout().orientation() != QPageLayout::Landscape
            || printer->pageLayout().pageSize().id() != QPageSize::A4)
            return false;
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(path);
        return true;
    };
    ApplyYear(2025);
    Form1->PrintYear();
    QVERIFY(asked);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.read(4), QByteArray("%PDF"));

    // Cancelled, nothing is printed.
    QVERIFY(QFile::remove(path));
    Form1->choosePrinter = [](QPrinter *) { return false; };
    Form1->PrintYear();
    QVERIFY(!QFile::exists(path));

    // Printed to a file that cannot be written: one box naming it.
    const QString unwritable = dir.filePath(QStringLiteral("missing/printed.pdf"));
    Form1->choosePrinter = [&](QPrinter *printer) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(unwritable);
        return true;
    };
    ModalBoxWatcher boxes;
    Form1->PrintYear();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("%1 に印刷できませんでした: %2.")
                                            .arg(QDir::toNativeSeparators(unwritable), QString::fromLocal8Bit(std::strerror(ENOENT)))});
    QVERIFY(!QFile::exists(unwritable));
}

void tst_CALMain::failedWriteKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("command"); // save, print or colours (the settings)
    QTest::addColumn<QString>("name");    // the file written, in a folder of its own
    QTest::addColumn<QString>("how");     // limit: writes past 4 kB fail; tmpfs: a full disk
    QTest::addColumn<QString>("reason");
    const QString tooLarge = QString::fromLocal8Bit(std::strerror(EFBIG));
    const QString full = QString::fromLocal8Bit(std::strerror(ENOSPC));
    QTest::newRow("PDF, file size limit") << "save" << "year.pdf" << "limit" << tooLarge;
    QTest::newRow("PNG, file size limit") << "save" << "year.png" << "limit" << tooLarge;
    QTest::newRow("print to file, file size limit") << "print" << "printed.pdf" << "limit" << tooLarge;
    QTest::newRow("settings, file size limit") << "colours" << "tenro-gulpo/tenro.ini" << "limit" << tooLarge;
    QTest::newRow("PDF, full disk") << "save" << "year.pdf" << "tmpfs" << full;
    QTest::newRow("PNG, full disk") << "save" << "year.png" << "tmpfs" << full;
    QTest::newRow("print to file, full disk") << "print" << "printed.pdf" << "tmpfs" << full;
    QTest::newRow("settings, full disk") << "colours" << "tenro-gulpo/tenro.ini" << "tmpfs" << full;
}

// A write that fails on the way leaves the old file whole and nothing beside
// it, and the box names the file and the reason.
void tst_CALMain::failedWriteKeepsTheOldFile()
{
    QFETCH(QString, command);
    QFETCH(QString, name);
    QFETCH(QString, how);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    // 16 kB: the old file's 12 kB of pages and no room for a second copy.
    std::optional<testing::SmallTmpfs> tmpfs;
    if (how == u"tmpfs") {
        tmpfs.emplace(dir.path(), 16);
        if (!tmpfs->isMounted())
            QSKIP("no tmpfs can be mounted here (not root)");
    }
    const QString path = dir.filePath(name);
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QByteArray old = "[General]\nHolidayColours=false\n\n[kept]\n";
    for (int i = 0; old.size() < 9000; ++i)
        old += "key" + QByteArray::number(i) + "=some value that is kept\n";
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(old), old.size());
    }
    const QStringList before = QDir(QFileInfo(path).path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    // The settings are read from the test's folder for this row only.
    const QString configFolder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    const auto restore = qScopeGuard([&] { QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, configFolder); });
    Form1->chooseSaveFile = [&](const QString &) { return path; };
    Form1->choosePrinter = [&](QPrinter *printer) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(path);
        return true;
    };
    ModalBoxWatcher boxes;
    {
        std::optional<testing::FileSizeLimit> limit;
        if (how == u"limit")
            limit.emplace(4096);
        if (command == u"save")
            Form1->SaveYear();
        else if (command == u"print")
            Form1->PrintYear();
        else
            Form1->setColoursOn(true);
    }
    const QString verb = command == u"print" ? QStringLiteral("印刷") : QStringLiteral("保存");
    QCOMPARE(boxes.texts(), QStringList{platform::withFullStop(platform::writeFailureMessage(verb, path, reason))});
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), old);
    QCOMPARE(QDir(QFileInfo(path).path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
}

void tst_CALMain::shortcuts_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("command");
    QTest::newRow("Ctrl+P in the year box") << "box" << int(Qt::Key_P) << "print";
    QTest::newRow("Ctrl+S in the year box") << "box" << int(Qt::Key_S) << "save";
    QTest::newRow("Ctrl+P on a grid") << "grid" << int(Qt::Key_P) << "print";
    QTest::newRow("Ctrl+S on a grid") << "grid" << int(Qt::Key_S) << "save";
}

void tst_CALMain::shortcuts()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(QString, command);
    QString asked;
    Form1->choosePrinter = [&](QPrinter *) { asked = "print"; return false; };
    Form1->chooseSaveFile = [&](const QString &) { asked = "save"; return QString(); };
    QWidget *target = focus == "box" ? static_cast<QWidget *>(Tenro::yearBox()) : grid(3);
    target->setFocus();
    QTest::keyClick(target, Qt::Key(key), Qt::ControlModifier);
    QCOMPARE(asked, command);
    QCOMPARE(Tenro::yearBox()->text(), QStringLiteral("2001"));
    for (int i = 1; i <= 12; ++i)
        QCOMPARE(dateOf(i), QDate(2024, i, 15));
}

void tst_CALMain::suffixFromFilter_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("png");
    QTest::addColumn<QString>("saved");
    QTest::newRow("bare name, PDF chosen") << "/tmp/year" << false << "/tmp/year.pdf";
    QTest::newRow("bare name, PNG chosen") << "/tmp/year" << true << "/tmp/year.png";
    QTest::newRow(".png typed, PDF chosen") << "/tmp/year.png" << false << "/tmp/year.png";
    QTest::newRow(".PDF typed, PNG chosen") << "/tmp/year.PDF" << true << "/tmp/year.PDF";
    QTest::newRow("other suffix kept, chosen one added") << "/tmp/year.2025" << false << "/tmp/year.2025.pdf";
}

void tst_CALMain::suffixFromFilter()
{
    QFETCH(QString, typed);
    QFETCH(bool, png);
    QFETCH(QString, saved);
    QCOMPARE(TForm1::withSuffix(typed, png), saved);
}

APPLICATION_TEST_MAIN(tst_CALMain)

#include "tst_calmain.moc"

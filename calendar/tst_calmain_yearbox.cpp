// Typing a year into Tenro's year box: Enter and its variants, the texts taken
// and refused, editing and undo, ApplyYear's range and the days each grid keeps.
#include "CALMain.h"
#include "TCalendar.h"
#include "YearBox.h"

#include "ApplicationTestMain.h"
#include "ModalBoxWatcher.h"
#include "TenroFixture.h"
#include "TenroWindowSuite.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using platform::TCalendar;
using Tenro = testing::TenroFixture;
using testing::ModalBoxWatcher;
using testing::grid;
using testing::label;
using testing::dateOf;
using testing::centreOfDay;
using testing::forgetSettings;
using testing::enterYear;

class tst_CALMainYearBox : public testing::TenroWindowSuite
{
    Q_OBJECT
private slots:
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

};

void tst_CALMainYearBox::yearBoxSelectsAllOnFocus()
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

void tst_CALMainYearBox::enterVariants_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("Enter") << int(Qt::Key_Return) << Qt::KeyboardModifiers();
    QTest::newRow("Shift+Enter") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ShiftModifier);
    QTest::newRow("Ctrl+Enter") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ControlModifier);
    QTest::newRow("Alt+Enter") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::AltModifier);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier);
}

void tst_CALMainYearBox::enterVariants()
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

void tst_CALMainYearBox::yearTexts_data()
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

void tst_CALMainYearBox::yearTexts()
{
    QFETCH(QString, text);
    QFETCH(int, year);
    QFETCH(bool, refused);

    ModalBoxWatcher boxes;
    enterYear(text);
    if (refused) {
        QTRY_COMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().text, QStringLiteral("'%1' は整数ではありません.").arg(text));
        QCOMPARE(boxes.last().caption, QStringLiteral("Tst_calmain_yearbox"));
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

void tst_CALMainYearBox::otherKeysEditTheBox()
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

void tst_CALMainYearBox::tenRefusedTextsInARow()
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

void tst_CALMainYearBox::undoKeepsRecentEditsOnly()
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

void tst_CALMainYearBox::applyYearRange_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("shown");
    QTest::newRow("0") << 0 << 2024;
    QTest::newRow("1") << 1 << 1;
    QTest::newRow("9998") << 9998 << 9998;
    QTest::newRow("9999") << 9999 << 2024;
    QTest::newRow("most negative") << int(INT_MIN) << 2024;
}

void tst_CALMainYearBox::applyYearRange()
{
    QFETCH(int, year);
    QFETCH(int, shown);
    ApplyYear(year);
    for (int i = 1; i <= 12; ++i)
        QCOMPARE(dateOf(i), QDate(shown, i, 15));
}

void tst_CALMainYearBox::pickedDaySurvivesEnter()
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

void tst_CALMainYearBox::daysTheTargetMonthLacks_data()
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

void tst_CALMainYearBox::daysTheTargetMonthLacks()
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

APPLICATION_TEST_MAIN(tst_CALMainYearBox)

#include "tst_calmain_yearbox.moc"

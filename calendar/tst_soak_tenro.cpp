// Soak of Tenro's year entry: from a seed, a long random run of key presses and
// year texts into the year box, checking after every step that the twelve
// grids stand on months 1 to 12 of one year from 1 to 9998, each on a valid day
// with that day's cell selected, that they moved exactly when Enter carried an
// accepted year, and that every refused text brought one error box. Accepted
// and refused are judged by the model of the rules the fuzzer uses, not by the
// code under test.
//   SOAK_STEPS (default 20000) and SOAK_SEED (default 1) choose the run.

#include "CALMain.h"
#include "TCalendar.h"
#include "YearBox.h"

#include "ApplicationTestMain.h"
#include "ModalBoxWatcher.h"
#include "QuietMessages.h"
#include "SoakSettings.h"
#include "StrToIntModel.h"
#include "TenroFixture.h"

#include <QRandomGenerator>
#include <QTest>

#include <cstdio>

using platform::TCalendar;
using Tenro = testing::TenroFixture;

namespace {

TCalendar *grid(int i)
{
    return Form1->calendar(i);
}

// Texts of the kinds a user types: plain, signed, padded and hex years, in and
// out of range, and things that are no number at all.
QString randomYearText(QRandomGenerator &rng)
{
    const int year = rng.bounded(-200, 10200);
    switch (rng.bounded(10)) {
    case 0: return QString::number(year);
    case 1: return QString::number(rng.bounded(1, 9999));
    case 2: return QStringLiteral("$") + QString::number(year, 16).toUpper();
    case 3: return QStringLiteral("0x") + QString::number(rng.bounded(1, 9999), 16);
    case 4: return QStringLiteral(" ").repeated(rng.bounded(4)) + QStringLiteral("+0") + QString::number(rng.bounded(1, 9999));
    case 5: return QString::number(rng.bounded(1, 9999)) + QStringLiteral(" ");
    case 6: return QString::number(qint64(rng.generate()) * (rng.bounded(2) ? 1 : -1));
    case 7: return QStringLiteral("２００１");
    case 8: return QString();
    default: return QStringLiteral("-$7D1");
    }
}

struct KeyPress
{
    Qt::Key key;
    QString text;
};

KeyPress randomKey(QRandomGenerator &rng)
{
    static const QString typed = QStringLiteral("0123456789012345678901234567890123456789$xX+- aF");
    switch (rng.bounded(8)) {
    case 0: return {Qt::Key_Backspace, {}};
    case 1: return {Qt::Key_Left, {}};
    case 2: return {Qt::Key_Home, {}};
    case 3: return {Qt::Key_End, {}};
    case 4: return {Qt::Key_Delete, {}};
    default: {
        const QChar c = typed[rng.bounded(int(typed.size()))];
        return {Qt::Key(c.toUpper().unicode()), QString(c)};
    }
    }
}

} // namespace

class tst_SoakTenro : public QObject
{
    Q_OBJECT
public:
    // A long soak is one test function.
    static void initMain() { longTestFunctions(); }

private slots:
    void randomYearEntry();
};

void tst_SoakTenro::randomYearEntry()
{
    const qint64 steps = soakSetting("SOAK_STEPS", 20000);
    const quint32 seed = quint32(soakSetting("SOAK_SEED", 1));
    QRandomGenerator rng(seed);
    // A million steps repeat two harmless notes a million times: that a key the
    // box ignores went unaccepted, and that the headless platform has no size hints.
    const testing::QuietMessages quiet{testing::NotAccepted, testing::PlatformCannot};

    // A start on a day that many months lack makes the day rule work too.
    const QDate today(rng.bounded(1, 9999), rng.bounded(1, 13), 1);
    const QDate start(today.year(), today.month(), rng.bounded(1, today.daysInMonth() + 1));
    Tenro window;
    QVERIFY(window.open({.today = start}));

    // Every error box is noted and closed with OK as soon as its own loop runs.
    testing::ModalBoxWatcher boxes;

    int year = start.year();
    int days[13];
    for (int m = 1; m <= 12; ++m)
        days[m] = grid(m)->day();
    qint64 enters = 0, moves = 0, refusals = 0;

    for (qint64 step = 0; step < steps; ++step) {
        Tenro::yearBox()->setFocus();
        const int what = rng.bounded(10);
        const bool enter = what < 4;
        if (what == 0)
            Tenro::yearBox()->setText(randomYearText(rng));
        if (!enter) {
            const KeyPress k = randomKey(rng);
            QTest::sendKeyEvent(QTest::KeyAction::Click, Tenro::yearBox(), k.key, k.text, Qt::NoModifier);
            continue;
        }

        const QString text = Tenro::yearBox()->text();
        const std::optional<long long> value = testing::strToIntModel(text.toStdU16String());
        static const Qt::KeyboardModifiers modifiers[] = {Qt::NoModifier, Qt::ShiftModifier,
                                                          Qt::ControlModifier, Qt::AltModifier};
        const Qt::KeyboardModifiers modifier = modifiers[rng.bounded(4)];
        const Qt::Key key = rng.bounded(5) ? Qt::Key_Return : Qt::Key_Enter;
        boxes.clear();
        QTest::keyClick(Tenro::yearBox(), key, modifier);
        ++enters;

        if (!value) {
            ++refusals;
            QCOMPARE(boxes.count(), 1);
            QCOMPARE(boxes.last().text,
                     QString::fromStdU16String(testing::strToIntModelMessage(text.toStdU16String())) + u'.');
        } else {
            QVERIFY2(boxes.count() == 0, qPrintable(text));
            if (*value >= 1 && *value <= 9998) {
                year = int(*value);
                ++moves;
                for (int m = 1; m <= 12; ++m)
                    days[m] = std::min(days[m], QDate(year, m, 1).daysInMonth());
            }
        }
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        QCOMPARE(Tenro::yearBox()->text(), text);

        for (int m = 1; m <= 12; ++m) {
            const TCalendar *g = grid(m);
            QVERIFY2(g->date().isValid(), qPrintable(text));
            QCOMPARE(g->month(), m);
            QCOMPARE(g->year(), year);
            QVERIFY(year >= 1 && year <= 9998);
            QCOMPARE(g->day(), days[m]);
            QCOMPARE(g->CellText(g->col(), g->row()), QString::number(days[m]));
        }
        if (step % 64 == 0)
            QCoreApplication::processEvents(); // let the grids paint now and then
    }
    std::printf("seed %u: %lld steps, %lld Enter presses, %lld moves of the grids, %lld refused texts\n",
                seed, steps, enters, moves, refusals);
}

APPLICATION_TEST_MAIN(tst_SoakTenro)
#include "tst_soak_tenro.moc"

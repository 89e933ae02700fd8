// Soak of Gulpo: from a seed, a long random run of what a player and the clock
// can do (presses of any button on the fish and elsewhere, moves over Gulpo,
// the background, the label, the buttons and beyond the window, releases,
// Escape, ticks of the three timers, clicks of the show button), checking the
// game's invariants after every step; once in the window, once full screen on a
// 1920 x 1080 screen, where F11 and Escape also leave and enter it.
//   SOAK_STEPS (default 20000) and SOAK_SEED (default 1) choose the run.

#include "Drag.h"
#include "GulpoMain.h"

#include "ApplicationTestMain.h"
#include "OffscreenScreen.h"
#include "QuietMessages.h"
#include "SoakSettings.h"
#include "testing/GameWindow.h"

#include <QFile>
#include <QMessageBox>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <cstdio>

using platform::Drag;
using platform::TImage;

namespace {

QPoint pointIn(QRandomGenerator &rng, const QRect &r)
{
    return {r.left() + rng.bounded(r.width()), r.top() + rng.bounded(r.height())};
}

} // namespace

class tst_SoakGulpo : public QObject
{
    Q_OBJECT
public:
    // A long soak is one test function.
    static void initMain()
    {
        longTestFunctions();
        testing::useOffscreenScreen(QSize(1920, 1080));
        // Random presses reach the context menu's entries: whatever they
        // choose goes to a settings folder of this run's own, never the user's.
        static QTemporaryDir config;
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    }

private slots:
    void randomPlay_data();
    void randomPlay();

private:
    QWindow *window() const { return w->windowHandle(); }
    QPoint randomPoint(QRandomGenerator &rng) const;
    // A point of the scene, where the window shows it now.
    QPoint inScene(QPoint designed) const { return w->stage().toWindow(designed); }
    QPoint fishPoint() const;
    void startGame(quint32 seed);
    void checkInvariants(qint64 step);

    // Closes every message box as soon as its own loop runs, and remembers it.
    testing::GameWindow w;
    // Parts of the scene worth aiming at, as the window lays them out at the start.
    QRect GulpoRect, LabelRect, BtnEndRect, BtnDisplayRect, Scene;
    qsizetype boxesChecked = 0;
};

QPoint tst_SoakGulpo::randomPoint(QRandomGenerator &rng) const
{
    switch (rng.bounded(16)) {
    case 0: case 1: case 2: case 3: return inScene(pointIn(rng, GulpoRect));
    case 4: return inScene(pointIn(rng, LabelRect));
    case 5: return inScene(pointIn(rng, rng.bounded(2) ? BtnEndRect : BtnDisplayRect));
    case 6: return pointIn(rng, QRect(-40, -40, w->width() + 80, w->height() + 80));
    case 7: return fishPoint();
    default: return pointIn(rng, w->rect());
    }
}

// A point where the fish can be seen, so a press there reaches it: a shown
// picture of the set lies above the fish and may cover part of it.
QPoint tst_SoakGulpo::fishPoint() const
{
    const QRect fish = w.image("imgFish")->geometry();
    for (int y = fish.top() + 2; y < fish.bottom(); y += 6)
        for (int x = fish.left() + 2; x < fish.right(); x += 6)
            if (w->rect().contains(x, y) && w->childAt(x, y) == w.image("imgFish"))
                return {x, y};
    return fish.center();
}

void tst_SoakGulpo::startGame(quint32 seed)
{
    // Each run starts as a fresh install would: the random presses of the one
    // before may have chosen child mode in the menu, which no press then undoes.
    QFile::remove(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/tenro-gulpo/gulpo.ini"));
    QVERIFY(w.open());
    GulpoRect = w.image("imgGulpo")->geometry();
    LabelRect = w.label("Label1")->geometry();
    BtnEndRect = w.button("btnEnd")->geometry();
    BtnDisplayRect = w.button("btnDisplay")->geometry();
    Scene = w->rect();
    w->setRandom(QRandomGenerator(seed));
}

void tst_SoakGulpo::checkInvariants(qint64 step)
{
    const QByteArray where = "step " + QByteArray::number(step);
    const char *at = where.constData();

    // Which timers run is fixed by the state: eating, dragging or swimming.
    const bool eating = w.timer("timKutta")->enabled();
    const bool dragging = Drag::current() != nullptr;
    QVERIFY2(!(eating && dragging), at);
    if (eating) {
        QVERIFY2(!w.timer("timFish")->enabled() && !w.timer("timGulpo")->enabled(), at);
    } else if (dragging) {
        QVERIFY2(!w.timer("timFish")->enabled() && w.timer("timGulpo")->enabled(), at);
    } else {
        QVERIFY2(w.timer("timFish")->enabled() && w.timer("timGulpo")->enabled(), at);
        QVERIFY2(QWidget::mouseGrabber() == nullptr, at);
        QVERIFY2(QGuiApplication::overrideCursor() == nullptr, at);
    }

    QVERIFY2(Game.SwimCount >= 0 && Game.SwimCount <= 5, at);
    QVERIFY2(Game.IdleCount >= 0 && Game.IdleCount <= 10, at);
    QVERIFY2(Game.EatStep >= 0 && Game.EatStep <= 2, at);
    QVERIFY2(Game.SwimStep == -10 || Game.SwimStep == 10, at);
    QVERIFY2(Game.FacingLeft == (Game.SwimStep < 0), at);

    const int factor = w->stage().factor;
    QCOMPARE(w.image("imgFish")->size(), QSize(32, 32) * factor);
    QVERIFY2(w.image("imgFish")->isVisibleTo(w.get()) == !eating, at);
    QCOMPARE(w.image("imgGulpo")->size(), GulpoRect.size() * factor);

    // A fish left alone can always be seen and caught: wholly inside the
    // client area (full screen, the scene) and clear of the buttons, wherever it swims.
    if (!eating && !dragging) {
        const QRect fish = w.image("imgFish")->geometry();
        QVERIFY2(w->rect().contains(fish), at);
        if (w->isFullScreen())
            QVERIFY2(w->stage().toWindow(Scene).contains(fish), at);
        QVERIFY2(!fish.intersects(w.button("btnEnd")->geometry()) && !fish.intersects(w.button("btnDisplay")->geometry()), at);
    }

    // The picture set: every picture but Gulpo and the swimming fish.
    const bool setShown = w.image("imgHappy")->isVisibleTo(w.get());
    for (const TImage *picture : w->findChildren<TImage *>())
        if (picture != w.image("imgGulpo") && picture != w.image("imgFish"))
            QVERIFY2(picture->isVisibleTo(w.get()) == setShown, at);

    QVERIFY2(QApplication::activeModalWidget() == nullptr, at);
    // The parking box may come; an error box never.
    for (; boxesChecked < w.boxes.count(); ++boxesChecked) {
        const testing::SeenBox &box = w.boxes.boxes().at(boxesChecked);
        QVERIFY2(box.icon != QMessageBox::Critical, qPrintable(box.text));
    }
}

void tst_SoakGulpo::randomPlay_data()
{
    QTest::addColumn<bool>("fullScreen");
    QTest::newRow("windowed") << false;
    QTest::newRow("full screen") << true;
}

void tst_SoakGulpo::randomPlay()
{
    QFETCH(bool, fullScreen);
    const qint64 steps = soakSetting("SOAK_STEPS", 20000);
    const quint32 seed = quint32(soakSetting("SOAK_SEED", 1));
    QRandomGenerator rng(seed);
    // Headless, moves beyond the window and the capture of a drag make Qt note
    // the same harmless things over and over.
    const testing::QuietMessages quiet{testing::PlatformCannot, testing::OutsideTargetWindow};

    startGame(seed);
    if (fullScreen) {
        w->setFullScreen(true);
        QTRY_COMPARE(w->stage().factor, 2);
    }
    checkInvariants(-1);

    static const Qt::MouseButton buttons[] = {Qt::LeftButton, Qt::LeftButton, Qt::RightButton,
                                              Qt::MiddleButton};
    QPoint cursor = fishPoint();
    qint64 counts[9] = {};
    qint64 feedings = 0;
    qint64 drags = 0; // steps that end with an active drag

    for (qint64 step = 0; step < steps; ++step) {
        // What comes next leans on the state, so that drags reach Gulpo and end
        // there often enough: a dragging hand moves and lets go more than it waits.
        enum Action { Press, Move, Release, Escape, SwimTick, IdleTick, EatTick, Show, Events };
        static const int whileDragging[] = {1, 11, 3, 1, 1, 2, 0, 0, 1};
        static const int otherwise[] = {5, 3, 2, 1, 3, 2, 2, 1, 1};
        const int *weights = Drag::current() ? whileDragging : otherwise;
        int pick = rng.bounded(20), action = 0;
        while (pick >= weights[action])
            pick -= weights[action++];

        switch (Action(action)) {
        case Press: // mostly on the fish
            cursor = rng.bounded(4) ? fishPoint() : randomPoint(rng);
            QTest::mousePress(window(), buttons[rng.bounded(4)], {}, cursor);
            break;
        case Move: // a few pixels, or on to somewhere else
            switch (rng.bounded(Drag::current() ? 5 : 3)) {
            case 0: cursor = randomPoint(rng); break;
            case 1: case 2: cursor += QPoint(rng.bounded(-8, 9), rng.bounded(-8, 9)); break;
            default: cursor = inScene(pointIn(rng, GulpoRect)); break;
            }
            QTest::mouseMove(window(), cursor);
            break;
        case Release: {
            const bool wasEating = w.timer("timKutta")->enabled();
            QTest::mouseRelease(window(), buttons[rng.bounded(4)], {}, cursor);
            feedings += !wasEating && w.timer("timKutta")->enabled();
            break;
        }
        case Escape: // full screen, also F11: either may leave or enter it
            QTest::keyClick(window(), fullScreen && rng.bounded(2) ? Qt::Key_F11 : Qt::Key_Escape);
            break;
        case SwimTick: // ticks happen only while their timer runs
            if (w.timer("timFish")->enabled())
                QVERIFY(QMetaObject::invokeMethod(w.timer("timFish"), "timeout"));
            break;
        case IdleTick:
            if (w.timer("timGulpo")->enabled())
                QVERIFY(QMetaObject::invokeMethod(w.timer("timGulpo"), "timeout"));
            break;
        case EatTick:
            if (w.timer("timKutta")->enabled())
                QVERIFY(QMetaObject::invokeMethod(w.timer("timKutta"), "timeout"));
            break;
        case Show: // clicked as a user does, when no drag holds the mouse
            if (!Drag::current()) {
                cursor = inScene(BtnDisplayRect.center());
                QTest::mouseClick(window(), Qt::LeftButton, {}, cursor);
            }
            break;
        case Events: // paints, and the real timers' ticks
            QCoreApplication::processEvents();
            break;
        }
        ++counts[action];
        drags += Drag::current() && Drag::current()->isActive();
        checkInvariants(step);
        if (QTest::currentTestFailed())
            return;
    }
    std::printf("seed %u: %lld steps: %lld presses, %lld moves, %lld releases, %lld Escapes, "
                "%lld/%lld/%lld swim/idle/eating tick steps, %lld show clicks, %lld event runs; "
                "%lld steps in an active drag, %lld feedings, %lld parking boxes\n",
                seed, steps, counts[0], counts[1], counts[2], counts[3], counts[4], counts[5],
                counts[6], counts[7], counts[8], drags, feedings, qint64(w.boxes.count()));

    w.close();
}

APPLICATION_TEST_MAIN(tst_SoakGulpo)

#include "tst_soak_gulpo.moc"

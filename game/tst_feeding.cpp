#include "Application.h"
#include "GulpoMain.h"

#include "ApplicationTestMain.h"
#include "testing/GameWindow.h"
#include "testing/StoredPicture.h"
#include "QuietMessages.h"

#include <QMessageBox>
#include <QRandomGenerator>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <memory>
#include <optional>

using platform::Drag;
using platform::TImage;

namespace {

// Client points of the window as designed; the backgrounds stay clear of the
// picture set when it is shown.
const QPoint Background(300, 220);
const QPoint OtherBackground(110, 200); // far enough from the edge for the fish to stay where dropped
const QPoint OverGulpo(450, 200);   // imgGulpo: 399,148 106x117
const QPoint OverLabel(200, 8);     // Label1 from 136,0
const QPoint OverHappy(50, 80);     // imgHappy: 12,24 97x113, once the set is shown
const QPoint OverBtnEnd(450, 330);  // btnEnd: 400,312 105x33
const QPoint OverBtnDisplay(450, 290); // btnDisplay: 400,272 105x33
const QPoint Outside(700, 200);

const quint32 Seed = 20010401;

// In a table of where the fish ends: this axis as the placement rule left it.
constexpr int AsPlaced = -9999;

enum class Ending { PlainClick, Escape, PendingEscape, OverLabel, OverPictureSet, OverFish, Outside };

// How a finger's drag ends: lifted, cancelled by the system, or joined by a
// second finger.
enum class TouchEnding { Lift, Cancel, SecondFinger };

} // namespace

Q_DECLARE_METATYPE(Ending)
Q_DECLARE_METATYPE(TouchEnding)

class tst_Feeding : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pressStopsFishAndWaitsForThreshold_data();
    void pressStopsFishAndWaitsForThreshold();
    void fishFollowsOverBackground_data();
    void fishFollowsOverBackground();
    void fishStaysOverRefusingControls_data();
    void fishStaysOverRefusingControls();
    void openMouthOverGulpo();
    void quickHandFeedsFromEverySide_data();
    void quickHandFeedsFromEverySide();
    void feedingRunsThreeTicks();
    void dropElsewhereFace_data();
    void dropElsewhereFace();
    void passedOverSurvivesFeeding();
    void swingArea_data();
    void swingArea();
    void dragEndKeepsFishInReach_data();
    void dragEndKeepsFishInReach();
    void dropOnFrameKeepsFishInReach_data();
    void dropOnFrameKeepsFishInReach();
    void endingWithoutTarget_data();
    void endingWithoutTarget();
    void dropOnButtonIsToldOff_data();
    void dropOnButtonIsToldOff();
    void middleButtonDragGoesOn();
    void idleRhythmKeptAcrossDropElsewhere();
    void touchDrag_data();
    void touchDrag();

private:
    QWindow *window() const { return w->windowHandle(); }
    void press(Qt::MouseButton button = Qt::LeftButton) { w.mouse.press(button, w.fishCentre()); }
    // Where the placement rule puts the fish for the cursor at a client point.
    QPoint placed(QPoint at) const
    {
        const QPoint cursor = w->mapToGlobal(at);
        return cursor - w->frameGeometry().topLeft() - QPoint(32 + 5, 32 + 5);
    }
    // Full screen, where the designed frame and caption bar stand in for the
    // window's: the fish 33 pixels left of the cursor and 14 above it, in the scene.
    QPoint placedFullScreen(QPoint at) const
    {
        const Stage &stage = w->stage();
        return stage.toWindow(stage.toDesigned(at) + QPoint(4 + 0, 4 + 19) - QPoint(32 + 5, 32 + 5));
    }
    // ends, with an axis given as AsPlaced taken from placed(at).
    QPoint orPlaced(QPoint ends, QPoint at) const
    {
        const QPoint p = placed(at);
        return {ends.x() == AsPlaced ? p.x() : ends.x(), ends.y() == AsPlaced ? p.y() : ends.y()};
    }
    QString pictureOf(const TImage *target) const { return storedPictureOf(w.get(), target); }
    QString face() const { return pictureOf(w.image("imgGulpo")); }
    static int cursorShape()
    {
        const QCursor *cursor = QGuiApplication::overrideCursor();
        return cursor ? cursor->shape() : -1;
    }
    void checkTimers(bool fish, bool gulpo, bool kutta) const
    {
        QCOMPARE(w.timer("timFish")->enabled(), fish);
        QCOMPARE(w.timer("timGulpo")->enabled(), gulpo);
        QCOMPARE(w.timer("timKutta")->enabled(), kutta);
    }

    testing::GameWindow w;
    // Draws the same numbers as the game's generator after seeding.
    QRandomGenerator mirror;
    std::optional<testing::QuietMessages> quiet;
    // Made here, and let go with the test, not left to the application.
    std::unique_ptr<QPointingDevice> touchScreen;
};

void tst_Feeding::initTestCase()
{
    // The offscreen platform grabs nothing at the window system and sizes no
    // window for it; the capture that counts here is Qt's own, so its warnings
    // about that are only noise.
    quiet.emplace({testing::PlatformCannot});
    touchScreen.reset(QTest::createTouchDevice(QInputDevice::DeviceType::TouchScreen));
}

void tst_Feeding::init()
{
    QVERIFY(w.open());
    w->setRandom(QRandomGenerator(Seed));
    mirror.seed(Seed);
}

void tst_Feeding::cleanup()
{
    w.close();
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QCOMPARE(QWidget::mouseGrabber(), nullptr);
}

void tst_Feeding::pressStopsFishAndWaitsForThreshold_data()
{
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<bool>("active");

    QTest::newRow("4 right 4 down") << QPoint(4, 4) << false;
    QTest::newRow("4 left 4 up") << QPoint(-4, -4) << false;
    QTest::newRow("5 right") << QPoint(5, 0) << true;
    QTest::newRow("5 down") << QPoint(0, 5) << true;
    QTest::newRow("5 left 4 up") << QPoint(-5, -4) << true;
}

void tst_Feeding::pressStopsFishAndWaitsForThreshold()
{
    QFETCH(QPoint, offset);
    QFETCH(bool, active);

    const QPoint start = w.fishCentre();
    press();
    checkTimers(false, true, false);
    QVERIFY(Drag::current());
    QCOMPARE(Drag::current()->control(), w.image("imgFish"));

    w.mouse.moveTo(start + offset);
    QCOMPARE(Drag::current()->isActive(), active);
    // Either way the cursor is still over the fish, which does not take itself.
    QCOMPARE(w.image("imgFish")->pos(), QPoint(240, 120));
    QCOMPARE(cursorShape(), active ? int(Qt::ForbiddenCursor) : -1);
    QCOMPARE(face(), "imgSleep");
    checkTimers(false, true, false);
}

void tst_Feeding::fishFollowsOverBackground_data()
{
    QTest::addColumn<QPoint>("at");

    QTest::newRow("lower left") << Background;
    QTest::newRow("left") << OtherBackground;
    QTest::newRow("right of the label") << QPoint(540, 40);
    QTest::newRow("below the buttons") << QPoint(450, 365);
    // Not clamped: the fish goes partly out of the client area.
    QTest::newRow("near the top left corner") << QPoint(10, 20);
}

void tst_Feeding::fishFollowsOverBackground()
{
    QFETCH(QPoint, at);

    press();
    w.mouse.moveTo(at); // becomes active here, straight onto the background
    QCOMPARE(Drag::current()->target(), w.get());
    QCOMPARE(w.image("imgFish")->pos(), placed(at));
    QCOMPARE(cursorShape(), int(Qt::DragMoveCursor));

    w.mouse.moveTo(at + QPoint(3, -2));
    QCOMPARE(w.image("imgFish")->pos(), placed(at + QPoint(3, -2)));
    QVERIFY(!Game.PassedOver);
    checkTimers(false, true, false);
}

void tst_Feeding::fishStaysOverRefusingControls_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("pictureSetShown");
    QTest::addColumn<int>("cursor");

    const int forbidden = Qt::ForbiddenCursor;
    const int drag = Qt::DragMoveCursor;
    QTest::newRow("label") << OverLabel << "Label1" << false << forbidden;
    QTest::newRow("shown picture of the set") << OverHappy << "imgHappy" << true << forbidden;
    // The buttons take the fish (to tell the player off) but it does not follow.
    QTest::newRow("end button") << OverBtnEnd << "btnEnd" << false << drag;
    QTest::newRow("show button") << OverBtnDisplay << "btnDisplay" << false << drag;
}

void tst_Feeding::fishStaysOverRefusingControls()
{
    QFETCH(QPoint, at);
    QFETCH(QString, target);
    QFETCH(bool, pictureSetShown);
    QFETCH(int, cursor);

    if (pictureSetShown)
        w->btnDisplayClick();
    press();
    w.mouse.moveTo(Background);
    QCOMPARE(w.image("imgFish")->pos(), placed(Background));
    // The window hears the cursor leave when it is already over the control,
    // and puts the fish beside it once more; there it stays.
    w.mouse.moveTo(at);
    QCOMPARE(Drag::current()->target()->objectName(), target);
    QCOMPARE(w.image("imgFish")->pos(), placed(at));
    QCOMPARE(cursorShape(), cursor);
    w.mouse.moveTo(at + QPoint(1, 1));
    w.mouse.moveTo(at + QPoint(-2, 3));
    QCOMPARE(Drag::current()->target()->objectName(), target);
    QCOMPARE(w.image("imgFish")->pos(), placed(at));
}

void tst_Feeding::openMouthOverGulpo()
{
    press();
    w.mouse.moveTo(Background);
    QCOMPARE(face(), "imgSleep");
    w.mouse.moveTo(OverGulpo);
    QCOMPARE(Drag::current()->target(), w.image("imgGulpo"));
    QCOMPARE(face(), "imgGaoh");
    QVERIFY(Game.PassedOver);
    QCOMPARE(w.image("imgFish")->pos(), placed(OverGulpo));
    QCOMPARE(cursorShape(), int(Qt::DragMoveCursor));

    // The fish lies above Gulpo but beside the hot spot: Gulpo stays the target.
    w.mouse.moveTo(OverGulpo + QPoint(8, 8));
    QCOMPARE(Drag::current()->target(), w.image("imgGulpo"));
    QCOMPARE(w.image("imgFish")->pos(), placed(OverGulpo + QPoint(8, 8)));

    // Off Gulpo again the mouth stays open until something else changes the face.
    Game.IdleCount = 10;
    w->timGulpoTimer(); // the idle cycle's asleep face comes in meanwhile
    QCOMPARE(face(), "imgSleep");
    w.mouse.moveTo(OverGulpo + QPoint(9, 8));
    QCOMPARE(face(), "imgGaoh");
    w.mouse.moveTo(Background);
    QCOMPARE(face(), "imgGaoh");
    QVERIFY(Game.PassedOver);
    QCOMPARE(w.image("imgFish")->pos(), placed(Background));
}

void tst_Feeding::quickHandFeedsFromEverySide_data()
{
    QTest::addColumn<bool>("fullScreen");
    QTest::addColumn<QPoint>("step");    // each move of the hand: 8 pixels along each axis it goes
    QTest::addColumn<QPoint>("onGulpo"); // the scene point where its moves end

    // The fish lies just left of the cursor, and in full screen across its
    // height too: a move left of more than a few pixels lands on the fish's
    // last place. From below, the hand comes across the buttons.
    const struct
    {
        const char *side;
        QPoint step;
        QPoint onGulpo;
    } sides[] = {
        {"from the right", {-8, 0}, {480, 200}},
        {"from the upper right", {-8, 8}, {480, 180}},
        {"from the lower right", {-8, -8}, {480, 250}},
        {"from above", {0, 8}, {450, 170}},
        {"from below", {0, -8}, {450, 250}},
        {"from the left", {8, 0}, {420, 200}},
        {"from the upper left", {8, 8}, {420, 180}},
        {"from the lower left", {8, -8}, {420, 250}},
    };
    for (const bool fullScreen : {false, true})
        for (const auto &side : sides)
            QTest::addRow("%s%s", side.side, fullScreen ? ", full screen" : "")
                << fullScreen << side.step << side.onGulpo;
}

void tst_Feeding::quickHandFeedsFromEverySide()
{
    QFETCH(bool, fullScreen);
    QFETCH(QPoint, step);
    QFETCH(QPoint, onGulpo);

    // Both buttons and the gap between them, as the window lays them out.
    const QRect buttons = w.button("btnDisplay")->geometry() | w.button("btnEnd")->geometry();
    if (fullScreen) {
        w->setFullScreen(true);
        QTRY_COMPARE(w->size(), w->screen()->size());
        QVERIFY(w->stage() != Stage());
    }
    press();
    QPoint hand = w->stage().toWindow(onGulpo) - 6 * step;
    for (int moves = 0; moves <= 6; ++moves, hand += step) {
        w.mouse.moveTo(hand);
        if (w->stage().toWindow(buttons).contains(hand))
            continue; // the fish waits there
        QCOMPARE(w.image("imgFish")->pos(), fullScreen ? placedFullScreen(hand) : placed(hand));
        QCOMPARE(cursorShape(), int(Qt::DragMoveCursor));
    }
    hand -= step;
    QCOMPARE(Drag::current()->target(), w.image("imgGulpo"));
    w.mouse.release(Qt::LeftButton, hand);
    QVERIFY(w.image("imgFish")->isHidden());
    QCOMPARE(face(), "imgHappy");
    checkTimers(false, false, true);
}

void tst_Feeding::feedingRunsThreeTicks()
{
    for (int meal = 1; meal <= 2; ++meal) {
        // The kind that NewFish will draw at the drop.
        const int kind = mirror.bounded(1, 6);

        w.drag({Background, OverGulpo});
        QCOMPARE(Drag::current(), nullptr);
        QCOMPARE(face(), "imgHappy");
        QVERIFY(w.image("imgFish")->isHidden());
        checkTimers(false, false, true);
        QVERIFY(Game.PassedOver);
        QCOMPARE(Game.EatStep, 0);
        QCOMPARE(pictureOf(w.image("imgFish")), QStringLiteral("imgFishL%1").arg(kind));

        tick(w.timer("timKutta"));
        QCOMPARE(face(), "imgHappy");
        QCOMPARE(Game.EatStep, 1);
        checkTimers(false, false, true);
        tick(w.timer("timKutta"));
        QCOMPARE(face(), "imgKutta");
        QCOMPARE(Game.EatStep, 2);
        QVERIFY(w.image("imgFish")->isHidden());
        checkTimers(false, false, true);
        tick(w.timer("timKutta"));
        QCOMPARE(face(), "imgSleep");
        QCOMPARE(Game.EatStep, 0);
        QVERIFY(w.image("imgFish")->isVisible());
        QCOMPARE(w.image("imgFish")->geometry(), QRect(FishStart, QSize(32, 32)));
        QCOMPARE(pictureOf(w.image("imgFish")), QStringLiteral("imgFishL%1").arg(kind));
        checkTimers(true, true, false);
    }
    QVERIFY(w.boxes.texts().isEmpty());
}

void tst_Feeding::dropElsewhereFace_data()
{
    QTest::addColumn<bool>("overGulpo");

    QTest::newRow("passed over Gulpo") << true;
    QTest::newRow("kept away from Gulpo") << false;
}

void tst_Feeding::dropElsewhereFace()
{
    QFETCH(bool, overGulpo);

    const int drops = 200;
    int angry = 0;
    for (int i = 0; i < drops; ++i) {
        const QPoint there = i % 2 ? Background : OtherBackground;
        if (overGulpo)
            w.drag({there, OverGulpo, there});
        else
            w.drag({there});
        QString expected = QStringLiteral("imgHappy");
        if (overGulpo)
            expected = mirror.bounded(2) == 0 ? QStringLiteral("imgAngry") : QStringLiteral("imgWeep");
        QCOMPARE(face(), expected);
        angry += face() == "imgAngry";
        QCOMPARE(w.image("imgFish")->pos(), placed(there));
        QVERIFY(!Game.PassedOver);
        checkTimers(true, true, false);
    }
    if (overGulpo) {
        // Even odds: 200 fair draws fall this far from 100 with a chance below 1 in 1000.
        QVERIFY2(angry > 75 && angry < 125, qPrintable(QString::number(angry)));
    }
}

void tst_Feeding::passedOverSurvivesFeeding()
{
    w.drag({Background, OverGulpo});
    for (int i = 0; i < 3; ++i)
        tick(w.timer("timKutta"));
    QVERIFY(Game.PassedOver);

    // The next drag never comes near Gulpo and is still judged by the meal.
    w.drag({Background});
    QVERIFY(face() == "imgAngry" || face() == "imgWeep");
    QVERIFY(!Game.PassedOver);
    // The one after that by its own path again.
    w.drag({OtherBackground});
    QCOMPARE(face(), "imgHappy");
}

void tst_Feeding::swingArea_data()
{
    QTest::addColumn<bool>("facingLeft");
    QTest::addColumn<int>("count");
    QTest::addColumn<QRect>("swing");

    // From 240, 120.
    QTest::newRow("left at 0") << true << 0 << QRect(190, 120, 92, 32);
    QTest::newRow("left at 5 turns at once") << true << 5 << QRect(240, 120, 92, 32);
    QTest::newRow("right at 0") << false << 0 << QRect(230, 120, 92, 32);
    QTest::newRow("right at 3") << false << 3 << QRect(200, 120, 92, 32);
}

void tst_Feeding::swingArea()
{
    QFETCH(bool, facingLeft);
    QFETCH(int, count);
    QFETCH(QRect, swing);

    Game.FacingLeft = facingLeft;
    Game.SwimStep = facingLeft ? -10 : 10;
    Game.SwimCount = count;
    w.image("imgFish")->move(240, 120);
    QCOMPARE(::swingArea(w.image("imgFish")->geometry(), Game), swing);

    // The fish really sweeps that area, all of it, and no more, swing after swing.
    QRect swept = w.image("imgFish")->geometry();
    for (int i = 0; i < 24; ++i) {
        tick(w.timer("timFish"));
        swept |= w.image("imgFish")->geometry();
    }
    QCOMPARE(swept, swing);
}

void tst_Feeding::dragEndKeepsFishInReach_data()
{
    QTest::addColumn<QList<QPoint>>("path");
    QTest::addColumn<bool>("escape"); // or a release of the left button
    QTest::addColumn<QPoint>("ends");
    QTest::addColumn<bool>("toldOff");

    // The fish, grabbed at 240, 120 facing left, has five moves ahead: its swing
    // reaches 50 pixels left of where it comes to rest and 10 right, so its left
    // stays within 50..525 and its top within 0..346. AsPlaced: where the last
    // drag-over call put it beside the cursor.
    const auto row = [](const char *name, QList<QPoint> path, bool escape, QPoint ends, bool toldOff = false) {
        QTest::newRow(name) << path << escape << ends << toldOff;
    };
    row("release over the label", {Background, OverLabel}, false, {AsPlaced, 0});
    row("release above the window", {Background, {150, -30}}, false, {AsPlaced, 0});
    row("release below the window", {Background, {150, 420}}, false, {AsPlaced, 346});
    row("release right of the window", {Background, {700, 200}}, false, {525, AsPlaced});
    row("Escape left of the window", {Background, {-40, 100}}, true, {50, AsPlaced});
    row("drop near the left edge", {Background, {30, 200}}, false, {50, AsPlaced});
    row("drop near the top edge", {Background, {300, 25}}, false, {AsPlaced, 0});
    row("drop left of and above the buttons", {Background, {380, 262}}, false, {AsPlaced, AsPlaced});
    row("from the background onto the end button", {Background, OverBtnEnd}, false, {240, 120}, true);
    row("from the background onto the show button", {Background, OverBtnDisplay}, false, {240, 120}, true);
}

void tst_Feeding::dragEndKeepsFishInReach()
{
    QFETCH(QList<QPoint>, path);
    QFETCH(bool, escape);
    QFETCH(QPoint, ends);
    QFETCH(bool, toldOff);

    press();
    for (QPoint at : path)
        w.mouse.moveTo(at);
    if (escape)
        QTest::keyClick(window(), Qt::Key_Escape);
    w.mouse.release(Qt::LeftButton, path.last());

    QCOMPARE(Drag::current(), nullptr);
    QCOMPARE(w.image("imgFish")->pos(), orPlaced(ends, path.last()));
    QVERIFY(w->rect().contains(::swingArea(w.image("imgFish")->geometry(), Game)));
    QCOMPARE(w.boxes.texts(), toldOff ? QStringList{"ここは駐魚禁止です"} : QStringList());
    checkTimers(true, true, false);
}

void tst_Feeding::dropOnFrameKeepsFishInReach_data()
{
    QTest::addColumn<QPoint>("at"); // the cursor in client coordinates, on the window's frame
    QTest::addColumn<QPoint>("ends");

    QTest::newRow("caption bar") << QPoint(300, -10) << QPoint(AsPlaced, 0);
    QTest::newRow("left edge") << QPoint(-2, 200) << QPoint(50, AsPlaced);
    QTest::newRow("right edge") << QPoint(569, 200) << QPoint(525, AsPlaced);
    QTest::newRow("bottom edge") << QPoint(300, 385) << QPoint(AsPlaced, 346);
}

void tst_Feeding::dropOnFrameKeepsFishInReach()
{
    QFETCH(QPoint, at);
    QFETCH(QPoint, ends);

    // The frame belongs to the window, which takes the drop there: its last
    // drag-over call and the end of the drag, as the drag facility makes them.
    bool accept = true;
    w->FormDragOver(w.get(), w.image("imgFish"), at, platform::DragState::Leave, accept);
    QVERIFY(accept);
    w->imgFishEndDrag(w.image("imgFish"), w.get(), at);
    QCOMPARE(w.image("imgFish")->pos(), orPlaced(ends, at));
    QCOMPARE(face(), "imgHappy");
}

void tst_Feeding::endingWithoutTarget_data()
{
    QTest::addColumn<Ending>("ending");
    QTest::addColumn<bool>("passedOver");

    for (bool passedOver : {false, true}) {
        const char *way = passedOver ? ", after a meal" : "";
        QTest::addRow("plain click%s", way) << Ending::PlainClick << passedOver;
        QTest::addRow("Escape%s", way) << Ending::Escape << passedOver;
        QTest::addRow("Escape while pending%s", way) << Ending::PendingEscape << passedOver;
        QTest::addRow("release over the label%s", way) << Ending::OverLabel << passedOver;
        QTest::addRow("release over the picture set%s", way) << Ending::OverPictureSet << passedOver;
        QTest::addRow("release over the fish%s", way) << Ending::OverFish << passedOver;
        QTest::addRow("release outside the window%s", way) << Ending::Outside << passedOver;
    }
}

void tst_Feeding::endingWithoutTarget()
{
    QFETCH(Ending, ending);
    QFETCH(bool, passedOver);

    if (ending == Ending::OverPictureSet)
        w->btnDisplayClick();
    Game.PassedOver = passedOver; // as a meal leaves it
    const QPoint start = w.fishCentre();
    press();
    QPoint at = start;
    switch (ending) {
    case Ending::PlainClick:
    case Ending::PendingEscape:
        break;
    case Ending::Escape:
        at = Background;
        break;
    case Ending::OverLabel:
        at = OverLabel;
        break;
    case Ending::OverPictureSet:
        at = OverHappy;
        break;
    case Ending::OverFish:
        // Active, with the cursor still over the fish, which has not followed it
        // yet: once it has, the drag goes to what lies under it.
        at = start + QPoint(5, 0);
        break;
    case Ending::Outside:
        at = Outside;
        break;
    }
    w.mouse.moveTo(at);
    const QPoint left = w.image("imgFish")->pos();
    if (ending == Ending::Escape || ending == Ending::PendingEscape)
        QTest::keyClick(window(), Qt::Key_Escape);
    w.mouse.release(Qt::LeftButton, at);

    QCOMPARE(Drag::current(), nullptr);
    QCOMPARE(w.image("imgFish")->pos(), left);
    QVERIFY(w.image("imgFish")->isVisible());
    if (passedOver)
        QVERIFY(face() == "imgAngry" || face() == "imgWeep");
    else
        QCOMPARE(face(), "imgHappy");
    QVERIFY(!Game.PassedOver);
    checkTimers(true, true, false);
    QCOMPARE(w.boxes.texts(), QStringList());
}

void tst_Feeding::dropOnButtonIsToldOff_data()
{
    QTest::addColumn<QPoint>("at");

    QTest::newRow("end button") << OverBtnEnd;
    QTest::newRow("show button") << OverBtnDisplay;
}

void tst_Feeding::dropOnButtonIsToldOff()
{
    QFETCH(QPoint, at);

    struct Seen
    {
        QString title;
        QMessageBox::Icon icon = QMessageBox::Critical;
        QMessageBox::StandardButtons buttons;
        bool okIsDefault = false;
        bool okIsEscape = false;
        bool modal = false;
        QWidget *parent = nullptr;
        Qt::WindowFlags flags;
        QPoint centre;
        QPoint screenCentre;
        QString faceMeanwhile;
        bool fishTimerMeanwhile = true;
        int idleMeanwhile = 0;
    } seen;
    w.boxes.onBox = [&](QMessageBox *box) {
        seen.title = box->windowTitle();
        seen.icon = box->icon();
        seen.buttons = box->standardButtons();
        QAbstractButton *ok = box->button(QMessageBox::Ok);
        seen.okIsDefault = ok && box->defaultButton() == ok;
        seen.okIsEscape = ok && box->escapeButton() == ok;
        seen.modal = box->isModal();
        seen.parent = box->parentWidget();
        seen.flags = box->windowFlags();
        seen.centre = box->frameGeometry().center();
        seen.screenCentre = box->screen()->geometry().center();
        seen.faceMeanwhile = face();
        seen.fishTimerMeanwhile = w.timer("timFish")->enabled();
        // Gulpo's idle cycle goes on while the box waits.
        tick(w.timer("timGulpo"));
        seen.idleMeanwhile = Game.IdleCount;
        QTest::keyClick(box, Qt::Key_Escape); // the escape button closes it
    };

    w.drag({Background, OverGulpo, Background, at});
    QCOMPARE(w.boxes.texts(), QStringList{"ここは駐魚禁止です"});
    QCOMPARE(seen.title, platform::applicationTitle());
    QCOMPARE(seen.icon, QMessageBox::NoIcon);
    QCOMPARE(seen.buttons, QMessageBox::Ok);
    QVERIFY(seen.okIsDefault);
    QVERIFY(seen.okIsEscape);
    QVERIFY(seen.modal);
    // A dialog of the game window, without minimise and maximise buttons.
    QCOMPARE(seen.parent, w.get());
    QCOMPARE(seen.flags & Qt::WindowType_Mask, Qt::Dialog);
    QVERIFY(!(seen.flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QVERIFY2((seen.centre - seen.screenCentre).manhattanLength() <= 2,
             qPrintable(QStringLiteral("box centred at %1,%2").arg(seen.centre.x()).arg(seen.centre.y())));
    // No face instead of the box; the timers run again only after it.
    QCOMPARE(seen.faceMeanwhile, "imgGaoh");
    QVERIFY(!seen.fishTimerMeanwhile);

    QCOMPARE(face(), "imgGaoh");
    // Left beside the cursor it would lie under the button: back where it was grabbed.
    QCOMPARE(w.image("imgFish")->pos(), QPoint(240, 120));
    QVERIFY(!Game.PassedOver);
    QVERIFY(seen.idleMeanwhile > 0);
    QCOMPARE(Game.IdleCount, seen.idleMeanwhile); // the box's end keeps what went on meanwhile
    checkTimers(true, true, false);
    // The release was the drag's, not a click on the button.
    QVERIFY(w->isVisible());
    QVERIFY(w.image("imgHappy")->isHidden());
}

void tst_Feeding::middleButtonDragGoesOn()
{
    press(Qt::MiddleButton);
    checkTimers(false, true, false);
    w.mouse.moveTo(Background);
    QCOMPARE(w.image("imgFish")->pos(), placed(Background));
    w.mouse.release(Qt::MiddleButton, Background);
    QVERIFY(Drag::current());

    // No button held now; the fish still follows.
    w.mouse.moveTo(OtherBackground);
    QCOMPARE(w.image("imgFish")->pos(), placed(OtherBackground));
    w.mouse.press(Qt::LeftButton, OtherBackground);
    QVERIFY(Drag::current());
    w.mouse.release(Qt::LeftButton, OtherBackground);
    QCOMPARE(Drag::current(), nullptr);
    QCOMPARE(face(), "imgHappy");
    QCOMPARE(w.image("imgFish")->pos(), placed(OtherBackground));
    checkTimers(true, true, false);
}

void tst_Feeding::idleRhythmKeptAcrossDropElsewhere()
{
    // The rule holds for any period; a long one cannot end during the drag on
    // a slow machine, where its own tick would also put the remaining time back.
    w.timer("timGulpo")->setInterval(60000);
    QTRY_VERIFY(w.timer("timGulpo")->remainingTime() <= 59900);
    const int before = w.timer("timGulpo")->remainingTime();
    press();
    w.mouse.moveTo(Background);
    QVERIFY(w.timer("timGulpo")->enabled());
    w.mouse.release(Qt::LeftButton, Background);
    QVERIFY(w.timer("timGulpo")->enabled());
    // A restart would have put the remaining time back near the full second.
    QVERIFY(w.timer("timGulpo")->remainingTime() <= before);
}

void tst_Feeding::touchDrag_data()
{
    QTest::addColumn<QList<QPoint>>("path"); // from the fish
    QTest::addColumn<TouchEnding>("ending");
    QTest::addColumn<QString>("face");
    QTest::addColumn<bool>("eaten");
    QTest::addColumn<QPoint>("ends"); // where the fish comes to rest; AsPlaced: placed at the last point
    QTest::addColumn<QStringList>("box");

    const QStringList none;
    const QPoint placed(AsPlaced, AsPlaced);
    const QPoint atPress(240, 120); // not left under a button
    QTest::newRow("onto Gulpo") << QList{Background, OverGulpo} << TouchEnding::Lift << "imgHappy" << true
                                << placed << none;
    QTest::newRow("onto the background") << QList{OtherBackground, Background} << TouchEnding::Lift
                                         << "imgHappy" << false << placed << none;
    QTest::newRow("onto a button") << QList{Background, OverBtnEnd} << TouchEnding::Lift << "imgSleep"
                                   << false << atPress << QStringList{"ここは駐魚禁止です"};
    QTest::newRow("over Gulpo, then away") << QList{OverGulpo, Background} << TouchEnding::Lift
                                           << "imgAngry|imgWeep" << false << placed << none;
    // As Escape does: the fish stays where it was last put, and swims on.
    QTest::newRow("cancelled over a button") << QList{Background, OverBtnEnd} << TouchEnding::Cancel
                                             << "imgHappy" << false << atPress << none;
    QTest::newRow("cancelled over Gulpo") << QList{Background, OverGulpo} << TouchEnding::Cancel
                                          << "imgAngry|imgWeep" << false << placed << none;
    QTest::newRow("a second finger") << QList{Background} << TouchEnding::SecondFinger << "imgHappy" << false
                                     << placed << none;
}

void tst_Feeding::touchDrag()
{
    QFETCH(QList<QPoint>, path);
    QFETCH(TouchEnding, ending);
    QFETCH(QString, face);
    QFETCH(bool, eaten);
    QFETCH(QPoint, ends);
    QFETCH(QStringList, box);

    QWidget *const on = w.get();
    QTest::touchEvent(on, touchScreen.get()).press(0, w.fishCentre(), on);
    QVERIFY(Drag::current());
    QCOMPARE(Drag::current()->control(), w.image("imgFish"));
    checkTimers(false, true, false);
    for (QPoint at : path) {
        QTest::touchEvent(on, touchScreen.get()).move(0, at, on);
        QVERIFY(Drag::current()->isActive());
    }
    const QPoint last = path.constLast();
    switch (ending) {
    case TouchEnding::Lift:
        QTest::touchEvent(on, touchScreen.get()).release(0, last, on);
        break;
    case TouchEnding::Cancel: {
        // What the system sends when it takes the touch away; Qt then lifts the
        // mouse button it pressed for the finger.
        QTouchEvent cancel(QEvent::TouchCancel, touchScreen.get());
        QGuiApplication::sendEvent(window(), &cancel);
        w.mouse.release(Qt::LeftButton, last);
        break;
    }
    case TouchEnding::SecondFinger:
        QTest::touchEvent(on, touchScreen.get()).stationary(0).press(1, OtherBackground, on);
        QVERIFY(!Drag::current());
        QTest::touchEvent(on, touchScreen.get()).move(0, last + QPoint(20, 20), on).release(1, OtherBackground, on);
        QTest::touchEvent(on, touchScreen.get()).release(0, last + QPoint(20, 20), on);
        break;
    }

    QCOMPARE(Drag::current(), nullptr);
    QVERIFY2(face.split('|').contains(this->face()), qPrintable(this->face()));
    QCOMPARE(w.boxes.texts(), box);
    QCOMPARE(w.image("imgFish")->isHidden(), eaten);
    if (eaten) {
        checkTimers(false, false, true);
    } else {
        QCOMPARE(w.image("imgFish")->pos(), orPlaced(ends, last));
        checkTimers(true, true, false);
    }
    QVERIFY(!Game.PassedOver || eaten);
}

APPLICATION_TEST_MAIN(tst_Feeding)

#include "tst_feeding.moc"

// The game's rules without a window: the values a game starts with, the swim,
// Gulpo's idle cycle, a meal, how he takes a drag's end, and where a dragged
// or dropped fish goes.
#include "GameRules.h"

#include <QTest>

// The data tables below have columns of these types, which addColumn() and QFETCH handle through
// Qt's meta-type system. An empty optional in a row means that the face stays or that nothing
// sounds.
Q_DECLARE_METATYPE(Face)
Q_DECLARE_METATYPE(DropOn)
Q_DECLARE_METATYPE(std::optional<Face>)
Q_DECLARE_METATYPE(std::optional<Sound>)

class tst_GameRules : public QObject
{
    Q_OBJECT
private slots:
    void freshGame();
    void swimTick_data();
    void swimTick();
    void idleTick_data();
    void idleTick();
    void mealTick_data();
    void mealTick();
    void dragEnded_data();
    void dragEnded();
    void angerByDraw();
    void placement_data();
    void placement();
    void fishAfterDrag_data();
    void fishAfterDrag();
    void fishCentres();
};

void tst_GameRules::freshGame()
{
    // Default-constructed, as the other tests start too: they set only the fields they are about
    // and rely on these values for the rest.
    const GameState game;
    QCOMPARE(game.FacingLeft, true);
    // The sign goes with FacingLeft: negative swims left. The two must change together at a turn.
    QCOMPARE(game.SwimStep, -10);
    QCOMPARE(game.SwimCount, 0);
    QCOMPARE(game.IdleCount, 0);
    QCOMPARE(game.EatStep, 0);
    QCOMPARE(game.PassedOver, false);
    QCOMPARE(FishStart, QPoint(240, 120));
}

void tst_GameRules::swimTick_data()
{
    QTest::addColumn<bool>("facingLeft");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("facingLeftAfter");
    QTest::addColumn<int>("countAfter");

    QTest::newRow("left, first move") << true << 0 << true << 1;
    QTest::newRow("left, fifth move") << true << 4 << true << 5;
    // Five moves of 10 carry the fish 50 pixels one way. The tick that finds the count at 5 turns
    // it and starts again from 0, so there and back takes twelve ticks.
    QTest::newRow("left, sixth tick turns") << true << 5 << false << 0;
    QTest::newRow("right, third move") << false << 2 << false << 3;
    QTest::newRow("right, sixth tick turns") << false << 5 << true << 0;
}

void tst_GameRules::swimTick()
{
    QFETCH(bool, facingLeft);
    QFETCH(int, count);
    QFETCH(bool, facingLeftAfter);
    QFETCH(int, countAfter);

    GameState game;
    game.FacingLeft = facingLeft;
    // Facing and step are set as a matching pair, so that the rule gets a state which a running
    // game can reach.
    game.SwimStep = facingLeft ? -10 : 10;
    game.SwimCount = count;
    // Any value but the default would do: a rule that reset the idle count would show up below.
    game.IdleCount = 7;
    // The leading :: is needed here and in the tests below: inside the class the plain name finds
    // the test slot, not the rule.
    const GameState after = ::swimTick(game);
    QCOMPARE(after.FacingLeft, facingLeftAfter);
    QCOMPARE(after.SwimStep, facingLeftAfter ? -10 : 10);
    QCOMPARE(after.SwimCount, countAfter);
    QCOMPARE(after.IdleCount, 7); // the swim leaves Gulpo's own count alone
}

void tst_GameRules::idleTick_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("countAfter");
    QTest::addColumn<std::optional<Face>>("face");
    QTest::addColumn<std::optional<Sound>>("sound");

    const std::optional<Face> same;
    const std::optional<Sound> quiet;
    QTest::newRow("first tick") << 0 << 1 << same << quiet;
    QTest::newRow("ninth tick") << 8 << 9 << same << quiet;
    // Gulpo is awake for one tick only: count 9 becomes 10 with the happy face, and the next tick
    // takes 10 back to 0 with the sleeping one.
    QTest::newRow("tenth tick wakes") << 9 << 10 << std::optional(Face::Happy) << quiet;
    QTest::newRow("eleventh tick sleeps, snoring")
        << 10 << 0 << std::optional(Face::Asleep) << std::optional(Sound::Snore);
}

void tst_GameRules::idleTick()
{
    QFETCH(int, count);
    QFETCH(int, countAfter);
    QFETCH(std::optional<Face>, face);
    QFETCH(std::optional<Sound>, sound);

    GameState game;
    game.IdleCount = count;
    const Outcome step = ::idleTick(game);
    QCOMPARE(step.game.IdleCount, countAfter);
    QVERIFY(step.face == face);
    QVERIFY(step.sound == sound);
    // The input with its count moved on must equal the whole result, so a change to any other
    // field that the comparison covers fails too.
    game.IdleCount = countAfter;
    QCOMPARE(step.game, game);
}

void tst_GameRules::mealTick_data()
{
    QTest::addColumn<int>("eatStep");
    QTest::addColumn<int>("eatStepAfter");
    QTest::addColumn<Face>("face");
    QTest::addColumn<std::optional<Sound>>("sound");

    QTest::newRow("happy") << 0 << 1 << Face::Happy << std::optional(Sound::Chirp);
    QTest::newRow("having eaten") << 1 << 2 << Face::Eaten << std::optional<Sound>();
    // The last step returns EatStep to 0, which is also its value in a fresh game, so the next
    // meal starts from the first row again.
    QTest::newRow("asleep, and the game goes on") << 2 << 0 << Face::Asleep << std::optional(Sound::Snore);
}

void tst_GameRules::mealTick()
{
    QFETCH(int, eatStep);
    QFETCH(int, eatStepAfter);
    QFETCH(Face, face);
    QFETCH(std::optional<Sound>, sound);

    GameState game;
    game.EatStep = eatStep;
    // Set to show that a meal leaves it alone; with the default false, a rule that cleared it
    // would pass unnoticed.
    game.PassedOver = true;
    const Outcome step = ::mealTick(game);
    QCOMPARE(step.game.EatStep, eatStepAfter);
    // The outcome's face is an optional, here compared with a plain Face: an empty one equals no
    // face, so each meal step has to show one.
    QVERIFY(step.face == face);
    QVERIFY(step.sound == sound);
    QVERIFY(step.game.PassedOver);
}

void tst_GameRules::dragEnded_data()
{
    QTest::addColumn<DropOn>("on");
    QTest::addColumn<bool>("passedOver");
    QTest::addColumn<std::optional<Face>>("face");
    QTest::addColumn<std::optional<Sound>>("sound");
    QTest::addColumn<bool>("passedOverAfter");

    const auto happy = std::optional(Face::Happy);
    // Eating keeps PassedOver as it was, while a drop on a button clears it and leaves the face
    // alone. The remaining case, elsewhere after passing over Gulpo, depends on a draw and has its
    // own test, angerByDraw().
    QTest::newRow("on Gulpo") << DropOn::Gulpo << true << happy << std::optional(Sound::Gulp) << true;
    QTest::newRow("on a button") << DropOn::Button << true << std::optional<Face>() << std::optional<Sound>() << false;
    QTest::newRow("elsewhere, never over Gulpo") << DropOn::Elsewhere << false << happy
                                                 << std::optional(Sound::Chirp) << false;
}

void tst_GameRules::dragEnded()
{
    QFETCH(DropOn, on);
    QFETCH(bool, passedOver);
    QFETCH(std::optional<Face>, face);
    QFETCH(std::optional<Sound>, sound);
    QFETCH(bool, passedOverAfter);

    GameState game;
    game.PassedOver = passedOver;
    QRandomGenerator random(1);
    // A copy taken before the call. Generators compare equal only in the same state, so a single
    // draw inside dragEnded() would tell them apart.
    const QRandomGenerator untouched = random;
    const Outcome step = ::dragEnded(game, on, random);
    QVERIFY(step.face == face);
    QVERIFY(step.sound == sound);
    QCOMPARE(step.game.PassedOver, passedOverAfter);
    QVERIFY(random == untouched); // only the upset Gulpo draws
}

void tst_GameRules::angerByDraw()
{
    // Over Gulpo and away: angry with a grumble or tearful with a sob, one draw each.
    QRandomGenerator random(20240);
    // Same seed, so it yields the same numbers as random as long as both are drawn from equally
    // often. A rule that drew twice, or not at all, would put them out of step and soon fail the
    // comparison.
    QRandomGenerator mirror(20240);
    GameState game;
    game.PassedOver = true;
    int angered = 0;
    for (int i = 0; i < 40; ++i) {
        // The rule returns a new state and leaves game as it is, so PassedOver is still true for
        // the next round.
        const Outcome step = ::dragEnded(game, DropOn::Elsewhere, random);
        // The draw that the rule is held to: 0 of 0 and 1 means angry, 1 means tearful.
        const bool angry = mirror.bounded(2) == 0;
        QVERIFY(step.face == (angry ? Face::Angry : Face::Weeping));
        QVERIFY(step.sound == (angry ? Sound::Grumble : Sound::Sob));
        QVERIFY(!step.game.PassedOver);
        angered += angry;
    }
    // Both moods must have come up, or the loop would have tested only one of them.
    QVERIFY(angered > 0 && angered < 40);
}

void tst_GameRules::placement_data()
{
    QTest::addColumn<QPoint>("cursor"); // in the window's client coordinates
    QTest::addColumn<QPoint>("frame");  // the client area's corner seen from the outer frame's
    QTest::addColumn<QSize>("fish");
    QTest::addColumn<QPoint>("placed");

    const QSize fish(32, 32);
    // The cursor at 300, 200 on the screen, the window's outer corner at 100, 100.
    QTest::newRow("no frame") << QPoint(200, 100) << QPoint(0, 0) << fish << QPoint(163, 63);
    // The same spot on the screen as without a frame: 300 - 100 - 4 = 196 and 200 - 100 - 23 = 77
    // in the client area. The fish lands at 196 + 4 - 5 - 32 = 163 and 77 + 23 - 5 - 32 = 63, so
    // the frame's size cancels out.
    QTest::newRow("frame 4, caption 19") << QPoint(196, 77) << QPoint(4, 23) << fish << QPoint(163, 63);
    // The widest frame for which that holds across: the fish covers 163 to 194 and the cursor is
    // at 195, right beside it.
    QTest::newRow("frame 5, caption 19") << QPoint(195, 76) << QPoint(5, 24) << fish << QPoint(163, 63);
    // Wider frames would bring the fish under the hot spot: it stays left of it.
    QTest::newRow("frame 6, caption 19") << QPoint(194, 75) << QPoint(6, 25) << fish << QPoint(162, 63);
    // The sum across would give 190 + 10 - 37 = 163 and put the fish under the cursor. It is held
    // at 190 - 32 = 158 instead, while the height still follows the frame: 60 + 40 - 37 = 63.
    QTest::newRow("frame 10, caption 30") << QPoint(190, 60) << QPoint(10, 40) << fish << QPoint(158, 63);
    // The designed frame, which stands in where the window system keeps the
    // window's place to itself: Left + width = x + 4 - 5, Top + height = y + 4 + 19 - 5.
    const QPoint designed(4, 4 + 19);
    QTest::newRow("designed frame, middle of the window") << QPoint(200, 150) << designed << fish << QPoint(167, 136);
    // Negative results are right here: the placement does not keep the fish in the window. That is
    // left to fishAfterDrag() once the drag is over.
    QTest::newRow("designed frame, client's corner") << QPoint(0, 0) << designed << fish << QPoint(-33, -14);
    QTest::newRow("designed frame, above the client area") << QPoint(10, -12) << designed << fish << QPoint(-23, -26);
    QTest::newRow("designed frame, a fish of another size")
        << QPoint(200, 150) << designed << QSize(33, 20) << QPoint(166, 148);
}

void tst_GameRules::placement()
{
    QFETCH(QPoint, cursor);
    QFETCH(QPoint, frame);
    QFETCH(QSize, fish);
    QFETCH(QPoint, placed);

    QCOMPARE(fishPlacement(cursor, frame, fish), placed);
    // Whatever the frame, the hot spot never lies on the fish.
    QVERIFY(!QRect(placed, fish).contains(cursor));
}

void tst_GameRules::fishAfterDrag_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QRect>("swing");
    QTest::addColumn<QPoint>("ends");

    // A fish facing left with five moves ahead sweeps from 50 left of it to 10
    // right of it. The client area is 567 x 378; the buttons lie at 400..504,
    // 272..344; the press began at 240, 120.
    QTest::newRow("inside") << QPoint(263, 183) << QRect(213, 183, 92, 32) << QPoint(263, 183);
    QTest::newRow("inside, touching the corner") << QPoint(50, 0) << QRect(0, 0, 92, 32) << QPoint(50, 0);
    QTest::newRow("above") << QPoint(163, -29) << QRect(113, -29, 92, 32) << QPoint(163, 0);
    // Pulled up until the bottom edges meet: 378 - 32 = 346.
    QTest::newRow("below") << QPoint(113, 383) << QRect(63, 383, 92, 32) << QPoint(113, 346);
    // It is the swing that is brought in, and the fish moves along with it: from -127 to 0 is 127,
    // so the fish goes from -77 to 50.
    QTest::newRow("left") << QPoint(-77, 63) << QRect(-127, 63, 92, 32) << QPoint(50, 63);
    // The swing's left edge may be at most 567 - 92 = 475, which is 138 less than 613, so the fish
    // goes to 663 - 138 = 525.
    QTest::newRow("right") << QPoint(663, 163) << QRect(613, 163, 92, 32) << QPoint(525, 163);
    QTest::newRow("beyond a corner") << QPoint(-27, -17) << QRect(-77, -17, 92, 32) << QPoint(50, 0);
    QTest::newRow("inside, but its swing leaves") << QPoint(20, 100) << QRect(-30, 100, 92, 32) << QPoint(50, 100);
    QTest::newRow("under a button") << QPoint(413, 293) << QRect(363, 293, 92, 32) << QPoint(240, 120);
    // The buttons are checked after the pull. The swing moves 35 left to 475..566, and though the
    // fish itself would be clear of them at 525, its swing meets the buttons up to 504, so it goes
    // back to where the press began.
    QTest::newRow("pulled in under a button") << QPoint(560, 300) << QRect(510, 300, 92, 32) << QPoint(240, 120);
    // This fish faces right: 10 to its left and 50 to its right, so the swing reaches 411 and
    // overlaps the buttons, which begin at 400.
    QTest::newRow("swinging under a button") << QPoint(330, 280) << QRect(320, 280, 92, 32) << QPoint(240, 120);
    // Facing left again, the swing ends at 397, short of the buttons at 400, and the fish stays.
    QTest::newRow("swinging just clear of the buttons") << QPoint(356, 280) << QRect(306, 280, 92, 32)
                                                        << QPoint(356, 280);
    // The fish covers rows 240 to 271 and the upper button begins at 272: touching without overlap
    // is allowed.
    QTest::newRow("just above the buttons") << QPoint(420, 240) << QRect(370, 240, 92, 32) << QPoint(420, 240);
}

void tst_GameRules::fishAfterDrag()
{
    QFETCH(QPoint, at);
    QFETCH(QRect, swing);
    QFETCH(QPoint, ends);

    const QRect client(0, 0, 567, 378);
    // The last argument is where the fish returns to if its swing meets either button.
    QCOMPARE(::fishAfterDrag(at, swing, client, {QRect(400, 312, 105, 33), QRect(400, 272, 105, 33)},
                             QPoint(240, 120)),
             ends);
}

void tst_GameRules::fishCentres()
{
    // Every centre in the rectangle keeps the whole fish in the area, and the
    // corners touch its edges.
    const QRect area(0, 0, 567, 378);
    // Sizes with even and odd sides, since halving an odd side rounds down: a fish 33 wide has its
    // centre 16 from its left edge and 17 from the position after its right one.
    for (const QSize fish : {QSize(32, 32), QSize(64, 64), QSize(33, 20)}) {
        const QRect centres = ::fishCentres(area, fish);
        // Halves the size in whole numbers, so the corner is exact. For 32 x 32 the centres run
        // from 16, 16 to 551, 362: there the fish starts at 535, 346 and ends at 566, 377, the
        // area's last pixel.
        const auto fishAt = [fish](QPoint centre) {
            return QRect(centre - QPoint(fish.width() / 2, fish.height() / 2), fish);
        };
        QCOMPARE(fishAt(centres.topLeft()).topLeft(), area.topLeft());
        QCOMPARE(fishAt(centres.bottomRight()).bottomRight(), area.bottomRight());
    }
}

// Runs without an application object: the rules need neither window nor event loop, so no platform
// plugin is loaded.
QTEST_APPLESS_MAIN(tst_GameRules)

#include "tst_gamerules.moc"

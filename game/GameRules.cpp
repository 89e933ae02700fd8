/*
 * Works out each step of play from a copy of the game values, so nothing changes until the caller
 * stores the result. The tick functions advance their own counters, while the geometry functions
 * work on plain rectangles. swingArea() repeats the turning rule of swimTick() as arithmetic, so
 * the two must change together.
 */
#include "GameRules.h"

GameState swimTick(GameState game)
{
    // From the start at x 240, five ticks bring the fish to 190; the sixth turns it, and six moves
    // right end at 250.
    if (++game.SwimCount > 5) {
        game.SwimCount = 0;
        game.FacingLeft = !game.FacingLeft;
        game.SwimStep = -game.SwimStep;
    }
    return game;
}

Outcome idleTick(GameState game)
{
    ++game.IdleCount;
    if (game.IdleCount == 10)
        return {game, Face::Happy, {}};
    if (game.IdleCount == 11) {
        game.IdleCount = 0;
        return {game, Face::Asleep, Sound::Snore};
    }
    return {game, {}, {}};
}

Outcome mealTick(GameState game)
{
    switch (game.EatStep) {
    case 0:
        game.EatStep = 1;
        return {game, Face::Happy, Sound::Chirp};
    case 1:
        game.EatStep = 2;
        return {game, Face::Eaten, {}};
    default:
        game.EatStep = 0;
        return {game, Face::Asleep, Sound::Snore};
    }
}

Outcome dragEnded(GameState game, DropOn on, QRandomGenerator &random)
{
    if (on == DropOn::Gulpo)
        return {game, Face::Happy, Sound::Gulp};
    const bool passedOver = game.PassedOver;
    game.PassedOver = false;
    if (on == DropOn::Button)
        return {game, {}, {}};
    if (!passedOver)
        return {game, Face::Happy, Sound::Chirp};
    // Drawn only here, so other endings leave the generator's sequence untouched.
    const bool angry = random.bounded(2) == 0;
    return {game, angry ? Face::Angry : Face::Weeping, angry ? Sound::Grumble : Sound::Sob};
}

int newFishKind(QRandomGenerator &random)
{
    // The upper bound is exclusive.
    return random.bounded(1, 6);
}

QPoint fishPlacement(QPoint cursor, QPoint frame, QSize fish)
{
    const int left = cursor.x() + frame.x() - fish.width() - 5;
    const int top = cursor.y() + frame.y() - fish.height() - 5;
    // With the cursor at 100 and a fish 32 wide, a frame of 4 gives 67; a frame of 8 would give
    // 71, so 68 is taken.
    return {qMin(left, cursor.x() - fish.width()), top};
}

QRect swingArea(QRect fish, const GameState &game)
{
    // 5 - SwimCount more moves this way, then the turn and six moves back.
    const int step = qAbs(game.SwimStep);
    // Facing left with SwimCount 2 and a step of 10, the fish goes 30 left, then 60 back, so the
    // area grows by 30 on each side.
    const int ahead = step * (5 - game.SwimCount);
    const int back = step * 6 - ahead;
    const int toLeft = game.FacingLeft ? ahead : back;
    return fish.adjusted(-toLeft, 0, ahead + back - toLeft, 0);
}

QPoint fishAfterDrag(QPoint at, QRect swing, QRect client, std::initializer_list<QRect> covers, QPoint atPress)
{
    // Each axis on its own: the shortest way in.
    QPoint pull;
    if (swing.left() < client.left())
        pull.rx() = client.left() - swing.left();
    else if (swing.right() > client.right())
        pull.rx() = client.right() - swing.right();
    if (swing.top() < client.top())
        pull.ry() = client.top() - swing.top();
    else if (swing.bottom() > client.bottom())
        pull.ry() = client.bottom() - swing.bottom();
    // The whole swing is tested against the covers, not just the resting place.
    const QRect pulled = swing.translated(pull);
    for (const QRect &cover : covers)
        if (pulled.intersects(cover))
            return atPress;
    return at + pull;
}

QRect fishCentres(QRect area, QSize fish)
{
    const int halfWidth = fish.width() / 2;
    const int halfHeight = fish.height() / 2;
    // The + 1 counts both end positions: 100 pixels hold a 32-pixel fish in 69 places.
    return area.adjusted(halfWidth, halfHeight, halfWidth - fish.width() + 1, halfHeight - fish.height() + 1);
}

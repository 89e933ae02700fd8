// Gulpo's rules: how the fish swims, how Gulpo dozes and wakes, the steps of a
// meal, how he takes a fish dropped away from him, and where a dragged or
// dropped fish goes. Plain values in and out, no widgets: the game's values
// are handed in and the new ones handed back, and a draw comes from the
// generator the caller gives, so a test needs no window.
#pragma once

#include "Sound.h"

#include <QPoint>
#include <QRandomGenerator>
#include <QRect>

#include <initializer_list>
#include <optional>

// The game values, as they stand at program start.
struct GameState
{
    bool FacingLeft = true;  // the fish faces, and swims, to the left
    qint32 SwimStep = -10;   // added to the fish's left on each swim tick
    qint32 SwimCount = 0;    // swim ticks since the last turn
    qint32 IdleCount = 0;    // tick of Gulpo's idle cycle
    qint32 EatStep = 0;      // step of the eating sequence
    bool PassedOver = false; // the dragged fish has been over Gulpo

    bool operator==(const GameState &) const = default;
};

// Where the fish swims from: at the start, and again after each meal.
inline constexpr QPoint FishStart(240, 120);

// Gulpo's faces.
enum class Face { Asleep, Happy, Weeping, Angry, OpenMouth, Eaten };

// What one step of play comes to: the game values after it, and the face Gulpo
// then makes and the sound he makes with it, where they change.
struct Outcome
{
    GameState game;
    std::optional<Face> face;
    std::optional<Sound> sound;
};

// One swim tick. After five moves one way the fish turns, and the turning tick
// already swims the new way; the fish then moves by the new SwimStep.
GameState swimTick(GameState game);

// One tick of Gulpo's idle cycle: he wakes happy on the tenth and falls asleep
// again, snoring, on the eleventh, which starts the cycle anew.
Outcome idleTick(GameState game);

// One tick of a meal: happy with a chirp, then having eaten, then asleep with
// a snore, when EatStep is back at 0 and the game goes on.
Outcome mealTick(GameState game);

// Where a drag of the fish ended.
enum class DropOn { Gulpo, Button, Elsewhere };

// What Gulpo does as a drag ends: he gulps the fish down happily; a button
// takes no notice of him (the window answers it); anywhere else he is angry or
// tearful, by a draw of random, where the fish has been over him, and happy
// where not. Every ending but the meal forgets that the fish was over him.
Outcome dragEnded(GameState game, DropOn on, QRandomGenerator &random);

// The kind of a new fish, 1 to 5, each as likely.
int newFishKind(QRandomGenerator &random);

// Where the dragged fish goes for the cursor at `cursor` (the window's client
// coordinates): above and to the left of it, measured from the window's outer
// corner, which lies `frame` left of and above the client area's. A frame
// wider than 5 pixels would bring the fish under the cursor's hot spot, so the
// fish is kept left of it. The result is in client coordinates.
QPoint fishPlacement(QPoint cursor, QPoint frame, QSize fish);

// Where the fish goes (its left and top, in the window's client coordinates)
// over the swing ahead of it, swimming from `fish` with the game's counters as
// they stand: the rectangle its picture sweeps until it turns back once more.
QRect swingArea(QRect fish, const GameState &game);

// Where a fish that a drag left at `at` comes to rest, so that it can always be
// seen and caught again: pulled the shortest way into `client` until its whole
// swing lies inside it, and back at `atPress`, where it stood when the press
// began, if it would then pass under one of `covers` (the buttons).
QPoint fishAfterDrag(QPoint at, QRect swing, QRect client, std::initializer_list<QRect> covers,
                     QPoint atPress);

// Where the centre of a fish of size `fish` may go while the whole fish stays
// inside `area`.
QRect fishCentres(QRect area, QSize fish);

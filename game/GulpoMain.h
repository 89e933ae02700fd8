// Gulpo's one window: the prompt, Gulpo's picture, the swimming fish, the
// hidden picture set that every face and fish is copied from, the two buttons
// and the three timers. The game's state lives beside the window, in Game.
#pragma once

#include "Drag.h"
#include "Sounds.h"
#include "TImage.h"
#include "Timer.h"

#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <array>
#include <initializer_list>
#include <memory>

class ChildMode;
class KeyboardFeeding;
class QMenu;

// The game values, shared by the window's handlers, from program start.
struct GameState
{
    bool FacingLeft = true;  // the fish faces, and swims, to the left
    qint32 SwimStep = -10;   // added to the fish's left on each swim tick
    qint32 SwimCount = 0;    // swim ticks since the last turn
    qint32 IdleCount = 0;    // tick of Gulpo's idle cycle
    qint32 EatStep = 0;      // step of the eating sequence
    bool PassedOver = false; // the dragged fish has been over Gulpo
};
extern GameState Game;

// The game's random generator, seeded from the clock when the window is
// created; tests reseed it to make the draws repeatable.
void seedGameRandom(quint32 seed);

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

// How the window shows the scene it was designed as: every designed pixel as
// a block `factor` pixels a side, the scene's top-left at `origin` in the
// window. At the designed size, one to one from the corner.
struct Stage
{
    int factor = 1;
    QPoint origin;

    // Full screen: the largest whole factor at which the designed scene fits
    // the window (at least 1), centred in it, never left of or above it.
    static Stage fitting(QSize window, QSize designed);

    QRect toWindow(QRect designed) const { return {origin + designed.topLeft() * factor, designed.size() * factor}; }
    QPoint toWindow(QPoint designed) const { return origin + designed * factor; }
    // The designed pixel that holds a window point.
    QPoint toDesigned(QPoint at) const;
    QRect toDesigned(QRect at) const { return {toDesigned(at.topLeft()), at.size() / factor}; }

    bool operator==(const Stage &) const = default;
};

class TfrmMain : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    // The controls, in creation order.
    platform::TImage *imgGulpo = nullptr;
    platform::TImage *imgFish = nullptr;
    platform::TImage *imgHappy = nullptr;
    platform::TImage *imgSleep = nullptr;
    platform::TImage *imgWeep = nullptr;
    platform::TImage *imgAngry = nullptr;
    platform::TImage *imgGaoh = nullptr;
    platform::TImage *imgFishL1 = nullptr;
    platform::TImage *imgFishL2 = nullptr;
    platform::TImage *imgFishL3 = nullptr;
    platform::TImage *imgFishL4 = nullptr;
    platform::TImage *imgFishLeft = nullptr;
    platform::TImage *imgFishRight = nullptr;
    platform::TImage *imgFishL5 = nullptr;
    platform::TImage *imgFishR1 = nullptr;
    platform::TImage *imgFishR2 = nullptr;
    platform::TImage *imgFishR3 = nullptr;
    platform::TImage *imgFishR4 = nullptr;
    platform::TImage *imgFishR5 = nullptr;
    platform::TImage *imgKutta = nullptr;
    QLabel *Label1 = nullptr;
    QPushButton *btnEnd = nullptr;
    QPushButton *btnDisplay = nullptr;
    platform::Timer *timGulpo = nullptr;
    platform::Timer *timFish = nullptr;
    platform::Timer *timKutta = nullptr;

    // The fish pictures of kinds 1 to 5 facing left and right, and the picture
    // set (every picture but Gulpo and the swimming fish), in creation order.
    std::array<platform::TImage *, 5> imgFishL{};
    std::array<platform::TImage *, 5> imgFishR{};
    std::array<platform::TImage *, 18> pictureSet{};

    std::unique_ptr<Sounds> sounds;
    QMenu *menu = nullptr; // made at the first right click
    ChildMode *childMode = nullptr;
    KeyboardFeeding *keyboardFeeding = nullptr;

    // Where and how large the scene is shown now.
    const Stage &stage() const { return m_stage; }

public slots:
    void FormCreate();
    void btnDisplayClick();
    void btnEndClick();
    void timFishTimer();
    void timGulpoTimer();
    void imgFishMouseDown(Qt::MouseButton button, QPointF globalPosition);
    void FormDragOver(QWidget *sender, QWidget *source, QPoint pos, platform::DragState state, bool &accept);
    void imgGulpoDragOver(QWidget *sender, QWidget *source, QPoint pos, platform::DragState state, bool &accept);
    void btnDragOver(QWidget *sender, QWidget *source, QPoint pos, platform::DragState state, bool &accept);
    void imgFishEndDrag(QWidget *sender, QWidget *target, QPoint pos);
    void timKuttaTimer();

    // Full screen on or off; the scene is shown at the largest whole factor.
    void setFullScreen(bool on);

    // Lifts the fish with the keyboard, as a press on it does, and moves it
    // one step in direction; false where there is no fish to lift.
    bool liftFishByKeyboard(QPoint direction, bool fine);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class tst_GulpoMain;

    void createControls();
    void bindEvents();

    void ShowFace(platform::TImage *face);
    void NewFish();
    void placeFish(QPoint cursor);
    void announceMeal();
    // The swimming fish, in the scene's designed pixels.
    QPoint fishPos() const { return m_stage.toDesigned(imgFish->pos()); }
    void moveFish(QPoint designed) { imgFish->move(m_stage.toWindow(designed)); }
    void showStage(const Stage &stage);

    QPoint fishAtPress; // where the fish stood when the press on it began (designed)
    Stage m_stage;
    QPoint frameOffset() const;
};

extern TfrmMain *frmMain;

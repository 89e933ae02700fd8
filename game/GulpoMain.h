// Gulpo's one window: the prompt, Gulpo's picture, the swimming fish, the
// hidden picture set that every face and fish is copied from, the two buttons
// and the three timers. The game's state lives beside the window, in Game.
#pragma once

#include "Drag.h"
#include "GameRules.h"
#include "Sounds.h"
#include "Stage.h"
#include "TImage.h"
#include "Timer.h"

#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class CarryMode;
class ChildMode;
class KeyboardFeeding;
class LiftCue;
class PlayHint;
class QMenu;
class SwitchPlay;

// The game values, shared by the window's handlers, from program start.
extern GameState Game;

class TfrmMain : public QWidget
{
    Q_OBJECT
public:
    // How a run starts: in child mode for this run only (gulpo --child),
    // whatever the settings say; and the clock that times child mode's
    // play-time limit, the steady clock where none.
    struct Start
    {
        bool child = false;
        std::function<qint64()> playClock = {};
    };
    explicit TfrmMain(QWidget *parent = nullptr);
    TfrmMain(QWidget *parent, Start start);
    ~TfrmMain() override;

    Sounds *sounds() const { return m_sounds.get(); }
    ChildMode *childMode() const { return m_childMode; }
    CarryMode *carryMode() const { return m_carry; }
    PlayHint *playHint() const { return m_hint; }
    SwitchPlay *switchPlay() const { return m_switchPlay; }

    // The generator of the fish's kinds and Gulpo's moods, seeded from the
    // clock when the window is created; a test gives its own to repeat the draws.
    void setRandom(const QRandomGenerator &random) { m_random = random; }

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

    // The design's operations: a face into imgGulpo (one of the picture set,
    // or the one a rule names), and a new random kind of fish.
    void ShowFace(platform::TImage *face);
    void ShowFace(Face face);
    void NewFish();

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
    std::array<platform::TImage *, 5> m_fishKindsLeft{};
    std::array<platform::TImage *, 5> m_fishKindsRight{};
    std::array<platform::TImage *, 18> m_pictureSet{};

    std::unique_ptr<Sounds> m_sounds;
    QMenu *m_menu = nullptr; // made at the first right click
    ChildMode *m_childMode = nullptr;
    KeyboardFeeding *m_keyboardFeeding = nullptr;
    CarryMode *m_carry = nullptr;
    SwitchPlay *m_switchPlay = nullptr;
    PlayHint *m_hint = nullptr;
    LiftCue *m_liftCue = nullptr; // made at the first keyboard lift


    void createControls();
    void bindEvents();

    // Gulpo makes the outcome's face and sound.
    void act(const Outcome &outcome);
    void placeFish(QPoint cursor);
    // The swimming fish, in the scene's designed pixels.
    QPoint fishPos() const { return m_stage.toDesigned(imgFish->pos()); }
    void moveFish(QPoint designed) { imgFish->move(m_stage.toWindow(designed)); }
    void showStage(const Stage &stage);

    QPoint m_fishAtPress; // where the fish stood when the press on it began (designed)
    Stage m_stage;
    QRandomGenerator m_random;
    QPoint frameOffset() const;
};

extern TfrmMain *frmMain;

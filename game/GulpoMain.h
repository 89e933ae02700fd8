// Gulpo's one window: the prompt, Gulpo's picture, the swimming fish, the
// hidden picture set that every face and fish is copied from, the two buttons
// and the three timers. The game's state lives beside the window, in Game.
#pragma once

#include "Drag.h"
#include "TImage.h"
#include "Timer.h"

#include <QLabel>
#include <QPushButton>
#include <QWidget>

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

// Where the dragged fish goes for a cursor at `cursor` (screen): above and to
// the left of it, measured from the window's outer corner, and never under the
// cursor's hot spot whatever frame the window system draws. The result is in
// the window's client coordinates.
QPoint fishPlacement(QPoint cursor, QPoint windowCorner, QPoint clientOrigin, QSize fish);

// The same where the window system keeps the window's place on the screen to
// itself (Wayland): from the cursor in the window's client coordinates, with
// the frame and caption bar the window was designed for standing in for the
// real ones, so the fish keeps the offset it has on a classic desktop.
QPoint fishPlacementInClient(QPoint cursorInClient, QSize fish);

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

private:
    friend class tst_GulpoMain;

    void createControls();
    void bindEvents();
    platform::TImage *picture(const QString &name) const;

    void ShowFace(platform::TImage *face);
    void NewFish();
    void placeFishAtCursor();
};

extern TfrmMain *frmMain;

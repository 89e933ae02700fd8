// Child mode: Gulpo for a small child playing alone. The game fills the screen
// and stays so: minimised, hidden or out of full screen it comes back at once,
// and on X11 it holds the keyboard and the pointer, so that the window
// manager's own keys (Alt+Space, Super+D, Ctrl+Alt+Right) never reach the
// manager. No key, no button click, no menu and no close request ends the
// game or changes a setting; no button takes the focus; the picture set and
// its button are out of reach. A parent holds 終了 pressed for HoldMs while a
// ring on it fills; anything else in that time (another button, a key, a
// popup, leaving the button, the window losing the focus) cancels the hold.
// Then the parent's choice opens: leave the game, leave child mode or go on,
// with the sound, its volume and a play-time limit. At the end of play time
// Gulpo yawns, falls asleep and the game ends, with no box. Off, nothing of
// this is there. The choice is kept in the settings, or made for one run.
#pragma once

#include "GameRules.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <functional>

class ParentChoice;
class PlayTime;
class Sounds;

// The ring that fills on 終了 while it is held: from nothing at 0 to a full
// circle at 1.
class HoldRing : public QWidget
{
    Q_OBJECT
public:
    explicit HoldRing(QWidget *button);
    void setProgress(double progress);
    double progress() const { return m_progress; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_progress = 0;
};

class ChildMode : public QObject
{
    Q_OBJECT
public:
    static constexpr int HoldMs = 3000;
    // At the end of play time: how long Gulpo yawns, then sleeps before the game ends.
    static constexpr int YawnMs = 2000;
    static constexpr int SleepMs = 4000;
    // How often child mode makes sure that the game is still seen, full
    // screen, and holds the keyboard and the pointer.
    static constexpr int WatchMs = 250;

    // What child mode takes out of reach, watches and stops, handed in by the window.
    struct Controls
    {
        QWidget *window = nullptr;
        QPushButton *btnEnd = nullptr;
        QPushButton *btnDisplay = nullptr;
        QList<QWidget *> pictureSet;
        std::function<void(bool on)> setFullScreen;
        Sounds *sounds = nullptr;
        // The swimming fish and the timers of play, stopped when play time is over.
        QWidget *fish = nullptr;
        QList<QTimer *> timers;
        std::function<void(Face)> showFace;
        // The play-time limit's clock (milliseconds); the steady clock where none.
        std::function<qint64()> clock;
    };

    ChildMode(Controls controls, QObject *parent);

    // Whether child mode was left on, as kept in the settings.
    static bool kept();

    bool isOn() const { return m_on; }
    // Turns child mode on or off; keep says whether the choice outlives the run.
    void setOn(bool on, bool keep = true);

    // The ring on 終了 and the timer that opens the parent's choice when it is full.
    HoldRing *ring() const { return m_ring; }
    QTimer *holdTimer() const { return m_hold; }
    // The parent's choice while it is open, or nullptr.
    ParentChoice *parentChoice() const { return m_choice; }
    PlayTime *playTime() const { return m_playTime; }
    // The steps of Gulpo's falling asleep at the end of play time; active while he does.
    QTimer *sleepTimer() const { return m_sleep; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool filter(QObject *watched, QEvent *event);
    bool endsHold(QObject *watched, QEvent *event) const;
    void startHold();
    void stopHold();
    void completeHold();
    void openChoice();
    void watch();
    void bringBack();
    void holdInput(bool on);
    void fallAsleep();
    void sleepStep();

    Controls m_controls;
    QWidget *m_window;
    bool m_on = false;
    bool m_leaving = false; // the parent chose to end the game, or Gulpo fell asleep
    bool m_holding = false;
    QTimer *m_hold = nullptr;    // opens the parent's choice when the hold is long enough
    QTimer *m_repaint = nullptr; // fills the ring while held
    QTimer *m_watch = nullptr;   // keeps the game on the screen and the input held
    QTimer *m_sleep = nullptr;   // Gulpo's yawn, then his sleep
    int m_sleepStep = 0;
    int m_unseenTicks = 0;
    QElapsedTimer m_held;
    HoldRing *m_ring = nullptr;
    ParentChoice *m_choice = nullptr;
    PlayTime *m_playTime = nullptr;
};

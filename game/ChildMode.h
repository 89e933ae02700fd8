// Child mode: Gulpo for a small child playing alone. The game fills the screen
// and stays so; no key, no button click and no close request of the window
// system ends it; no button takes the focus; the picture set and its button
// are out of reach. A parent leaves by holding 終了 pressed for HoldMs, while
// a ring on the button fills; letting go earlier does nothing. Off, nothing
// of this is there. The choice is kept in the settings, or made for one run.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class TfrmMain;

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

    explicit ChildMode(TfrmMain *window);

    // Whether the game starts in child mode: for this run (gulpo --child), or
    // as kept in the settings.
    static void setForThisRun(bool on);
    static bool wanted();

    bool isOn() const { return m_on; }
    // Turns child mode on or off; keep says whether the choice outlives the run.
    void setOn(bool on, bool keep = true);

    // The ring on 終了 and the timer that ends the game when it is full.
    HoldRing *ring() const { return m_ring; }
    QTimer *holdTimer() const { return m_hold; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool filter(QObject *watched, QEvent *event);
    void startHold();
    void stopHold();

    TfrmMain *m_window;
    bool m_on = false;
    bool m_leaving = false; // the parent held 終了 long enough
    QTimer *m_hold = nullptr;    // ends the game when the hold is long enough
    QTimer *m_repaint = nullptr; // fills the ring while held
    QElapsedTimer m_held;
    HoldRing *m_ring = nullptr;
};

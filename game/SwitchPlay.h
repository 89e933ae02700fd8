// Playing with one switch (or Space or Enter alone), in child mode: the first
// press lifts the fish as the keyboard does; it rests LiftedMs where it was,
// then visits three places of the scene in turn, left, middle and over
// Gulpo, resting at each while the child gets ready; the next press lets it
// go where it is, as Enter does in a keyboard drag. It glides GlideMs from
// place to place and rests RestMs at each: a sweep across the scene takes
// 5.6 s, and the fish is back over Gulpo every 11.2 s. Outside child mode
// Space and Enter are as before.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>

#include <array>
#include <functional>
#include <initializer_list>

class QTimer;
class QWidget;

namespace platform {
class Drag;
}

class SwitchPlay : public QObject
{
    Q_OBJECT
public:
    static constexpr int TickMs = 40;
    static constexpr int LiftedMs = 600;
    static constexpr int GlideMs = 800;
    static constexpr int RestMs = 2000;

    struct Hooks
    {
        std::function<bool()> active;           // in child mode now
        std::function<bool()> lift;             // lifts the fish by keyboard, where it can
        std::function<QPoint(QPoint)> toWindow; // a scene pixel in the window
    };
    // watched: the window and its buttons; gulpo: Gulpo's place in the scene.
    SwitchPlay(std::initializer_list<QWidget *> watched, QRect gulpo, Hooks hooks, QObject *parent);

    // Where the fish's centre is (in the scene's pixels), ms after the lift
    // from `from`.
    QPoint scanPoint(QPoint from, int ms) const;

    // The timer that moves the fish on, every TickMs.
    QTimer *timer() const { return m_timer; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void step();

    std::array<QPoint, 4> m_stops; // middle, over Gulpo, middle, left: visited in turn
    Hooks m_hooks;
    QTimer *m_timer;
    QPointer<platform::Drag> m_drag;
    QPoint m_from; // where the fish's centre was lifted (scene pixels)
    int m_ms = 0;
    QWidget *m_window = nullptr;
};

// Feeding Gulpo with the keyboard, or with a switch that sends keys: while no
// drag is under way, an arrow key on the game window or one of its buttons
// lifts the fish as a press on it does and moves it one step. From then on the
// drag facility's keyboard drag takes the keys (arrows move, Enter or Space
// drop, Escape cancels).
#pragma once

#include <QObject>
#include <QPoint>

#include <functional>
#include <initializer_list>
#include <optional>

class QKeyEvent;
class QWidget;

class KeyboardFeeding : public QObject
{
    Q_OBJECT
public:
    // Pixels of the scene an arrow key moves the fish, and with Shift.
    static constexpr int Step = 8;
    static constexpr int FineStep = 1;

    // lift gets the first step's direction (one of the four unit vectors) and
    // whether it is a fine one; it returns whether it lifted the fish.
    using Lift = std::function<bool(QPoint direction, bool fine)>;
    KeyboardFeeding(std::initializer_list<QWidget *> watched, Lift lift, QObject *parent);

    // The direction of an arrow key, or nothing for any other key.
    static std::optional<QPoint> direction(int key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Lift m_lift;
};

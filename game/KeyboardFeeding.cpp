/*
 * Watches the given widgets for key presses and turns an arrow key into a call of the lift
 * callback, ending the event only when that callback reports a lift.
 */
#include "KeyboardFeeding.h"

#include "Drag.h"
#include "ErrorBox.h"

#include <QKeyEvent>
#include <QWidget>

KeyboardFeeding::KeyboardFeeding(std::initializer_list<QWidget *> watched, Lift lift, QObject *parent)
    : QObject(parent), m_lift(std::move(lift))
{
    for (QWidget *widget : watched)
        widget->installEventFilter(this);
}

std::optional<QPoint> KeyboardFeeding::direction(int key)
{
    switch (key) {
    case Qt::Key_Left: return QPoint(-1, 0);
    case Qt::Key_Right: return QPoint(1, 0);
    case Qt::Key_Up: return QPoint(0, -1);
    case Qt::Key_Down: return QPoint(0, 1);
    default: return std::nullopt;
    }
}

bool KeyboardFeeding::eventFilter(QObject *, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || platform::Drag::current())
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    const std::optional<QPoint> way = direction(key->key());
    if (!way)
        return false;
    // Filled in by the lambda, since it is the callback's answer that counts: false lets the key
    // go on to the widget, true keeps it from getting there.
    bool lifted = false;
    platform::guarded([&] { lifted = m_lift(*way, key->modifiers() & Qt::ShiftModifier); });
    return lifted;
}

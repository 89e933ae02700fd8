// Dragging a control across its window with the mouse, the way our games
// expect: a press asks for a drag, which stays pending until the cursor has
// moved the threshold away from the press; from then on every move looks for
// the target under the cursor and asks it through its drag-over handler
// whether it takes the dragged control. The dragged control refuses itself
// until it has followed the cursor; from then on the target is whatever lies
// under it. Left or right release drops, Escape or a lost mouse capture
// cancels, and the dragged control's end-of-drag handler hears how it went.
// The drag lives on plain mouse events and the mouse capture, so the event
// loop and its timers run on, the dragged control can follow the cursor, and
// tests can drive it with synthetic events.
//
// A drag may also be made with the keyboard: its point then starts at the
// dragged control's centre, arrow keys move it, Enter or Space drop as a
// release there would, and Escape cancels as ever.
//
// A drag set to carry on a click does not end at a left release before the
// threshold: it becomes active there, the control follows the cursor with no
// button held, and the next click drops where it is pressed.
#pragma once

#include <QCursor>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <optional>

namespace platform {

enum class DragState { Enter, Leave, Move };

// Called on the target under the cursor: sender is the target, source the
// dragged control, pos the cursor in the target's client coordinates. accept
// comes in true; whatever it holds afterwards is the answer.
using DragOverHandler =
    std::function<void(QWidget *sender, QWidget *source, QPoint pos, DragState state, bool &accept)>;

// Called on the dragged control when its drag ends: target is the control that
// took the drop, or nullptr when nothing did; pos is the cursor in the
// target's client coordinates, or on the screen when there is no target.
using EndDragHandler = std::function<void(QWidget *sender, QWidget *target, QPoint pos)>;

// A control without a drag-over handler refuses every drag without being asked.
void setDragOverHandler(QWidget *control, DragOverHandler handler);
void setEndDragHandler(QWidget *control, EndDragHandler handler);

// Whether drags of control grab the mouse and the keyboard at the window
// system: by default everywhere but on Wayland, which refuses. Tests set it
// either way; nullopt goes back to the default. It holds for drags begun
// afterwards.
void setWindowSystemGrabs(QWidget *control, std::optional<bool> grabs);

class Drag : public QObject
{
    Q_OBJECT
public:
    // How far, along either axis, the cursor must move from the press before
    // a drag becomes active.
    static constexpr int Threshold = 5;

    // Starts a drag of control that is not immediate. start is the cursor's
    // screen position at the press: take it from the pressing mouse event.
    // threshold replaces Threshold where the window shows its controls
    // enlarged. A drag already under way is cancelled first.
    static void begin(QWidget *control, QPoint start, int threshold = Threshold);

    // Starts a drag of control with the keyboard, active at once, its point at
    // the control's centre. Each arrow key then moves the point step pixels
    // (fineStep with Shift), never out of area (in the window's coordinates).
    // The mouse takes no part in it. A drag already under way is cancelled first.
    static Drag *beginByKeyboard(QWidget *control, QRect area, int step, int fineStep);

    // The drag under way, or nullptr.
    static Drag *current();

    QWidget *control() const { return m_control; }
    QPoint startPoint() const { return m_start; }
    bool isActive() const { return m_active; }
    QWidget *target() const { return m_target; }
    QPoint lastPosition() const { return m_last; }
    QCursor savedCursor() const { return m_savedCursor; }
    bool isByKeyboard() const { return m_byKeyboard; }

    // Moves a keyboard drag's point by `by`, as an arrow key does.
    void nudge(QPoint by);

    // Ends the drag as Escape does.
    void cancel() { finish(false); }

    // Whether a click carries the control (see above); set it before the release.
    void setCarryOnClick(bool on) { m_carry = on; }
    // The control is carried without a held button, after a click.
    bool isCarried() const { return m_carried; }

signals:
    // The drag is over, dropped or cancelled; its end-of-drag handler has run.
    void ended();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Drag(QWidget *control, QPoint start, int threshold);

    bool filter(QObject *watched, QEvent *event);
    bool filterKeyboardDrag(QEvent *event, bool mine, bool ours);
    void moveTo(QPoint global);
    // Never throws: a handler's error is shown in the error box.
    void finish(bool drop);
    void tearDown();
    QWidget *targetAt(QPoint global) const;
    bool dragOver(QWidget *target, DragState state);
    void showCursor(Qt::CursorShape shape);

    QPointer<QWidget> m_control;
    QPointer<QWidget> m_window;
    QPointer<QWindow> m_windowHandle;
    QPoint m_start;
    int m_threshold;
    bool m_active = false;
    QPointer<QWidget> m_target;
    QPoint m_last;
    QPoint m_controlAtStart; // the dragged control's place when the drag began
    bool m_followed = false; // it has moved since, following the cursor
    QCursor m_savedCursor;
    bool m_cursorShown = false;
    bool m_wasTracking = false;
    bool m_grabs = true; // the window system lets us grab the mouse and keyboard
    bool m_finished = false;
    bool m_byKeyboard = false;
    QRect m_area; // where a keyboard drag's point may go, in the window
    int m_step = 0;
    int m_fineStep = 0;
    bool m_carry = false;
    bool m_carried = false;
};

} // namespace platform

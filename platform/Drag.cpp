#include "Drag.h"

#include "ErrorBox.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTouchEvent>
#include <QWindow>

#include <exception>

namespace platform {

namespace {

// The handlers of one control live in a small child of it, so that they go
// when the control goes.
class DragHooks : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    DragOverHandler dragOver;
    EndDragHandler endDrag;
    std::optional<bool> grabs;
};

DragHooks *hooksOf(const QWidget *control)
{
    return control ? control->findChild<DragHooks *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

DragHooks *ensureHooks(QWidget *control)
{
    DragHooks *hooks = hooksOf(control);
    return hooks ? hooks : new DragHooks(control);
}

// The topmost visible, enabled control under pos (in parent's coordinates),
// or parent itself where none lies there; lookThrough counts as not there. Qt
// keeps siblings in stacking order, the last one on top.
QWidget *controlAt(QWidget *parent, QPoint pos, const QWidget *lookThrough)
{
    const QObjectList &children = parent->children();
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        auto *child = qobject_cast<QWidget *>(*it);
        if (!child || child == lookThrough || child->isWindow() || !child->isVisible() || !child->isEnabled()
            || !child->geometry().contains(pos))
            continue;
        return controlAt(child, pos - child->pos(), lookThrough);
    }
    return parent;
}

Drag *s_current = nullptr;

// Wayland grants a grab of the mouse or the keyboard to popups only, and says
// so on stderr at every try. There the pressed button's implicit grab brings
// the drag's moves and its release to the dragged control, and a filter on the
// whole application sees the rest of what reaches the window.
bool windowSystemGrabs(const QWidget *control)
{
    const DragHooks *hooks = hooksOf(control);
    if (hooks && hooks->grabs)
        return *hooks->grabs;
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

} // namespace

void setDragOverHandler(QWidget *control, DragOverHandler handler)
{
    ensureHooks(control)->dragOver = std::move(handler);
}

void setEndDragHandler(QWidget *control, EndDragHandler handler)
{
    ensureHooks(control)->endDrag = std::move(handler);
}

void setWindowSystemGrabs(QWidget *control, std::optional<bool> grabs)
{
    ensureHooks(control)->grabs = grabs;
}

void Drag::begin(QWidget *control, QPoint start, int threshold)
{
    if (s_current)
        s_current->cancel();
    s_current = new Drag(control, start, threshold);
}

Drag *Drag::beginByKeyboard(QWidget *control, QRect area, int step, int fineStep)
{
    const QPoint centre = control->mapToGlobal(QPoint(control->width() / 2, control->height() / 2));
    begin(control, centre, 0);
    s_current->m_byKeyboard = true;
    // The point lies on the control itself, which never takes its own drop.
    s_current->m_followed = true;
    s_current->m_area = area;
    s_current->m_step = step;
    s_current->m_fineStep = fineStep;
    return s_current;
}

void Drag::nudge(QPoint by)
{
    if (m_finished || !m_window)
        return;
    QPoint at = m_window->mapFromGlobal(m_last) + by;
    at.setX(qBound(m_area.left(), at.x(), m_area.right()));
    at.setY(qBound(m_area.top(), at.y(), m_area.bottom()));
    moveTo(m_window->mapToGlobal(at));
}

Drag *Drag::current()
{
    return s_current;
}

Drag::Drag(QWidget *control, QPoint start, int threshold)
    : m_control(control), m_window(control->window()), m_start(start), m_threshold(threshold), m_last(start),
      m_controlAtStart(control->pos())
{
    m_savedCursor = QGuiApplication::overrideCursor() ? *QGuiApplication::overrideCursor()
                                                      : control->cursor();
    // Moves with no button held (after a middle release) reach only a control that tracks.
    m_wasTracking = control->hasMouseTracking();
    control->setMouseTracking(true);
    m_grabs = windowSystemGrabs(control);
    if (m_grabs) {
        // Every mouse message and Escape come to the dragged control from now on.
        control->grabMouse();
        control->grabKeyboard();
        control->installEventFilter(this);
        m_window->installEventFilter(this);
    } else {
        qApp->installEventFilter(this);
    }
    // A finger drags through the mouse events Qt makes of it; what becomes of
    // the touch itself only the window hears.
    m_windowHandle = m_window->windowHandle();
    if (m_windowHandle)
        m_windowHandle->installEventFilter(this);
    connect(control, &QObject::destroyed, this, [this] { tearDown(); });
}

bool Drag::eventFilter(QObject *watched, QEvent *event)
{
    // A handler's error stops here, in the error box; the box takes the input,
    // which ends the drag.
    bool handled = false;
    guarded([&] { handled = filter(watched, event); });
    return handled;
}

bool Drag::filter(QObject *watched, QEvent *event)
{
    if (m_finished)
        return false;
    const QEvent::Type type = event->type();
    if (watched == m_windowHandle
        && (type == QEvent::TouchBegin || type == QEvent::TouchUpdate || type == QEvent::TouchCancel)) {
        // The system took the touch away, or a second finger came: the drag
        // ends as with Escape, before Qt lifts the mouse button it pressed for
        // the first finger, which would drop.
        if (type == QEvent::TouchCancel || static_cast<QTouchEvent *>(event)->pointCount() > 1)
            cancel();
        return false;
    }
    const bool mine = watched == m_control || watched == m_window;
    // Without a grab, input anywhere in the window is the drag's.
    const bool onControl = watched == m_control
        || (!m_grabs && watched->isWidgetType() && static_cast<QWidget *>(watched)->window() == m_window);
    if (m_byKeyboard)
        return filterKeyboardDrag(event, mine, mine || onControl);
    switch (event->type()) {
    case QEvent::MouseMove:
        if (!onControl)
            break;
        moveTo(static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
        return true;
    case QEvent::MouseButtonRelease:
        if (!onControl)
            break;
        if (m_carry && !m_active && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            // A click: from here the control follows the cursor until the next one.
            m_active = true;
            m_carried = true;
            moveTo(static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
            return true;
        }
        switch (static_cast<QMouseEvent *>(event)->button()) {
        case Qt::LeftButton:
        case Qt::RightButton:
            finish(true);
            break;
        default: // the middle button and the rest leave the drag going
            break;
        }
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // A press while dragging starts nothing new; its release may drop. A
        // carried control drops where the click is, though no move led there
        // (a finger's tap).
        if (onControl && m_carried)
            moveTo(static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
        return onControl;
    case QEvent::KeyPress:
        if (!(mine || onControl) || static_cast<QKeyEvent *>(event)->key() != Qt::Key_Escape)
            break;
        cancel();
        return true;
    case QEvent::EnabledChange:
        if (onControl && !m_control->isEnabled())
            cancel();
        break;
    case QEvent::Hide:
    case QEvent::Close:
    case QEvent::WindowBlocked:    // a modal box took the input
    case QEvent::WindowDeactivate: // another window took it
        // The mouse capture is gone with any of these.
        if (mine)
            cancel();
        break;
    default:
        break;
    }
    return false;
}

bool Drag::filterKeyboardDrag(QEvent *event, bool mine, bool ours)
{
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
        return ours;
    case QEvent::KeyRelease:
        // The release of the Space that dropped must not click a button.
        return ours && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space;
    case QEvent::KeyPress: {
        if (!ours)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        const int step = key->modifiers() & Qt::ShiftModifier ? m_fineStep : m_step;
        switch (key->key()) {
        case Qt::Key_Left: nudge({-step, 0}); break;
        case Qt::Key_Right: nudge({step, 0}); break;
        case Qt::Key_Up: nudge({0, -step}); break;
        case Qt::Key_Down: nudge({0, step}); break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            if (!key->isAutoRepeat())
                finish(true);
            break;
        case Qt::Key_Escape: cancel(); break;
        default: break;
        }
        // No key reaches a button while the drag lasts.
        return true;
    }
    case QEvent::ShortcutOverride:
        if (ours)
            event->accept();
        return false;
    case QEvent::EnabledChange:
        if (ours && !m_control->isEnabled())
            cancel();
        return false;
    case QEvent::Hide:
    case QEvent::Close:
    case QEvent::WindowBlocked:
    case QEvent::WindowDeactivate:
        if (mine)
            cancel();
        return false;
    default:
        return false;
    }
}

void Drag::moveTo(QPoint global)
{
    m_last = global;
    if (!m_active) {
        const QPoint d = global - m_start;
        if (qAbs(d.x()) < m_threshold && qAbs(d.y()) < m_threshold)
            return;
        m_active = true;
    }

    QWidget *target = targetAt(global);
    if (target != m_target) {
        if (m_target)
            dragOver(m_target, DragState::Leave);
        if (m_finished)
            return;
        m_target = target;
        if (target)
            dragOver(target, DragState::Enter);
        if (m_finished)
            return;
    }
    const bool accepted = m_target && dragOver(m_target, DragState::Move);
    if (m_finished)
        return;
    if (m_control->pos() != m_controlAtStart)
        m_followed = true;
    showCursor(accepted ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
}

void Drag::finish(bool drop)
{
    if (m_finished)
        return;
    m_finished = true;

    const QPointer<QWidget> control = m_control;
    const QPointer<QWidget> target = m_target;
    const QPoint last = m_last;
    bool accepted = false;
    std::exception_ptr failure;
    if (m_active && target) {
        // The target hears that the drag leaves it, whether dropped or cancelled.
        try {
            accepted = dragOver(target, DragState::Leave);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    accepted = accepted && drop && !failure;
    tearDown();
    // The handlers and the error box run event loops of their own, in which
    // this drag may be deleted: it is told of the end only if it is still here.
    const QPointer<Drag> self(this);

    // The end of the drag is heard even when a drag-over handler failed, so
    // that the dragged control never stays stuck in a drag. Errors are shown
    // only now, with the capture released, and go no further: finish() runs
    // from event filters and slots, where Qt calls us.
    if (const DragHooks *hooks = hooksOf(control); hooks && hooks->endDrag) {
        QWidget *const dropTarget = accepted ? target.data() : nullptr;
        guarded([&] { hooks->endDrag(control, dropTarget, dropTarget ? dropTarget->mapFromGlobal(last) : last); });
    }
    if (failure)
        guarded([&] { std::rethrow_exception(failure); });
    if (self)
        emit ended();
}

void Drag::tearDown()
{
    m_finished = true;
    if (s_current == this)
        s_current = nullptr;
    if (m_control) {
        m_control->removeEventFilter(this);
        m_control->setMouseTracking(m_wasTracking);
        if (QWidget::mouseGrabber() == m_control)
            m_control->releaseMouse();
        if (QWidget::keyboardGrabber() == m_control)
            m_control->releaseKeyboard();
    }
    if (m_window)
        m_window->removeEventFilter(this);
    qApp->removeEventFilter(this);
    if (m_windowHandle)
        m_windowHandle->removeEventFilter(this);
    if (m_cursorShown)
        QGuiApplication::restoreOverrideCursor();
    m_cursorShown = false;
    deleteLater();
}

QWidget *Drag::targetAt(QPoint global) const
{
    if (!m_window || !m_window->isVisible())
        return nullptr;
    // A keyboard drag's point never leaves the window.
    if (m_byKeyboard)
        return controlAt(m_window, m_window->mapFromGlobal(global), m_control);
    const QWindow *top = QGuiApplication::topLevelAt(global);
    // A control that follows the cursor lies where a quick hand's next move
    // often lands: from then on it never stands in the way of its own drag.
    if (top && top == m_window->windowHandle())
        return controlAt(m_window, m_window->mapFromGlobal(global), m_followed ? m_control.data() : nullptr);
    // The window system reports no window of ours on the frame that a window
    // manager draws around the client area; that frame still belongs to us.
    if (!top && m_window->frameGeometry().contains(global) && !m_window->geometry().contains(global))
        return m_window;
    return nullptr;
}

bool Drag::dragOver(QWidget *target, DragState state)
{
    const DragHooks *hooks = hooksOf(target);
    if (!hooks || !hooks->dragOver)
        return false;
    bool accept = true;
    hooks->dragOver(target, m_control, target->mapFromGlobal(m_last), state, accept);
    return accept;
}

void Drag::showCursor(Qt::CursorShape shape)
{
    if (m_cursorShown) {
        if (QGuiApplication::overrideCursor()->shape() != shape)
            QGuiApplication::changeOverrideCursor(QCursor(shape));
        return;
    }
    QGuiApplication::setOverrideCursor(QCursor(shape));
    m_cursorShown = true;
}

} // namespace platform

#include "Drag.moc"

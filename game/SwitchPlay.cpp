/*
 * Lets a single key play: a press caught by the event filter lifts the fish through the hooks, and
 * the timer then moves that drag along the path scanPoint() gives for the time since the lift. The
 * filter sets m_drag, m_from and m_ms before it starts the timer, and step() stops the timer once
 * that drag is over or another has taken its place. Positions are held in scene pixels and turned
 * into window pixels at each tick.
 */
#include "SwitchPlay.h"

#include "Drag.h"
#include "ErrorBox.h"

#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

namespace {

// Slow at both ends of a glide, as a hand would move it.
double eased(double t)
{
    return t * t * (3 - 2 * t);
}

} // namespace

SwitchPlay::SwitchPlay(std::initializer_list<QWidget *> watched, QRect gulpo, Hooks hooks, QObject *parent)
    : QObject(parent), m_hooks(std::move(hooks))
{
    // At the height of Gulpo's middle: the left stop clear of the buttons and
    // the picture set's places, the middle one halfway to Gulpo.
    const int y = gulpo.center().y();
    const QPoint left(110, y), middle((110 + gulpo.center().x()) / 2, y), overGulpo(gulpo.center().x(), y);
    m_stops[0] = middle;
    m_stops[1] = overGulpo;
    m_stops[2] = middle;
    m_stops[3] = left;
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("timSwitch"));
    m_timer->setInterval(TickMs);
    connect(m_timer, &QTimer::timeout, this, [this] { platform::guarded([this] { step(); }); });
    for (QWidget *widget : watched) {
        widget->installEventFilter(this);
        if (!m_window)
            m_window = widget->window();
    }
}

QPoint SwitchPlay::scanPoint(QPoint from, int ms) const
{
    ms -= LiftedMs;
    if (ms < 0)
        return from;
    // A leg is a glide and a rest, 2800 ms. At 3500 ms after the lift 2900 remain, so leg is 1 and
    // into 100: just leaving stop 0 for stop 1.
    const int leg = ms / (GlideMs + RestMs);
    const int into = ms % (GlideMs + RestMs);
    const QPoint to = m_stops[leg % 4];
    if (into >= GlideMs)
        return to;
    const QPoint start = leg == 0 ? from : m_stops[(leg + 3) % 4];
    const double t = eased(double(into) / GlideMs);
    return start + (to - start) * t;
}

bool SwitchPlay::eventFilter(QObject *, QEvent *event)
{
    // During a drag the press is left to others, so it can drop the fish.
    if (event->type() != QEvent::KeyPress || platform::Drag::current())
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    const int code = key->key();
    if ((code != Qt::Key_Space && code != Qt::Key_Return && code != Qt::Key_Enter) || key->isAutoRepeat()
        || key->modifiers() & ~Qt::KeypadModifier)
        return false;
    bool lifted = false;
    platform::guarded([&] {
        if (!m_hooks.active() || !m_hooks.lift())
            return;
        lifted = true;
        m_drag = platform::Drag::current();
        const QPoint centre = m_window->mapFromGlobal(m_drag->lastPosition());
        // Back from the window to the scene: the inverse of toWindow.
        const QPoint origin = m_hooks.toWindow(QPoint(0, 0));
        // One scene pixel's width in the window is the factor; at least 1, as it divides below.
        const int factor = qMax(1, m_hooks.toWindow(QPoint(1, 0)).x() - origin.x());
        m_from = (centre - origin) / factor;
        m_ms = 0;
        m_timer->start();
    });
    return lifted;
}

void SwitchPlay::step()
{
    if (!m_drag || platform::Drag::current() != m_drag) {
        m_timer->stop();
        return;
    }
    m_ms += TickMs;
    const QPoint want = m_hooks.toWindow(scanPoint(m_from, m_ms));
    m_drag->nudge(want - m_window->mapFromGlobal(m_drag->lastPosition()));
}

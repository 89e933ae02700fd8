#include "ChildMode.h"

#include "Announcements.h"
#include "Drag.h"
#include "ErrorBox.h"
#include "GameSettings.h"
#include "ParentChoice.h"
#include "PlayTime.h"
#include "Sounds.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace {

const QString ChildKey = QStringLiteral("child/on");

// Wayland grants a grab of the keyboard or the pointer to popups only, and
// says so on stderr at every try.
bool windowSystemGrabs()
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

} // namespace

HoldRing::HoldRing(QWidget *button)
    : QWidget(button)
{
    setObjectName(QStringLiteral("HoldRing"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void HoldRing::setProgress(double progress)
{
    m_progress = qBound(0.0, progress, 1.0);
    setGeometry(parentWidget()->rect());
    setVisible(m_progress > 0);
    update();
}

void HoldRing::paintEvent(QPaintEvent *)
{
    // Left of the caption, so that 終了 can still be read.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal pen = qMax(3, height() / 8);
    const qreal side = height() - 2 * pen - 2;
    const QRectF circle(pen + 2, (height() - side) / 2, side, side);
    painter.setPen(QPen(QColor(0xc0, 0xc0, 0xc0), pen));
    painter.drawEllipse(circle);
    painter.setPen(QPen(QColor(0x00, 0x80, 0x00), pen, Qt::SolidLine, Qt::FlatCap));
    // From twelve o'clock, clockwise; Qt counts sixteenths of a degree.
    painter.drawArc(circle, 90 * 16, -int(m_progress * 360 * 16));
}

ChildMode::ChildMode(Controls controls, QObject *parent)
    : QObject(parent), m_controls(std::move(controls)), m_window(m_controls.window)
{
    const auto guard = [this](void (ChildMode::*step)()) {
        return [this, step] { platform::guarded([&] { (this->*step)(); }); };
    };
    m_hold = new QTimer(this);
    m_hold->setObjectName(QStringLiteral("timHold"));
    m_hold->setSingleShot(true);
    m_hold->setInterval(HoldMs);
    connect(m_hold, &QTimer::timeout, this, guard(&ChildMode::completeHold));
    m_repaint = new QTimer(this);
    m_repaint->setInterval(30);
    connect(m_repaint, &QTimer::timeout, this, [this] {
        // Left, or let go where no release came (a grab took it): no hold.
        if (!m_controls.btnEnd->isDown() || QWidget::mouseGrabber() || QApplication::activePopupWidget())
            stopHold();
        else
            m_ring->setProgress(double(m_held.elapsed()) / HoldMs);
    });
    m_watch = new QTimer(this);
    m_watch->setObjectName(QStringLiteral("timWatch"));
    m_watch->setInterval(WatchMs);
    connect(m_watch, &QTimer::timeout, this, guard(&ChildMode::watch));
    m_sleep = new QTimer(this);
    m_sleep->setObjectName(QStringLiteral("timSleep"));
    m_sleep->setSingleShot(true);
    connect(m_sleep, &QTimer::timeout, this, guard(&ChildMode::sleepStep));
    m_playTime = new PlayTime(m_controls.clock, this);
    connect(m_playTime, &PlayTime::over, this, guard(&ChildMode::fallAsleep));
    m_ring = new HoldRing(m_controls.btnEnd);
}

bool ChildMode::kept()
{
    return gameSettings().value(ChildKey, false).toBool();
}

void ChildMode::setOn(bool on, bool keep)
{
    if (keep)
        keepGameSetting(ChildKey, on);
    if (on == m_on)
        return;
    m_on = on;
    stopHold();
    const Qt::FocusPolicy focus = on ? Qt::NoFocus : Qt::StrongFocus;
    m_controls.btnEnd->setFocusPolicy(focus);
    m_controls.btnDisplay->setFocusPolicy(focus);
    if (on) {
        if (QWidget *focused = m_window->focusWidget())
            focused->clearFocus();
        for (QWidget *picture : m_controls.pictureSet)
            picture->hide();
        m_controls.btnDisplay->hide();
        m_controls.setFullScreen(true);
        m_playTime->start(PlayTime::keptMinutes());
        m_watch->start();
        holdInput(true);
        // Whatever reaches the program passes child mode first.
        qApp->installEventFilter(this);
    } else {
        qApp->removeEventFilter(this);
        m_watch->stop();
        m_playTime->stop();
        holdInput(false);
        m_controls.btnDisplay->show();
        m_controls.btnEnd->setFocus();
    }
}

bool ChildMode::eventFilter(QObject *watched, QEvent *event)
{
    bool handled = false;
    platform::guarded([&] { handled = filter(watched, event); });
    return handled;
}

bool ChildMode::filter(QObject *watched, QEvent *event)
{
    if (!m_on)
        return false;
    const QEvent::Type type = event->type();
    if (m_holding && endsHold(watched, event))
        stopHold();
    // A drag ends on a release and lets go of the keyboard and the pointer:
    // they are taken back at once.
    if (type == QEvent::MouseButtonRelease || type == QEvent::KeyRelease || type == QEvent::TouchEnd)
        QTimer::singleShot(0, this, [this] { platform::guarded([this] { holdInput(true); }); });
    if (watched == m_controls.btnEnd) {
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick
            && type != QEvent::MouseButtonRelease)
            return false;
        if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
            return false;
        if (type == QEvent::MouseButtonRelease)
            stopHold();
        else if (!m_choice && !m_sleep->isActive())
            startHold();
        return false;
    }
    if (watched != m_window)
        return false;
    switch (type) {
    case QEvent::Close:
        // Only the parent's choice and Gulpo's sleep end the game.
        if (!m_leaving) {
            event->ignore();
            return true;
        }
        return false;
    case QEvent::ContextMenu:
        // No menu: a right click, the Menu key and Shift+F10 open nothing.
        return true;
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride: {
        // The keys that would leave full screen or open a menu do nothing.
        const auto *key = static_cast<QKeyEvent *>(event);
        return key->key() == Qt::Key_F11 || key->key() == Qt::Key_Escape || key->key() == Qt::Key_Menu
            || (key->key() == Qt::Key_F10 && (key->modifiers() & Qt::ShiftModifier));
    }
    case QEvent::WindowStateChange:
    case QEvent::Hide:
        // Minimised, hidden or out of full screen: back at once.
        QTimer::singleShot(0, this, [this] { platform::guarded([this] { watch(); }); });
        return false;
    default:
        return false;
    }
}

bool ChildMode::endsHold(QObject *watched, QEvent *event) const
{
    const QWidget *end = m_controls.btnEnd;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::KeyPress:
    case QEvent::ContextMenu:
    case QEvent::WindowDeactivate:
    case QEvent::ApplicationDeactivate:
    case QEvent::TouchCancel:
        return true;
    case QEvent::Leave:
        return watched == end;
    case QEvent::MouseMove:
        return watched == end && !end->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint());
    case QEvent::Show:
        // A popup, a box or any other window of ours.
        return watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow() && watched != m_window;
    case QEvent::Hide:
        return watched == m_window;
    default:
        return false;
    }
}

void ChildMode::startHold()
{
    // From now on anything else that happens anywhere ends the hold.
    announcements::parentHold(m_controls.btnEnd, announcements::Hold::Started);
    m_holding = true;
    m_held.start();
    m_hold->start();
    m_repaint->start();
    m_ring->setProgress(0.001);
}

void ChildMode::stopHold()
{
    if (m_hold->isActive())
        announcements::parentHold(m_controls.btnEnd, announcements::Hold::Cancelled);
    m_holding = false;
    m_hold->stop();
    m_repaint->stop();
    m_ring->setProgress(0);
}

void ChildMode::completeHold()
{
    const bool held = m_holding && m_controls.btnEnd->isDown();
    stopHold();
    if (!held)
        return;
    // The release to come clicks nothing.
    m_controls.btnEnd->setDown(false);
    announcements::parentHold(m_controls.btnEnd, announcements::Hold::Done);
    openChoice();
}

void ChildMode::openChoice()
{
    m_choice = new ParentChoice(m_controls.sounds, m_window);
    connect(m_choice, &ParentChoice::minutesChanged, this, [this](int minutes) { m_playTime->start(minutes); });
    connect(m_choice, &ParentChoice::chosen, this, [this](ParentChoice::Choice choice) {
        platform::guarded([&] {
            m_choice = nullptr;
            switch (choice) {
            case ParentChoice::Choice::GoOn:
                if (QWidget *focused = m_window->focusWidget())
                    focused->clearFocus();
                break;
            case ParentChoice::Choice::LeaveChildMode:
                setOn(false);
                break;
            case ParentChoice::Choice::EndGame:
                m_leaving = true;
                m_window->close();
                break;
            }
        });
    });
}

void ChildMode::watch()
{
    if (!m_on || m_leaving)
        return;
    const QWindow *handle = m_window->windowHandle();
    // Unmapped by someone else while Qt still takes it for shown: twice in a
    // row, so that a window just being mapped is left to come up.
    m_unseenTicks = handle && m_window->isVisible() && !handle->isExposed() ? m_unseenTicks + 1 : 0;
    if (m_window->isMinimized() || !m_window->isFullScreen() || !m_window->isVisible() || m_unseenTicks >= 2)
        bringBack();
    holdInput(true);
}

void ChildMode::bringBack()
{
    if (m_unseenTicks >= 2)
        m_window->hide();
    m_unseenTicks = 0;
    m_controls.setFullScreen(true);
    m_window->raise();
    m_window->activateWindow();
}

void ChildMode::holdInput(bool on)
{
    QWindow *handle = m_window->windowHandle();
    if (!handle || !windowSystemGrabs())
        return;
    if (!on) {
        handle->setKeyboardGrabEnabled(false);
        handle->setMouseGrabEnabled(false);
        return;
    }
    // A drag or a popup holds the input itself for a while.
    if (!m_on || m_leaving || !handle->isExposed() || platform::Drag::current() || QApplication::activePopupWidget())
        return;
    handle->setKeyboardGrabEnabled(true);
    handle->setMouseGrabEnabled(true);
}

void ChildMode::fallAsleep()
{
    // Not while the parent is choosing: the next look at the time, after.
    if (m_choice || m_sleep->isActive() || m_leaving)
        return;
    stopHold();
    m_playTime->stop();
    if (platform::Drag::current())
        platform::Drag::current()->cancel();
    for (QTimer *timer : m_controls.timers)
        timer->stop();
    m_controls.fish->hide();
    // A yawn: his mouth wide open, no fish near.
    m_controls.showFace(Face::OpenMouth);
    m_sleepStep = 1;
    m_sleep->start(YawnMs);
}

void ChildMode::sleepStep()
{
    if (m_sleepStep == 1) {
        m_controls.showFace(Face::Asleep);
        m_controls.sounds->play(Sounds::Sound::Snore);
        m_sleepStep = 2;
        m_sleep->start(SleepMs);
        return;
    }
    m_leaving = true;
    m_window->close();
}

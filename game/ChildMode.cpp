#include "ChildMode.h"

#include "Announcements.h"
#include "ErrorBox.h"
#include "GameSettings.h"
#include "GulpoMain.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

const QString ChildKey = QStringLiteral("child/on");
bool forThisRun = false;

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

ChildMode::ChildMode(TfrmMain *window)
    : QObject(window), m_window(window)
{
    m_hold = new QTimer(this);
    m_hold->setObjectName(QStringLiteral("timHold"));
    m_hold->setSingleShot(true);
    m_hold->setInterval(HoldMs);
    connect(m_hold, &QTimer::timeout, this, [this] {
        platform::guarded([this] {
            stopHold();
            announcements::parentHold(m_window->btnEnd, announcements::Hold::Done);
            m_leaving = true;
            m_window->close();
        });
    });
    m_repaint = new QTimer(this);
    m_repaint->setInterval(30);
    connect(m_repaint, &QTimer::timeout, this, [this] {
        m_ring->setProgress(double(m_held.elapsed()) / HoldMs);
    });
    m_ring = new HoldRing(window->btnEnd);
    window->installEventFilter(this);
    window->btnEnd->installEventFilter(this);
}

void ChildMode::setForThisRun(bool on)
{
    forThisRun = on;
}

bool ChildMode::wanted()
{
    return forThisRun || gameSettings().value(ChildKey, false).toBool();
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
    m_window->btnEnd->setFocusPolicy(focus);
    m_window->btnDisplay->setFocusPolicy(focus);
    if (on) {
        if (QWidget *focused = m_window->focusWidget())
            focused->clearFocus();
        for (QWidget *picture : m_window->pictureSet)
            picture->hide();
        m_window->btnDisplay->hide();
        m_window->setFullScreen(true);
    } else {
        m_window->btnDisplay->show();
        m_window->btnEnd->setFocus();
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
    if (watched == m_window->btnEnd) {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick
            && type != QEvent::MouseButtonRelease)
            return false;
        if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
            return false;
        if (type == QEvent::MouseButtonRelease)
            stopHold();
        else
            startHold();
        return false;
    }
    switch (event->type()) {
    case QEvent::Close:
        // Only the parent's hold ends the game.
        if (!m_leaving) {
            event->ignore();
            return true;
        }
        return false;
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride: {
        // The keys that would leave full screen do nothing.
        const int key = static_cast<QKeyEvent *>(event)->key();
        return key == Qt::Key_F11 || key == Qt::Key_Escape;
    }
    case QEvent::WindowStateChange:
        if (!m_window->isFullScreen() && !m_window->isMinimized())
            QTimer::singleShot(0, m_window, [this] {
                if (m_on && !m_window->isFullScreen() && !m_window->isMinimized())
                    m_window->setFullScreen(true);
            });
        return false;
    default:
        return false;
    }
}

void ChildMode::startHold()
{
    announcements::parentHold(m_window->btnEnd, announcements::Hold::Started);
    m_held.start();
    m_hold->start();
    m_repaint->start();
    m_ring->setProgress(0.001);
}

void ChildMode::stopHold()
{
    if (m_hold->isActive())
        announcements::parentHold(m_window->btnEnd, announcements::Hold::Cancelled);
    m_hold->stop();
    m_repaint->stop();
    m_ring->setProgress(0);
}

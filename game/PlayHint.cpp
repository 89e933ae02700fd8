#include "PlayHint.h"

#include "Drag.h"
#include "ErrorBox.h"
#include "PixelSprite.h"
#include "TImage.h"

#include <QEvent>
#include <QPainter>
#include <QTimer>
#include <QWindow>

#include <cmath>
#include <numbers>

namespace {

// Where a drag holds the fish against the cursor, full screen (as child mode
// always is): the cursor this far right of and below the fish's corner.
constexpr QPoint HeldAt(33, 14);
// How high the hand lifts the ghost on its way, in the scene's pixels.
constexpr int Arc = 14;
// Each half of a poke at Gulpo's mouth.
constexpr int PokeMs = 200;

constexpr int CycleMs = PlayHint::AtFishMs + PlayHint::CarryMs + PlayHint::AtMouthMs + PlayHint::GoneMs;

double eased(double t)
{
    return t * t * (3 - 2 * t);
}

} // namespace

// Hand and ghost over the whole window; nothing under the cursor is ever it.
class HintOverlay : public QWidget
{
public:
    explicit HintOverlay(PlayHint *hint, QWidget *window) : QWidget(window), m_hint(hint)
    {
        setObjectName(QStringLiteral("PlayHint"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setEnabled(false);
        m_hand = pixelsprite::cutOut(platform::Graphic::fromFile(QStringLiteral(":/pictures/Hand.ico")).pixmap().toImage());
    }
    void showFinger(std::optional<QPoint> at)
    {
        m_finger = at;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_finger)
            return;
        const int zoom = m_hint->m_fish->zoom();
        const QPixmap &fish = m_hint->m_fish->graphic().pixmap();
        if (fish.cacheKey() != m_ghostOf) {
            m_ghost = pixelsprite::ghost(pixelsprite::cutOut(fish.toImage()));
            m_ghostOf = fish.cacheKey();
        }
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        const QPoint ghostAt = *m_finger - HeldAt * zoom;
        painter.drawImage(QRect(ghostAt, m_ghost.size() * zoom), m_ghost);
        const QPoint handAt = *m_finger - PlayHint::FingerTip * zoom;
        painter.drawImage(QRect(handAt, m_hand.size() * zoom), m_hand);
    }

private:
    PlayHint *m_hint;
    QImage m_hand;
    QImage m_ghost;
    qint64 m_ghostOf = 0;
    std::optional<QPoint> m_finger;
};

PlayHint::PlayHint(QWidget *window, platform::TImage *fish, platform::TImage *gulpo, std::function<bool()> wanted,
                   QObject *parent)
    : QObject(parent), m_window(window), m_fish(fish), m_gulpo(gulpo), m_wanted(std::move(wanted))
{
    m_delay = new QTimer(this);
    m_delay->setObjectName(QStringLiteral("timHint"));
    m_delay->setSingleShot(true);
    m_delay->setInterval(DelayMs);
    connect(m_delay, &QTimer::timeout, this, [this] { platform::guarded([this] { start(); }); });
    m_step = new QTimer(this);
    m_step->setObjectName(QStringLiteral("timHintStep"));
    m_step->setInterval(StepMs);
    connect(m_step, &QTimer::timeout, this, [this] { platform::guarded([this] { frame(); }); });
    window->installEventFilter(this);
    watchWindowSystemWindow();
    if (m_wanted())
        m_delay->start();
}

void PlayHint::watchWindowSystemWindow()
{
    // Every input of the window passes its window-system window first,
    // before any control hears it.
    if (QWindow *handle = m_window->windowHandle(); handle && handle != m_watchedWindow) {
        handle->installEventFilter(this);
        m_watchedWindow = handle;
    }
}

PlayHint::~PlayHint()
{
    // The overlay draws from this hint's fish.
    delete m_overlay;
}

QPoint PlayHint::mouthPoint() const
{
    return m_gulpo->pos() + Mouth * m_gulpo->zoom();
}

bool PlayHint::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::WinIdChange:
    case QEvent::WindowStateChange:
        if (watched != m_window)
            break;
        watchWindowSystemWindow();
        // Child mode comes on full screen.
        if (m_wanted() && !m_delay->isActive() && !isShowing())
            m_delay->start();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
    case QEvent::KeyPress:
    case QEvent::Wheel:
        if (watched == m_watchedWindow)
            platform::guarded([this] { touched(); });
        break;
    default:
        break;
    }
    return false;
}

void PlayHint::touched()
{
    m_step->stop();
    if (m_overlay)
        m_overlay->hide();
    if (m_wanted())
        m_delay->start();
    else
        m_delay->stop();
}

void PlayHint::start()
{
    if (!m_wanted())
        return;
    // Not while a fish is held or eaten, nor over whatever has the focus in
    // child mode, where no control of the game takes it (the parent's choice).
    const QWidget *focused = m_window->focusWidget();
    if (!m_fish->isVisible() || platform::Drag::current() || !m_window->isVisible()
        || (focused && focused != m_window)) {
        m_delay->start();
        return;
    }
    if (!m_overlay)
        m_overlay = new HintOverlay(this, m_window);
    m_overlay->setGeometry(m_window->rect());
    m_overlay->raise();
    m_overlay->show();
    m_ms = 0;
    m_fishAt = m_fish->pos() + HeldAt * m_fish->zoom();
    m_step->start();
    static_cast<HintOverlay *>(m_overlay.data())->showFinger(fingerAt(0));
}

void PlayHint::frame()
{
    if (!m_fish->isVisible() || platform::Drag::current()) {
        touched();
        return;
    }
    m_ms += StepMs;
    // Each showing starts from where the fish has swum to.
    if (m_ms % CycleMs < StepMs)
        m_fishAt = m_fish->pos() + HeldAt * m_fish->zoom();
    static_cast<HintOverlay *>(m_overlay.data())->showFinger(fingerAt(m_ms));
}

std::optional<QPoint> PlayHint::fingerAt(int ms) const
{
    const int into = ms % CycleMs;
    const QPoint mouth = mouthPoint();
    if (into < AtFishMs)
        return m_fishAt;
    if (into < AtFishMs + CarryMs) {
        const double t = eased(double(into - AtFishMs) / CarryMs);
        const QPointF way = QPointF(m_fishAt) + QPointF(mouth - m_fishAt) * t;
        const double lift = std::sin(t * std::numbers::pi) * Arc * m_fish->zoom();
        return QPoint(qRound(way.x()), qRound(way.y() - lift));
    }
    if (into < AtFishMs + CarryMs + AtMouthMs) {
        // Two little pokes at the mouth: here.
        const bool poke = (into - AtFishMs - CarryMs) / PokeMs % 2 == 1;
        return mouth - QPoint(poke ? 2 * m_fish->zoom() : 0, 0);
    }
    return std::nullopt;
}

#include "LiftCue.h"

#include "Announcements.h"
#include "Drag.h"
#include "TImage.h"

#include <QEvent>
#include <QPainter>

LiftCue::LiftCue(platform::TImage *fish)
    : QWidget(fish->parentWidget()), m_fish(fish)
{
    setObjectName(QStringLiteral("LiftCue"));
    // Never a target of the drag it marks.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setEnabled(false);
    hide();
    fish->installEventFilter(this);
}

void LiftCue::follow(platform::Drag *drag)
{
    m_drag = drag;
    connect(drag, &platform::Drag::ended, this, &QWidget::hide);
    place();
    show();
    announcements::fishLifted(m_fish);
}

bool LiftCue::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::Move && isVisible())
        place();
    else if (event->type() == QEvent::Hide)
        hide();
    return false;
}

void LiftCue::place()
{
    const int zoom = m_fish->zoom();
    const int m = Margin * zoom;
    setGeometry(m_fish->geometry().adjusted(-m, -m, m, m));
    stackUnder(m_fish);
}

void LiftCue::paintEvent(QPaintEvent *)
{
    // Drawn in scene pixels, each a block of zoom window pixels.
    const int zoom = m_fish->zoom();
    const QSize fish = m_fish->size() / zoom;
    QPainter painter(this);
    const auto pixel = [&](int x, int y, QColor colour) {
        painter.fillRect(QRect((QPoint(x, y) + QPoint(Margin, Margin)) * zoom, QSize(zoom, zoom)), colour);
    };
    // The shadow: every other pixel of the fish's square, dropped down and right.
    for (int y = Drop; y < fish.height() + Drop; ++y)
        for (int x = Drop; x < fish.width() + Drop; ++x)
            if ((x + y) % 2 == 0 && (x >= fish.width() || y >= fish.height()))
                pixel(x, y, QColor(0x80, 0x80, 0x80));
    // The line around it, a pixel off the picture.
    for (int x = -2; x <= fish.width() + 1; ++x) {
        pixel(x, -2, Qt::black);
        pixel(x, fish.height() + 1, Qt::black);
    }
    for (int y = -1; y <= fish.height(); ++y) {
        pixel(-2, y, Qt::black);
        pixel(fish.width() + 1, y, Qt::black);
    }
}

#include "TImage.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

namespace platform {

Graphic Graphic::fromFile(const QString &path)
{
    QImage image(path);
    if (image.isNull())
        return {};
    if (path.endsWith(QStringLiteral(".ico"), Qt::CaseInsensitive))
        return {Kind::Icon, QPixmap::fromImage(image)};
    // A bitmap covers its whole rectangle, whatever its file says about alpha.
    if (image.hasAlphaChannel())
        image = image.convertToFormat(QImage::Format_RGB32);
    return {Kind::Bitmap, QPixmap::fromImage(image)};
}

TImage::TImage(QWidget *parent)
    : QWidget(parent)
{
}

void TImage::setGraphic(const Graphic &graphic)
{
    m_graphic = graphic;
    fitToGraphic();
    update();
}

void TImage::setAutoSize(bool on)
{
    m_autoSize = on;
    fitToGraphic();
}

void TImage::setStretch(bool on)
{
    m_stretch = on;
    update();
}

void TImage::fitToGraphic()
{
    if (m_autoSize && !m_graphic.isEmpty())
        resize(m_graphic.size());
}

void TImage::paintEvent(QPaintEvent *)
{
    if (m_graphic.isEmpty())
        return;
    QPainter painter(this);
    // Pixel art: whatever the scale, on a high-density screen or stretched,
    // every picture pixel becomes a hard-edged block, never a blur.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (m_stretch)
        painter.drawPixmap(rect(), m_graphic.pixmap());
    else
        painter.drawPixmap(0, 0, m_graphic.pixmap());
}

void TImage::mousePressEvent(QMouseEvent *event)
{
    // QWidget routes double presses here too.
    event->accept();
    emit mouseDown(event->button(), event->globalPosition());
}

} // namespace platform

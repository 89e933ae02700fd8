/*
 * Loads graphics from stored pixels or files and paints them. The stored pictures are tried before
 * the disk, and the resulting Graphic reaches the widget through setGraphic(). Setters that affect
 * the natural size go through fitToGraphic(), so with AutoSize on the control follows its picture.
 */
#include "TImage.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <vector>

namespace platform {

namespace {

// A local static is built on first use, so it is ready for calls made before main(), whatever
// order static objects start in.
std::vector<const StoredPicture *> &storedPictures()
{
    static std::vector<const StoredPicture *> pictures;
    return pictures;
}

} // namespace

void storePictures(const StoredPicture *pictures, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        storedPictures().push_back(pictures + i);
}

QImage storedPicture(const QString &path)
{
    for (const StoredPicture *picture : storedPictures()) {
        if (path == QLatin1StringView(picture->path)) {
            const auto *bits = reinterpret_cast<const uchar *>(picture->pixels);
            // The image refers to the stored words without copying them, so the pixel array must
            // outlive it.
            return QImage(bits, picture->width, picture->height, QImage::Format_ARGB32);
        }
    }
    return {};
}

Graphic Graphic::fromFile(const QString &path)
{
    QImage image = storedPicture(path);
    if (image.isNull())
        image.load(path);
    if (image.isNull())
        return {};
    // Returns before the alpha step below, so an icon keeps its transparency.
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

void TImage::setZoom(int zoom)
{
    m_zoom = zoom;
    fitToGraphic();
    update();
}

void TImage::fitToGraphic()
{
    // An empty graphic leaves the old size. A 32 x 16 picture at zoom 3 makes the control 96 x 48.
    if (m_autoSize && !m_graphic.isEmpty())
        resize(m_graphic.size() * m_zoom);
}

void TImage::paintEvent(QPaintEvent *)
{
    if (m_graphic.isEmpty())
        return;
    QPainter painter(this);
    // Pixel art: whatever the scale, on a high-density screen or stretched,
    // every picture pixel becomes a hard-edged block, never a blur.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Stretch fills the control whatever the zoom.
    if (m_stretch)
        painter.drawPixmap(rect(), m_graphic.pixmap());
    else
        painter.drawPixmap(QRect(QPoint(), m_graphic.size() * m_zoom), m_graphic.pixmap());
}

void TImage::mousePressEvent(QMouseEvent *event)
{
    // QWidget routes double presses here too.
    event->accept();
    emit mouseDown(event->button(), event->globalPosition());
}

} // namespace platform

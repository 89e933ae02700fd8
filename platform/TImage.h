// The picture control of our windows. It holds one graphic, a bitmap or an
// icon, and draws it at its top-left corner at natural size, or scaled to the
// control with Stretch. A zoom above 1 draws every picture pixel as a block
// of that many pixels a side, and a natural size grows by as much. Pictures change by copying one control's graphic into
// another: the copy keeps the graphic's kind and shares its pixels, and a
// control with AutoSize takes the new graphic's size where it stands.
#pragma once

#include <QPixmap>
#include <QPointF>
#include <QWidget>

#include <cstddef>

namespace platform {

// A picture that the build has turned into pixels (tools/storepictures): it
// stands in for the file of the same path, so loading it runs no decoder.
// The pixels are 32-bit ARGB words, row after row; a bitmap's are opaque.
struct StoredPicture
{
    const char *path;
    int width;
    int height;
    const quint32 *pixels;
};

// Makes pictures known to Graphic::fromFile; they stay in place for the whole
// run. Generated sources call this before main().
void storePictures(const StoredPicture *pictures, std::size_t count);

// The stored picture of a path, as an image over the stored pixels; null if
// none is stored.
QImage storedPicture(const QString &path);

// One loaded image together with what kind of graphic it came as. Copies share
// their pixels; no picture is changed after loading.
class Graphic
{
public:
    enum class Kind { None, Bitmap, Icon };

    Graphic() = default;
    // ".ico" files load as icons (drawn through their mask), anything else as
    // an opaque bitmap. A stored picture of the path comes first; a file that
    // cannot be read gives an empty graphic.
    static Graphic fromFile(const QString &path);

    Kind kind() const { return m_kind; }
    const QPixmap &pixmap() const { return m_pixmap; }
    QSize size() const { return m_pixmap.size(); }
    bool isEmpty() const { return m_kind == Kind::None; }

    // The same graphic: same kind and the very same (shared) image.
    bool operator==(const Graphic &other) const
    {
        return m_kind == other.m_kind && m_pixmap.cacheKey() == other.m_pixmap.cacheKey();
    }

private:
    Graphic(Kind kind, const QPixmap &pixmap) : m_kind(kind), m_pixmap(pixmap) {}

    Kind m_kind = Kind::None;
    QPixmap m_pixmap;
};

class TImage : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool AutoSize READ autoSize WRITE setAutoSize)
    Q_PROPERTY(bool Stretch READ stretch WRITE setStretch)
public:
    explicit TImage(QWidget *parent = nullptr);

    const Graphic &graphic() const { return m_graphic; }
    void setGraphic(const Graphic &graphic);
    // Copying a picture: only the graphic passes, not the source's size,
    // position or Stretch.
    void copyFrom(const TImage &source) { setGraphic(source.graphic()); }

    bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool on);
    bool stretch() const { return m_stretch; }
    void setStretch(bool on);
    int zoom() const { return m_zoom; }
    void setZoom(int zoom);

signals:
    // A press of any button, double presses included.
    void mouseDown(Qt::MouseButton button, QPointF globalPosition);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void fitToGraphic();

    Graphic m_graphic;
    bool m_autoSize = false;
    bool m_stretch = false;
    int m_zoom = 1;
};

} // namespace platform

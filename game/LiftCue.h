// The fish lifted by the keyboard (or a switch) shows that it is held: a black
// line around its picture and a dotted grey shadow below and right of it, as a
// card lifted off the table, in the scene's pixels, and a screen reader hears
// it lifted. Only while the keyboard holds it: a drag by mouse or finger looks
// as ever.
#pragma once

#include <QPointer>
#include <QWidget>

namespace platform {
class Drag;
class TImage;
}

class LiftCue : public QWidget
{
    Q_OBJECT
public:
    // Pixels of the scene the cue reaches beyond the fish, and the shadow's drop.
    static constexpr int Margin = 4;
    static constexpr int Drop = 3;

    // Made beside the fish, under it, and hidden.
    explicit LiftCue(platform::TImage *fish);

    // Shows the cue around the fish until drag ends, and says it is lifted.
    void follow(platform::Drag *drag);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void place();

    platform::TImage *m_fish;
    QPointer<platform::Drag> m_drag;
};

// Showing a child who cannot read what to do: in child mode, after DelayMs
// without a press, a tap or a key, a white-gloved hand lifts a ghost of the
// fish off the fish and carries it to Gulpo's mouth, again and again, drawn
// in the scene's own pixels. The first touch takes it away, and acts as it
// would have anyway; the wait starts again from there.
#pragma once

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>


namespace platform {
class TImage;
}

class PlayHint : public QObject
{
    Q_OBJECT
public:
    static constexpr int DelayMs = 8000;  // without play before the hint
    static constexpr int StepMs = 40;     // a frame of the hint
    // One showing: the hand at the fish, the way to Gulpo, a rest at his
    // mouth, then nothing for a moment before the next.
    static constexpr int AtFishMs = 600;
    static constexpr int CarryMs = 2400;
    static constexpr int AtMouthMs = 1000;
    static constexpr int GoneMs = 800;
    // The point of the glove's fingertip in its picture, and where it rests on
    // Gulpo's face: the ghost held left of it then lies in his open mouth.
    static constexpr QPoint FingerTip{1, 11};
    static constexpr QPoint Mouth{65, 80};

    // wanted: whether the game is in child mode now.
    PlayHint(QWidget *window, platform::TImage *fish, platform::TImage *gulpo, std::function<bool()> wanted,
             QObject *parent);
    ~PlayHint() override;

    QTimer *delayTimer() const { return m_delay; }
    QTimer *stepTimer() const { return m_step; }
    bool isShowing() const { return m_step->isActive(); }
    // Where the fingertip points at the end, on Gulpo's mouth (window pixels):
    // a drag let go there feeds him.
    QPoint mouthPoint() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class HintOverlay;
    void watchWindowSystemWindow();
    void touched();
    void start();
    void frame();
    // Where the fingertip is, and whether hand and ghost show, ms into a showing.
    std::optional<QPoint> fingerAt(int ms) const;

    QWidget *m_window;
    platform::TImage *m_fish;
    platform::TImage *m_gulpo;
    std::function<bool()> m_wanted;
    QTimer *m_delay;
    QTimer *m_step;
    QPointer<QWidget> m_overlay; // made at the first showing
    QPointer<QObject> m_watchedWindow;
    QPoint m_fishAt;      // the fish's fingertip point when the showing began
    int m_ms = 0;
};

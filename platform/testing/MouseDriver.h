// Drives the mouse through a widget's window, as the window system would, so
// that a capture decides who gets the input. Points are in the widget's
// coordinates and may lie beyond it: QTest warns of points right of or below
// the window (not left or above), and the driver expects that warning there.
#pragma once

#include <QRegularExpression>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace testing {

class MouseDriver
{
public:
    MouseDriver() = default;
    explicit MouseDriver(QWidget *window) : w(window) {}

    void press(Qt::MouseButton button, QPoint at)
    {
        expectOutsideWarning(at);
        QTest::mousePress(w->windowHandle(), button, {}, at);
    }
    void moveTo(QPoint at)
    {
        expectOutsideWarning(at);
        QTest::mouseMove(w->windowHandle(), at);
    }
    void release(Qt::MouseButton button, QPoint at)
    {
        expectOutsideWarning(at);
        QTest::mouseRelease(w->windowHandle(), button, {}, at);
    }

private:
    void expectOutsideWarning(QPoint at) const
    {
        if (at.x() >= w->width() || at.y() >= w->height())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("outside target window")));
    }

    QWidget *w = nullptr;
};

} // namespace testing

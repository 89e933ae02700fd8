#include "ScreenCentredBox.h"

#include "FrameExtents.h"

#include <QScreen>

namespace {

QMargins frameOf(const QWidget *window)
{
    const QRect outer = window->frameGeometry();
    const QRect client = window->geometry();
    return {client.left() - outer.left(), client.top() - outer.top(), outer.right() - client.right(),
            outer.bottom() - client.bottom()};
}

} // namespace

ScreenCentredBox::ScreenCentredBox(const QString &title, const QString &text, QWidget *parent)
    : QMessageBox(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent,
                  Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setDefaultButton(QMessageBox::Ok);
    setEscapeButton(QMessageBox::Ok);
}

void ScreenCentredBox::showEvent(QShowEvent *event)
{
    QMessageBox::showEvent(event);
    // Where no window manager tells (offscreen, Wayland, X without one or
    // with one that takes no such request), the box is framed as the game
    // window is, which is no frame at all where there is no manager.
    const std::optional<QMargins> frame = platform::requestFrameExtents(windowHandle());
    centre(frame.value_or(parentWidget() ? frameOf(parentWidget()) : QMargins()));
}

void ScreenCentredBox::centre(QMargins frame)
{
    QRect outer(QPoint(), size().grownBy(frame));
    outer.moveCenter(screen()->geometry().center());
    const QPoint client = outer.topLeft() + QPoint(frame.left(), frame.top());
    // move() places the frame as far as Qt knows it yet: on X11, before the
    // window manager has framed the box, not at all.
    move(client - (geometry().topLeft() - frameGeometry().topLeft()));
}

// The frame a window manager is going to put around a window, asked for before
// the window shows, so that a program can place the window by its outer edge
// from the start.
#pragma once

#include <QMargins>

#include <optional>

class QWindow;

namespace platform {

// The frame's left, top, right and bottom widths, in the window's own pixels,
// that the window manager gives the window as it is now (its type, hints and
// size limits), from the window manager itself before the window is mapped
// (_NET_REQUEST_FRAME_EXTENTS); nothing where no window manager answers: on
// Wayland or offscreen, on X without a window manager or with one that does
// not take such requests. The answer usually comes within milliseconds; a
// window manager that promises one and sends none is waited for two seconds.
std::optional<QMargins> requestFrameExtents(QWindow *window);

} // namespace platform

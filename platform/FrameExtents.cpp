#include "FrameExtents.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QThread>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace platform {

namespace {

struct Free
{
    void operator()(void *reply) const { std::free(reply); }
};
template<typename Reply>
using ReplyOf = std::unique_ptr<Reply, Free>;

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    const ReplyOf<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, false, std::strlen(name), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The 32-bit values of a window's property, empty where it is missing or the
// window is gone.
QList<quint32> property(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
{
    const ReplyOf<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, false, window, name, type, 0, 1024), nullptr));
    if (!reply || reply->format != 32)
        return {};
    const auto *values = static_cast<const quint32 *>(xcb_get_property_value(reply.get()));
    return QList<quint32>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

// A window manager runs and says it answers the request: its check window
// still exists and names itself (a manager that ended may leave its root
// properties behind).
bool managerAnswers(xcb_connection_t *connection, xcb_window_t root)
{
    const xcb_atom_t check = atom(connection, "_NET_SUPPORTING_WM_CHECK");
    const QList<quint32> manager = property(connection, root, check, XCB_ATOM_WINDOW);
    if (manager.size() != 1 || property(connection, manager[0], check, XCB_ATOM_WINDOW) != manager)
        return false;
    return property(connection, root, atom(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM)
        .contains(atom(connection, "_NET_REQUEST_FRAME_EXTENTS"));
}

} // namespace

std::optional<QMargins> requestFrameExtents(QWindow *window)
{
    // The offscreen platform answers as X11 too, without a connection.
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection || !window)
        return std::nullopt;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const ReplyOf<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(connection, xcb_query_tree(connection, id), nullptr));
    if (!tree || !managerAnswers(connection, tree->root))
        return std::nullopt;

    // The answer is the window's _NET_FRAME_EXTENTS property; an earlier one goes first.
    const xcb_atom_t extents = atom(connection, "_NET_FRAME_EXTENTS");
    xcb_delete_property(connection, id, extents);
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = id;
    request.type = atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    xcb_send_event(connection, false, tree->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&request));
    xcb_flush(connection);

    // Qt's own thread reads the connection's events, the property change among
    // them; asking for the property itself needs nothing from it.
    const QDeadlineTimer deadline(2000);
    for (;;) {
        const QList<quint32> frame = property(connection, id, extents, XCB_ATOM_CARDINAL);
        if (frame.size() == 4) {
            const qreal ratio = window->devicePixelRatio();
            return QMargins(qRound(frame[0] / ratio), qRound(frame[2] / ratio), qRound(frame[1] / ratio),
                            qRound(frame[3] / ratio));
        }
        if (deadline.hasExpired())
            return std::nullopt;
        QThread::msleep(2);
    }
}

} // namespace platform

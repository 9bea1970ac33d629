// SPDX-License-Identifier: GPL-3.0-or-later
// The frame an X window manager drew around a window of the game, where it does not say how large.
#include "XWindowFrame.h"

#include <QGuiApplication>
#include <QWidget>

#include <cstdlib>
#include <cstring>
#include <memory>

#if defined(ZAMIROKA_HAS_XCB)
#include <xcb/xcb.h>
#endif

#if defined(ZAMIROKA_HAS_XCB)

namespace {

template <class Reply> using ReplyOf = std::unique_ptr<Reply, decltype(&std::free)>;

template <class Reply> ReplyOf<Reply> Own(Reply* reply) { return ReplyOf<Reply>(reply, &std::free); }

xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    const auto reply = Own(xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, std::strlen(name), name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// Whether a window manager runs that publishes frame extents: then Qt reads them itself.
bool FramesPublished(xcb_connection_t* connection, xcb_window_t root)
{
    const xcb_atom_t supported = Atom(connection, "_NET_SUPPORTED");
    const xcb_atom_t extents = Atom(connection, "_NET_FRAME_EXTENTS");
    const auto reply = Own(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, supported, XCB_ATOM_ATOM, 0, 1024), nullptr));
    if (!reply || reply->format != 32)
        return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    for (int i = 0; i < count; ++i)
        if (atoms[i] == extents)
            return true;
    return false;
}

} // namespace

std::optional<XWindowFrame> XWindowFrame::Of(const QWidget& window)
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !window.isVisible() || !window.testAttribute(Qt::WA_WState_Created))
        return std::nullopt;
    xcb_connection_t* connection = x11->connection();
    const auto client = static_cast<xcb_window_t>(window.winId());
    // The window manager's frame is the ancestor of the window that is a child of the root.
    xcb_window_t frame = client;
    xcb_window_t root = XCB_WINDOW_NONE;
    for (;;) {
        const auto tree = Own(xcb_query_tree_reply(connection, xcb_query_tree(connection, frame), nullptr));
        if (!tree)
            return std::nullopt;
        root = tree->root;
        if (tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE)
            break;
        frame = tree->parent;
    }
    if (frame == client || FramesPublished(connection, root))
        return std::nullopt; // no window manager, or one whose frames Qt knows
    const auto geometry = Own(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, frame), nullptr));
    const auto inside = Own(xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, client, frame, 0, 0), nullptr));
    const auto clientGeometry = Own(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, client), nullptr));
    if (!geometry || !inside || !clientGeometry)
        return std::nullopt;
    // The server counts device pixels; Qt's coordinates are them divided by the scale.
    const qreal scale = window.devicePixelRatioF();
    const auto logical = [scale](int pixels) { return qRound(pixels / scale); };
    const int border = geometry->border_width;
    XWindowFrame found;
    found.outer = QRect(logical(geometry->x), logical(geometry->y), logical(geometry->width + 2 * border),
                        logical(geometry->height + 2 * border));
    const int left = inside->dst_x + border;
    const int top = inside->dst_y + border;
    found.margins = QMargins(logical(left), logical(top), logical(geometry->width + 2 * border - left - clientGeometry->width),
                             logical(geometry->height + 2 * border - top - clientGeometry->height));
    return found;
}

#else

std::optional<XWindowFrame> XWindowFrame::Of(const QWidget&)
{
    return std::nullopt; // a window system without X
}

#endif

// SPDX-License-Identifier: GPL-3.0-or-later
// Where a window of the game opens: wholly on its screen, readable, and beside the game's window when it fits there.
#include "WindowPlacement.h"

#include <QMargins>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <array>

#include "XWindowFrame.h"

namespace {

// The rectangle of `size` nearest to `at` that lies inside `area`; where it cannot, its top or
// left edge stays inside.
QRect Inside(QPoint at, QSize size, const QRect& area)
{
    at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - size.width())));
    at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - size.height())));
    return QRect(at, size);
}

// Where, along one axis, a window of `length` inside the area [areaStart, areaStart + areaLength)
// overlaps the owner's [ownerStart, ownerStart + ownerLength) the least. The overlap grows and
// shrinks again as the window slides, so it is least at one end of the area; where every place
// covers as much, the window is centred on the owner. Ends that cover about as much (within a
// tenth) count as one, and then the right or lower end goes first, which leaves the owner's
// menus and company names in sight. A window longer than the area starts at it.
int LeastOverlapping(int ownerStart, int ownerLength, int length, int areaStart, int areaLength)
{
    const int first = areaStart;
    const int last = areaStart + areaLength - length;
    if (last <= first)
        return first;
    const int centred = std::clamp(ownerStart + (ownerLength - length) / 2, first, last);
    const auto overlap = [&](int start) {
        return static_cast<long long>(
            std::max(0, std::min(start + length, ownerStart + ownerLength) - std::max(start, ownerStart)));
    };
    const long long least = std::min(overlap(first), overlap(last));
    if (overlap(centred) == least)
        return centred; // every place covers as much
    return overlap(last) * 10 <= least * 11 ? last : first;
}

enum class Side { Right, Left, Below, Above };

// The free space on one side of the owner.
QRect Space(Side side, const QRect& owner, const QRect& available)
{
    switch (side) {
    case Side::Right:
        return QRect(QPoint(owner.right() + 1, available.top()), available.bottomRight());
    case Side::Left:
        return QRect(available.topLeft(), QPoint(owner.left() - 1, available.bottom()));
    case Side::Below:
        return QRect(QPoint(available.left(), owner.bottom() + 1), available.bottomRight());
    case Side::Above:
        return QRect(available.topLeft(), QPoint(available.right(), owner.top() - 1));
    }
    return {};
}

// Where a window of `size` goes on that side: level with the owner, touching it.
QPoint Touching(Side side, const QRect& owner, QSize size)
{
    switch (side) {
    case Side::Right:
        return {owner.right() + 1, owner.top()};
    case Side::Left:
        return {owner.left() - size.width(), owner.top()};
    case Side::Below:
        return {owner.left(), owner.bottom() + 1};
    case Side::Above:
        return {owner.left(), owner.top() - size.height()};
    }
    return {};
}

constexpr std::array<Side, 4> Sides{Side::Right, Side::Left, Side::Below, Side::Above};

} // namespace

QRect PlaceWindowFrame(QSize wanted, QSize least, const QRect& available, const std::optional<QRect>& owner)
{
    least = least.expandedTo(QSize(1, 1));
    const QSize size = wanted.boundedTo(available.size()).expandedTo(least);
    if (!owner) {
        QRect centred(QPoint(), size);
        centred.moveCenter(available.center());
        return Inside(centred.topLeft(), size, available);
    }

    for (const Side side : Sides) {
        const QRect space = Space(side, *owner, available).intersected(available);
        if (space.width() >= size.width() && space.height() >= size.height())
            return Inside(Touching(side, *owner, size), size, space);
    }

    // It fits beside the owner on no side, so across and down it overlaps the owner wherever it
    // goes: the covered area is the product of the two overlaps, and each is least on its own.
    return QRect(QPoint(LeastOverlapping(owner->left(), owner->width(), size.width(), available.left(), available.width()),
                        LeastOverlapping(owner->top(), owner->height(), size.height(), available.top(), available.height())),
                 size);
}

void PlaceWindow(QWidget& window, const QWidget* owner, std::optional<QSize> wanted)
{
    const QScreen* screen = owner ? owner->screen() : window.screen();
    if (!screen)
        return;
    const auto frameOf = [](const QWidget& widget) {
        const QRect outer = widget.frameGeometry();
        const QRect inner = widget.geometry();
        return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                        outer.bottom() - inner.bottom());
    };
    QMargins frame = frameOf(window);
    std::optional<QRect> ownerFrame = owner ? std::optional<QRect>(owner->frameGeometry()) : std::nullopt;
    if (frame.isNull() && owner) {
        frame = frameOf(*owner);
        // A window manager that does not say how large its frames are still draws them: read
        // from the X server, the owner's frame shows how much a title bar and borders take, and
        // where the owner really is.
        if (const std::optional<XWindowFrame> unpublished = frame.isNull() ? XWindowFrame::Of(*owner) : std::nullopt) {
            frame = unpublished->margins;
            ownerFrame = unpublished->outer;
        }
    }
    const QSize frameSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    const QSize least = window.minimumSizeHint().expandedTo(window.minimumSize()).expandedTo(QSize(0, 0));

    const QRect placed = PlaceWindowFrame(wanted.value_or(window.size()) + frameSize, least + frameSize,
                                          screen->availableGeometry(), ownerFrame);
    window.resize(placed.size() - frameSize);
    window.move(placed.topLeft());
}

// SPDX-License-Identifier: GPL-3.0-or-later
// Where a window of the game opens: wholly on its screen, and beside the game's window when there is room.
#include "WindowPlacement.h"

#include <QMargins>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <array>
#include <limits>

namespace {

// The rectangle of `size` nearest to `at` that lies inside `area`; where it cannot, its top or
// left edge stays inside.
QRect Inside(QPoint at, QSize size, const QRect& area)
{
    at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - size.width())));
    at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - size.height())));
    return QRect(at, size);
}

long long Area(const QRect& rect)
{
    return rect.isEmpty() ? 0 : static_cast<long long>(rect.width()) * rect.height();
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

    // Beside the owner, in the side with room for the most of the window, shrunk to that room
    // if need be but never below its least size.
    std::optional<QRect> beside;
    for (const Side side : Sides) {
        const QRect space = Space(side, *owner, available).intersected(available);
        if (space.width() < least.width() || space.height() < least.height())
            continue;
        const QSize fitting = size.boundedTo(space.size());
        if (!beside || Area(QRect(QPoint(), fitting)) > Area(*beside))
            beside = Inside(Touching(side, *owner, fitting), fitting, space);
    }
    if (beside)
        return *beside;

    // No room beside it: over it, as little as can be.
    QRect best;
    long long covered = std::numeric_limits<long long>::max();
    for (const Side side : Sides) {
        const QRect placed = Inside(Touching(side, *owner, size), size, available);
        if (const long long over = Area(placed.intersected(*owner)); over < covered) {
            best = placed;
            covered = over;
        }
    }
    return best;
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
    if (frame.isNull() && owner)
        frame = frameOf(*owner);
    const QSize frameSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    const QSize least = window.minimumSizeHint().expandedTo(window.minimumSize()).expandedTo(QSize(0, 0));

    const QRect placed = PlaceWindowFrame(wanted.value_or(window.size()) + frameSize, least + frameSize,
                                          screen->availableGeometry(),
                                          owner ? std::optional<QRect>(owner->frameGeometry()) : std::nullopt);
    window.resize(placed.size() - frameSize);
    window.move(placed.topLeft());
}

// SPDX-License-Identifier: GPL-3.0-or-later
// Where a window of the game opens: wholly on its screen, and beside the game's window when there is room.
#pragma once

#include <QRect>
#include <QSize>

#include <optional>

class QWidget;

// The rule, on outer rectangles (frames included) in the screen's coordinates: the window gets
// the size it wants, shrunk to the available area but never below its least size; it goes
// beside its owner (right, left, below, above: the first that does not cover the owner, else
// the one that covers least), or centred on the area without an owner; and it is then moved
// wholly inside the area. A window larger than the area, because its least size is, keeps its
// top-left corner in the area, so its title bar can still be grabbed.
QRect PlaceWindowFrame(QSize wanted, QSize least, const QRect& available, const std::optional<QRect>& owner);

// Sizes and moves `window` by that rule on the available area of its owner's screen (without
// an owner, its own screen's), before it is first shown. `wanted` is its inner size; none
// means its current size. Frames are reckoned as thick as the owner's where the window has
// none yet.
void PlaceWindow(QWidget& window, const QWidget* owner, std::optional<QSize> wanted = std::nullopt);

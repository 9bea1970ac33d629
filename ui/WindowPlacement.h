// SPDX-License-Identifier: GPL-3.0-or-later
// Where a window of the game opens: wholly on its screen, readable, and beside the game's window when it fits there.
#pragma once

#include <QRect>
#include <QSize>

#include <optional>

class QWidget;

// The rule, on outer rectangles (frames included) in the screen's coordinates. The window gets
// the size it wants, or the available area's when that is smaller, but never less than its
// least size: a window shrunk to fit a gap would no longer read. It goes beside its owner
// (right, left, below, above: the first side where it fits whole), else over the owner where it
// covers the least of it (of places that cover about as much, the owner's lower right; its
// middle where every place covers as much); without an owner it is centred on the area. A
// window larger than the area, because its least size is, keeps its top-left corner in the
// area, so its title bar can still be grabbed.
QRect PlaceWindowFrame(QSize wanted, QSize least, const QRect& available, const std::optional<QRect>& owner);

// Sizes and moves `window` by that rule on the available area of its owner's screen (without
// an owner, its own screen's), before it is first shown. `wanted` is its inner size; none
// means its current size. Its least size is what its layout needs and its own minimum. Frames
// are reckoned as thick as the owner's where the window has none yet.
void PlaceWindow(QWidget& window, const QWidget* owner, std::optional<QSize> wanted = std::nullopt);

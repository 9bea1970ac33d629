// SPDX-License-Identifier: GPL-3.0-or-later
// The 22 hints of the hint pane.
#pragma once

#include <QString>

inline constexpr int HintCount = 22;

// The hint at a position 1..22; empty outside that range.
QString HintText(int position);

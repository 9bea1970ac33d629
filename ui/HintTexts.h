// The 22 hints of the hint pane.
#pragma once

#include <QString>

inline constexpr int HintCount = 22;

// The hint at a position 1..22; empty outside that range.
QString HintText(int position);

// SPDX-License-Identifier: GPL-3.0-or-later
// The game's figures and captions as a screen reader should say them.
#pragma once

#include <QString>

#include <vector>

#include "SessionOutcome.h"
#include "TGameState.h"

// What shows on the screen is written for the eye: ￥30,227,408 is read digit group by digit
// group, ○ as a shape, "買収(&P)" with its key. These are the same things written to be heard.
namespace SpokenText {

// A whole number of yen with no separators: "30227408円", "マイナス1209096円" (rounded to the yen).
QString Yen(double yen);
// The condition with its sign in words: "プラス4", "マイナス3", "0".
QString Tone(int tone);
// A caption without its access key: "買収(&P)" -> "買収", "ゲーム番号(&N)..." -> "ゲーム番号...".
QString CaptionWords(const QString& caption);
// What a company command changed, as the player hears it after the command: the companies, the
// condition each financed company reached, and the funds now. `affected` is never empty.
// "A社、B社を買収しました。資金 10000000円"
// "A社に資金投入しました。A社 調子 プラス5。資金 49000000円"
QString CommandReport(SoundEffect command, const std::vector<int>& affected, const TGameState& state);

} // namespace SpokenText

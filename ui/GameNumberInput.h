// SPDX-License-Identifier: GPL-3.0-or-later
// Reads a game number typed by the player: any 32-bit value, in ASCII or full-width digits.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// The game number is the seed of a game's random source; the same number and the same commands
// in the same months give the same game.
struct GameNumberInput {
    std::optional<std::uint32_t> Number; // set when the text is a valid number
    QString Problem;                     // what is wrong with the text, for the dialog; empty when valid

    // Blanks around the number are ignored, as are full-width ones; a Japanese keyboard often
    // types full-width digits, so ０..９ count as 0..9.
    static GameNumberInput Read(const QString& text);
    // Every problem Read may tell, so the dialog can make room for the longest.
    static QStringList Problems();
};

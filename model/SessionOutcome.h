// SPDX-License-Identifier: GPL-3.0-or-later
// What one step of a game session hands the window to show, in the order it is shown.
#pragma once

#include <cstdint>
#include <vector>

// Why a step left the game untouched without asking the rules.
enum class Refusal : std::uint8_t {
    None,
    GameFrozen,     // the year 2101 has come: months and commands do nothing until a new game
    EmptySelection, // a command with no company checked
};

// One sound effect, played once for each company a command changed.
enum class SoundEffect : std::uint8_t { Purchase, Sale, Financing };

// What the player is told after the game is shown afresh, one cue after the other.
enum class Cue : std::uint8_t {
    StopClock,        // the speed goes to 停止, so that no month passes under the notice that follows
    BankruptcyNotice, // funds fell below zero: game over, though the game may go on
    TimeUpNotice,     // the year 2101: game over, the game frozen
    ClearNotice,      // all five companies owned: game clear
};

struct SessionOutcome {
    Refusal Refused = Refusal::None;
    // The window shows the game afresh. Around a command it pauses the clock while it does, so
    // the month's interval starts again even when the command changed nothing; a frozen game
    // is left quite alone.
    bool Redisplay = false;
    std::vector<int> Affected;        // the companies a command changed, ascending
    std::vector<SoundEffect> Effects; // in order, before the game is shown afresh: one per changed company
    std::vector<Cue> Cues;            // in order, after it
};

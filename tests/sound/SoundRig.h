// SPDX-License-Identifier: GPL-3.0-or-later
// The game's sound as the program puts it together, for the tests and benchmarks that play it:
// the two devices under the sound rules, with the engine module beside the program loaded into
// them.
#pragma once

#include <QCoreApplication>
#include <QString>

#include <functional>
#include <memory>

#include "EffectPlayer.h"
#include "EventLoopPost.h"
#include "SongPlayer.h"
#include "SoundBoard.h"
#include "SoundEngineModule.h"
#include "TurnEventLoop.h"

// What the engine tells is kept, and handed on to `tell` (the window's status bar, say).
struct SoundRig {
    SongPlayer music{PostToEventLoop};
    EffectPlayer effects{PostToEventLoop};
    std::unique_ptr<SoundBoard> board = std::make_unique<SoundBoard>(music, effects, [] { return true; });
    std::function<void(const QString& music, const QString& effects)> tell;
    QString musicSilent;   // why the song is silent, as last told
    QString effectsSilent; // why the effects are
    bool told = false;
    std::unique_ptr<SoundEngineModule> engine = std::make_unique<SoundEngineModule>(music, effects,
        [this](const QString& songWhy, const QString& effectsWhy) {
            musicSilent = songWhy;
            effectsSilent = effectsWhy;
            told = true;
            if (tell)
                tell(songWhy, effectsWhy);
        });

    // Loads the engine, as the program does once its window is up.
    void Load() { engine->Load(); }

    // The engine has said that everything sounds.
    bool Sounding() const { return told && musicSilent.isEmpty() && effectsSilent.isEmpty(); }
    // Turns the event loop until it has, at most so long.
    bool WaitUntilSounding(int milliseconds)
    {
        return TurnEventLoopUntil([this] { return Sounding(); }, milliseconds);
    }

    // Lets the sound rules and the engine go, as the program does at its end.
    void Close()
    {
        board.reset();
        engine.reset();
    }
};

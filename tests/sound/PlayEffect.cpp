// SPDX-License-Identifier: GPL-3.0-or-later
// Plays one effect through the game's effect device on the system's wave output, and waits for
// it to end: the Windows check records what it sounds like under Wine.
// Usage: play_effect FILE.wav   (exit status 0 when the output opened, 1 when it did not,
// 2 when the file could not be opened)
#include <chrono>
#include <cstdio>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "EffectPlayer.h"
#include "TestEventLoop.h"
#include "WaveOutVoice.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: play_effect FILE.wav\n", stderr);
        return 2;
    }
    std::promise<bool> opened;
    auto voice = std::make_shared<WaveOutVoice>([&opened](bool output) { opened.set_value(output); });
    TestEventLoop loop;
    EffectPlayer effects(loop.Queue());
    std::string error;
    effects.Error = [&error](const std::string& text) { error = text; };
    effects.Attach(voice.get());
    effects.FileName = argv[1];
    effects.Open();
    effects.Play();
    loop.RunOnceAnotherThreadHasPosted(); // the file is read
    const auto sound = MediaFile::Open<WaveSound>(argv[1]).Played;
    if (!error.empty() || !sound) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    const double seconds = static_cast<double>(sound->Frames()) / sound->SampleRate;
    const bool output = opened.get_future().get();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds + 0.5));
    effects.Attach(nullptr);
    voice->Stop();
    std::printf("%s: %.2f s, %s\n", argv[1], seconds, output ? "played" : "no wave output");
    return output ? 0 : 1;
}

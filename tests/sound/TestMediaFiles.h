// SPDX-License-Identifier: GPL-3.0-or-later
// Small media files written by the tests themselves, and the level of recorded sound.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>


// Both writers build the complete file in memory before handing it to WriteBytes, because the
// formats put sizes ahead of the data they measure. A song goes from notes to events at absolute
// ticks, is sorted, and is then written as gaps between events; a tone is a header followed by
// computed samples. Rms is independent of the writers and measures samples the caller has
// recorded. Nothing is kept between calls.
class TestMediaFiles {
public:
    static constexpr int TicksPerQuarter = 480; // at the default 120 beats a minute: 960 a second

    // Ticks count from the song's start. Key and Velocity are written as MIDI data bytes without
    // masking, so they must stay within 0 to 127, and Channel within 0 to 15.
    struct Note {
        int Key;
        int StartTick;
        int EndTick;
        int Channel = 0;
        int Velocity = 100;
    };

    // A one-track song on one instrument (General MIDI program, 19 = church organ: it holds its
    // notes at full level, which makes silence and sound easy to tell apart) on every channel its
    // notes use, ending at endTick.
    static void WriteSong(const std::string& path, const std::vector<Note>& notes, int endTick, int program = 19)
    {
        struct Event {
            int Tick;
            int Order; // note-offs before note-ons at the same tick
            std::vector<std::uint8_t> Bytes;
        };
        std::vector<Event> events;
        for (int channel = 0; channel < 16; ++channel) {
            // Channel 0 gets its program even when there are no notes.
            if (channel == 0 || std::any_of(notes.begin(), notes.end(), [channel](const Note& note) { return note.Channel == channel; }))
                events.push_back({0, 0, {static_cast<std::uint8_t>(0xC0 | channel), static_cast<std::uint8_t>(program)}});
        }
        for (const Note& note : notes) {
            const auto channel = static_cast<std::uint8_t>(note.Channel);
            events.push_back({note.StartTick, 2, {static_cast<std::uint8_t>(0x90 | channel), static_cast<std::uint8_t>(note.Key),
                static_cast<std::uint8_t>(note.Velocity)}});
            events.push_back({note.EndTick, 1, {static_cast<std::uint8_t>(0x80 | channel), static_cast<std::uint8_t>(note.Key), 0}});
        }
        // The end-of-track event. An endTick after the last note leaves a rest; one before it
        // would sort this marker ahead of notes still to come.
        events.push_back({endTick, 3, {0xFF, 0x2F, 0x00}});
        // Order settles ties: program 0, note-off 1, note-on 2, end 3. When a key ends at tick 480
        // and starts again at 480, the old note is released first; the other way round, the
        // release would cut off the new one.
        std::stable_sort(events.begin(), events.end(),
            [](const Event& a, const Event& b) { return a.Tick != b.Tick ? a.Tick < b.Tick : a.Order < b.Order; });

        std::vector<std::uint8_t> track;
        int lastTick = 0;
        for (const Event& event : events) {
            // The sort keeps this difference from going negative, which the unsigned cast would
            // turn into a huge gap.
            AppendVariableLength(track, static_cast<std::uint32_t>(event.Tick - lastTick));
            track.insert(track.end(), event.Bytes.begin(), event.Bytes.end());
            lastTick = event.Tick;
        }
        // Six header bytes follow the length: format 0, one track, and 480 ticks split into 1 and
        // 224.
        std::vector<std::uint8_t> file{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, TicksPerQuarter >> 8, TicksPerQuarter & 0xFF};
        file.insert(file.end(), {'M', 'T', 'r', 'k'});
        AppendBigEndian32(file, static_cast<std::uint32_t>(track.size()));
        file.insert(file.end(), track.begin(), track.end());
        WriteBytes(path, file);
    }

    // A 16-bit mono sine tone at 44.1 kHz at half of full scale.
    static void WriteTone(const std::string& path, double seconds, double frequency = 440.0)
    {
        const int rate = 44100;
        const auto frames = static_cast<std::uint32_t>(seconds * rate);
        std::vector<std::uint8_t> file{'R', 'I', 'F', 'F'};
        // The size counts what follows this field: 36 more header bytes and two bytes a frame.
        // Half a second is 22050 frames, so 44136.
        AppendLittleEndian32(file, 36 + frames * 2);
        file.insert(file.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 1, 0});
        AppendLittleEndian32(file, rate);
        AppendLittleEndian32(file, rate * 2);
        file.insert(file.end(), {2, 0, 16, 0, 'd', 'a', 't', 'a'});
        AppendLittleEndian32(file, frames * 2);
        for (std::uint32_t frame = 0; frame < frames; ++frame) {
            // A peak of 16384 out of 32768 gives an RMS of about 0.35.
            const auto sample = static_cast<std::int16_t>(16384 * std::sin(2 * std::numbers::pi * frequency * frame / rate));
            file.push_back(static_cast<std::uint8_t>(sample & 0xFF));
            file.push_back(static_cast<std::uint8_t>((sample >> 8) & 0xFF));
        }
        WriteBytes(path, file);
    }

    static void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
    {
        // Binary mode keeps bytes equal to a newline from being translated on platforms that do
        // so.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // Root mean square of samples [begin, end), full scale 1.0.
    static double Rms(const std::vector<float>& samples, std::size_t begin, std::size_t end)
    {
        end = std::min(end, samples.size());
        // Also covers a begin past the recorded samples, and keeps the division below from being
        // by zero.
        if (begin >= end)
            return 0.0;
        double sum = 0.0;
        for (std::size_t i = begin; i < end; ++i)
            sum += static_cast<double>(samples[i]) * samples[i];
        return std::sqrt(sum / static_cast<double>(end - begin));
    }

private:
    static void AppendVariableLength(std::vector<std::uint8_t>& out, std::uint32_t value)
    {
        // Five groups of seven bits hold 35 bits, enough for any 32-bit value.
        std::uint8_t groups[5];
        int count = 0;
        // The body runs once even for zero, which still needs its one byte.
        do {
            groups[count++] = value & 0x7F;
            value >>= 7;
        } while (value != 0);
        // Groups were collected lowest first but go out highest first, with the top bit set on all
        // but the last. 480 gives groups 0x60 and 0x03, written as 0x83 0x60.
        while (count > 1)
            out.push_back(groups[--count] | 0x80);
        out.push_back(groups[0]);
    }

    static void AppendBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t value)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<std::uint8_t>(value >> shift));
    }

    // WAV fields are little-endian, MIDI lengths big-endian: 44100 goes out here as 0x44 0xAC 0 0.
    static void AppendLittleEndian32(std::vector<std::uint8_t>& out, std::uint32_t value)
    {
        for (int shift = 0; shift <= 24; shift += 8)
            out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
};

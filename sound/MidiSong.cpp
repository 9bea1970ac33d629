// SPDX-License-Identifier: GPL-3.0-or-later
// A Standard MIDI File read once into the timed events every platform plays.
#include "MidiSong.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

constexpr double DefaultTempo = 500'000; // microseconds a quarter note: 120 beats a minute

[[noreturn]] void Refuse(const std::string& reason)
{
    throw std::invalid_argument(reason);
}

std::uint32_t Big(const unsigned char* bytes, int count)
{
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | bytes[i];
    return value;
}

std::string Seconds(double microseconds)
{
    return std::to_string(static_cast<long long>(microseconds / 1e6));
}

// Before the tracks are merged and timed, an event's Time holds its tick, and two kinds of
// entries stand beside the messages: a tempo change (its tempo in SysexAt) and a track's end.
constexpr std::uint8_t TempoChange = 0xFF;
constexpr std::uint8_t TrackEnd = 0x00;

// Reads one track's events. A track without its end-of-track event ends at its last event.
class TrackReader {
public:
    TrackReader(const unsigned char* begin, const unsigned char* end, int number, std::vector<std::uint8_t>& sysex)
        : m_at(begin), m_end(end), m_number(number), m_sysex(sysex)
    {
    }

    void Read(std::vector<MidiSong::Event>& events)
    {
        std::uint64_t tick = 0;
        std::uint8_t running = 0;
        while (m_at < m_end) {
            tick += Number();
            if (m_at >= m_end)
                Broken();
            std::uint8_t status = *m_at;
            if (status < 0x80) {
                if (running == 0)
                    Broken(); // data without a status to run on
                status = running;
            } else {
                ++m_at;
            }
            if (status < 0xF0) {
                running = status;
                events.push_back(Message(tick, status));
            } else if (status == 0xF0 || status == 0xF7) {
                running = 0;
                SystemExclusive(status, tick, events);
            } else if (status == 0xFF) {
                running = 0;
                if (m_at >= m_end)
                    Broken();
                const std::uint8_t type = *m_at++;
                const std::uint32_t length = Length();
                if (type == 0x51) {
                    if (length != 3)
                        Refuse("トラック " + std::to_string(m_number) + " のテンポの指定が壊れています。");
                    const std::uint32_t tempo = Big(m_at, 3);
                    if (tempo == 0)
                        Refuse("トラック " + std::to_string(m_number) + " のテンポが 0 です（曲が一瞬で終わってしまいます）。");
                    events.push_back({static_cast<std::int64_t>(tick), TempoChange, 0, 0, tempo, 0});
                }
                m_at += length;
                if (type == 0x2F)
                    break; // whatever follows the end of the track is not played
            } else {
                Broken(); // system messages have no place in a file
            }
        }
        events.push_back({static_cast<std::int64_t>(tick), TrackEnd, 0, 0, 0, 0});
    }

private:
    [[noreturn]] void Broken() const { Refuse("トラック " + std::to_string(m_number) + " のデータが壊れています。"); }

    // A variable-length number of at most four bytes.
    std::uint32_t Number()
    {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            if (m_at >= m_end)
                Broken();
            const std::uint8_t byte = *m_at++;
            value = value << 7 | (byte & 0x7F);
            if ((byte & 0x80) == 0)
                return value;
        }
        Broken();
    }

    // A length that must fit in what is left of the track.
    std::uint32_t Length()
    {
        const std::uint32_t length = Number();
        if (length > static_cast<std::uint32_t>(m_end - m_at))
            Broken();
        return length;
    }

    MidiSong::Event Message(std::uint64_t tick, std::uint8_t status)
    {
        const int dataBytes = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
        if (m_end - m_at < dataBytes)
            Broken();
        MidiSong::Event event;
        event.Time = static_cast<std::int64_t>(tick);
        event.Status = status;
        event.Data1 = *m_at++;
        if (dataBytes == 2)
            event.Data2 = *m_at++;
        if (event.Data1 >= 0x80 || event.Data2 >= 0x80)
            Broken();
        return event;
    }

    // A whole message in one packet is played; packets of a message split up (and the escapes
    // that share their status) are left out, as no synthesizer of the game needs them.
    void SystemExclusive(std::uint8_t status, std::uint64_t tick, std::vector<MidiSong::Event>& events)
    {
        const std::uint32_t length = Length();
        if (status == 0xF0 && length > 0 && m_at[length - 1] == 0xF7) {
            MidiSong::Event event;
            event.Time = static_cast<std::int64_t>(tick);
            event.Status = 0xF0;
            event.SysexAt = static_cast<std::uint32_t>(m_sysex.size());
            event.SysexLength = length + 1;
            m_sysex.push_back(0xF0);
            m_sysex.insert(m_sysex.end(), m_at, m_at + length);
            events.push_back(event);
        }
        m_at += length;
    }

    const unsigned char* m_at;
    const unsigned char* m_end;
    int m_number; // counted from 1, as the player reads it
    std::vector<std::uint8_t>& m_sysex;
};

} // namespace

MidiSong MidiSong::Parse(const std::vector<char>& file)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(file.data());
    const std::size_t size = file.size();
    if (size < 14 || std::memcmp(bytes, "MThd", 4) != 0 || Big(bytes + 4, 4) < 6)
        Refuse("MIDI ファイルの見出しがありません。");
    const std::uint32_t headerLength = Big(bytes + 4, 4);
    const unsigned format = Big(bytes + 8, 2);
    const unsigned tracks = Big(bytes + 10, 2);
    const unsigned timing = Big(bytes + 12, 2);
    if (format == 2)
        Refuse("形式 2 の MIDI ファイル（互いに独立したパターンの集まり）は一続きの曲として演奏できません。");
    if (format > 2)
        Refuse("未知の形式（" + std::to_string(format) + "）の MIDI ファイルです。");
    if (tracks == 0)
        Refuse("トラックがひとつもありません。");

    // Microseconds a tick: a quarter note's share of the tempo, or a fixed share of an SMPTE second.
    double tickLength = 0;
    const bool smpte = (timing & 0x8000) != 0;
    if (smpte) {
        const int framesPerSecond = -static_cast<std::int8_t>(timing >> 8);
        const int ticksPerFrame = static_cast<int>(timing & 0xFF);
        if ((framesPerSecond != 24 && framesPerSecond != 25 && framesPerSecond != 29 && framesPerSecond != 30) || ticksPerFrame == 0)
            Refuse("時間の単位（SMPTE のフレーム）が正しくありません。");
        const double frameRate = framesPerSecond == 29 ? 30000.0 / 1001.0 : framesPerSecond;
        tickLength = 1e6 / frameRate / ticksPerFrame;
    } else {
        if (timing == 0)
            Refuse("時間の単位（四分音符あたりのティック数）が 0 です。");
        tickLength = DefaultTempo / timing;
    }

    // Every track lies wholly inside the file; chunks of other kinds are skipped, and whatever
    // follows the last track is not read.
    MidiSong song;
    std::vector<Event>& events = song.Events;
    events.reserve(size / 3 + 16); // an event takes two bytes at the least, three as a rule
    if (headerLength > size - 8)
        Refuse("データが途中で切れています。");
    std::size_t at = 8 + headerLength;
    for (unsigned found = 0; found < tracks;) {
        if (size - at < 8 || Big(bytes + at + 4, 4) > size - at - 8)
            Refuse("データが途中で切れています（トラック " + std::to_string(found + 1) + "／" + std::to_string(tracks) + "）。");
        const std::uint32_t length = Big(bytes + at + 4, 4);
        if (std::memcmp(bytes + at, "MTrk", 4) == 0)
            TrackReader(bytes + at + 8, bytes + at + 8 + length, static_cast<int>(++found), song.Sysex).Read(events);
        at += 8 + length;
    }
    // One stream in time order; at the same tick earlier tracks go first, each in its own order.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.Time < b.Time; });

    // Timed in one pass, the messages kept in place; past a half minute without a new note the
    // song is refused at once, so times stay within reach of the last note.
    double time = 0;
    double lastNote = 0;
    std::int64_t lastTick = 0;
    bool anyNote = false;
    std::size_t kept = 0;
    for (const Event& event : events) {
        time += static_cast<double>(event.Time - lastTick) * tickLength;
        lastTick = event.Time;
        if (time - lastNote > LongestSilence)
            Refuse("音符が " + std::to_string(LongestSilence / 1'000'000) + " 秒を超えて途切れます（" + Seconds(lastNote)
                + " 秒目から）。");
        if (event.Status == TempoChange) {
            if (!smpte)
                tickLength = event.SysexAt / static_cast<double>(timing);
        } else if (event.Status != TrackEnd) {
            if ((event.Status & 0xF0) == 0x90 && event.Data2 > 0) {
                anyNote = true;
                lastNote = time;
            }
            events[kept] = event; // never ahead of the event read
            events[kept++].Time = std::llround(time);
        }
    }
    events.resize(kept);
    song.Length = std::llround(time); // time never goes back: the last event's is the song's end
    if (!anyNote)
        Refuse("鳴らす音符がひとつもありません。");
    if (song.Length < ShortestLength)
        Refuse("曲が短すぎます（1 秒に足りません）。");
    return song;
}

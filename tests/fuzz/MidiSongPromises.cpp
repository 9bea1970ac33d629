// SPDX-License-Identifier: GPL-3.0-or-later
// What the song reader promises about any bytes, down to one pass of the timeline over the song.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "MidiSong.h"
#include "ReaderPromises.h"
#include "SongTimeline.h"

namespace {

std::string At(std::size_t index, const MidiSong::Event& event)
{
    return " (event " + std::to_string(index) + " at " + std::to_string(event.Time) + " us, status "
        + std::to_string(event.Status) + ")";
}

// What is wrong with one event on its own: a message the synthesizer takes, or a whole
// system-exclusive message within the song's bytes.
std::string EventBroken(const MidiSong& song, const MidiSong::Event& event)
{
    if (event.Status == 0xF0) {
        if (event.SysexLength < 2 || event.SysexAt > song.Sysex.size() || song.Sysex.size() - event.SysexAt < event.SysexLength)
            return "a system-exclusive message outside the song's bytes";
        if (song.Sysex[event.SysexAt] != 0xF0 || song.Sysex[event.SysexAt + event.SysexLength - 1] != 0xF7)
            return "a system-exclusive message without its F0 ... F7";
        return {};
    }
    if (event.Status < 0x80 || event.Status >= 0xF0)
        return "no channel message";
    if (event.Data1 >= 0x80 || event.Data2 >= 0x80)
        return "a data byte above 127";
    const bool oneDataByte = (event.Status & 0xF0) == 0xC0 || (event.Status & 0xF0) == 0xD0;
    if (oneDataByte && event.Data2 != 0)
        return "a second data byte on a message that has one";
    return {};
}

// The events of an accepted song: in time order from 0 to the song's length, no longer than a
// second's worth short, never a half minute (and a rounding microsecond) without a new note.
std::string SongBroken(const MidiSong& song, std::size_t fileSize)
{
    if (song.Length < MidiSong::ShortestLength)
        return "a song shorter than a second: " + std::to_string(song.Length) + " us";
    // Every event takes two bytes of its track at the least (its time and its data), and the
    // system-exclusive bytes come from the file, each message with its F0 added.
    if (song.Events.size() > fileSize / 2 || song.Sysex.size() > fileSize + song.Events.size())
        return "more events or bytes than the file holds";
    std::int64_t previous = 0;
    std::int64_t lastNote = 0;
    bool anyNote = false;
    for (std::size_t index = 0; index < song.Events.size(); ++index) {
        const MidiSong::Event& event = song.Events[index];
        if (event.Time < previous)
            return "an event before the one ahead of it" + At(index, event);
        if (event.Time > song.Length)
            return "an event after the end of the song" + At(index, event);
        if (const std::string broken = EventBroken(song, event); !broken.empty())
            return broken + At(index, event);
        if ((event.Status & 0xF0) == 0x90 && event.Data2 > 0) {
            if (event.Time - lastNote > MidiSong::LongestSilence + 1)
                return "more than " + std::to_string(MidiSong::LongestSilence) + " us without a new note" + At(index, event);
            lastNote = event.Time;
            anyNote = true;
        }
        previous = event.Time;
    }
    if (!anyNote)
        return "a song without a note";
    if (song.Length - lastNote > MidiSong::LongestSilence + 1)
        return "more than " + std::to_string(MidiSong::LongestSilence) + " us without a new note before the end";
    return {};
}

// One pass of the timeline over the song, walked as the synthesizer renders it: frame by frame,
// from one event to the next. Records whether each event comes once, in order, within a frame
// of its time, and the end once, at the song's length.
class TimelinePass final : public SongSynth {
public:
    static constexpr double FrameTime = 1e6 / 44100; // microseconds

    std::string Walk(std::shared_ptr<const MidiSong> song)
    {
        m_song = song;
        const auto timeline = std::make_shared<SongTimeline>([this] { ++m_ends; });
        timeline->Attach(this);
        timeline->Load(song);
        timeline->Run();
        const auto lock = timeline->Lock();
        m_walking = true;
        // Each stretch reaches the next event or the end, give or take a rounded frame.
        const std::size_t mostStretches = 2 * (song->Events.size() + 2);
        std::size_t stretches = 0;
        timeline->Advance(0, *this);
        while (timeline->Sounding() && m_broken.empty()) {
            if (++stretches > mostStretches)
                return "the timeline does not reach the end in " + std::to_string(mostStretches) + " stretches";
            const double frames = std::max(1.0, std::ceil(timeline->UntilNext() / FrameTime));
            m_now += frames * FrameTime;
            timeline->Advance(frames * FrameTime, *this);
        }
        if (!m_broken.empty())
            return m_broken;
        if (m_sent != song->Events.size())
            return "the timeline sent " + std::to_string(m_sent) + " of " + std::to_string(song->Events.size()) + " events";
        if (m_ends != 1)
            return "the timeline reported the end " + std::to_string(m_ends) + " times";
        if (m_now < static_cast<double>(song->Length) || m_now > static_cast<double>(song->Length) + FrameTime + Rounding())
            return "the timeline ended at " + std::to_string(m_now) + " us, not at the song's end";
        return {};
    }

private:
    void Follow(std::shared_ptr<SongTimeline>) override {}
    void Wake() override {}
    void Send(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) override
    {
        const MidiSong::Event* event = Next();
        if (event != nullptr && (event->Status != status || event->Data1 != data1 || event->Data2 != data2))
            Break("the timeline sent another message than the song's next");
    }
    void SendSysex(const std::uint8_t* bytes, std::size_t length) override
    {
        const MidiSong::Event* event = Next();
        if (event != nullptr && (event->Status != 0xF0 || bytes != m_song->Sysex.data() + event->SysexAt || length != event->SysexLength))
            Break("the timeline sent another system-exclusive message than the song's next");
    }

    // The event the timeline is to send now, or nothing when none is due (a reset of the start
    // is not the song's).
    const MidiSong::Event* Next()
    {
        if (!m_walking)
            return nullptr;
        if (m_ends > 0 || m_sent >= m_song->Events.size()) {
            Break("the timeline sent more than the song's events");
            return nullptr;
        }
        const MidiSong::Event& event = m_song->Events[m_sent++];
        if (static_cast<double>(event.Time) > m_now)
            Break("the timeline sent an event before its time" + At(m_sent - 1, event));
        else if (m_now - static_cast<double>(event.Time) > FrameTime + Rounding())
            Break("the timeline sent an event late" + At(m_sent - 1, event));
        return &event;
    }
    // What adding up frame times may have drifted by this far into the song.
    double Rounding() const { return 1e-9 * m_now; }
    void Break(const std::string& what)
    {
        if (m_broken.empty())
            m_broken = what;
    }

    std::shared_ptr<const MidiSong> m_song;
    bool m_walking = false;  // the start's resets are behind
    double m_now = 0;        // microseconds the pass has been walked
    std::size_t m_sent = 0;  // the song's events sent so far
    int m_ends = 0;
    std::string m_broken;    // the first promise broken
};

} // namespace

std::string MidiSongBrokenPromise(std::span<const std::uint8_t> file)
{
    std::string broken;
    std::optional<MidiSong> song = ReadOrRefuse<MidiSong>(file, broken);
    if (!song)
        return broken;
    if (broken = SongBroken(*song, file.size()); !broken.empty())
        return broken;
    return TimelinePass().Walk(std::make_shared<const MidiSong>(std::move(*song)));
}

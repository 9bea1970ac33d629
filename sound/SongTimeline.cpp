// SPDX-License-Identifier: GPL-3.0-or-later
// Where the song is and whether it moves, walked by the platform's clock.
#include "SongTimeline.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {

constexpr int Channels = 16;
constexpr std::uint8_t ControlChange = 0xB0;
constexpr std::uint8_t SustainPedal = 64;
constexpr std::uint8_t SostenutoPedal = 66;
constexpr std::uint8_t ResetAllControllers = 121;
constexpr std::uint8_t AllNotesOff = 123;

// Both pedals are lifted on each channel before All Notes Off, because a synthesizer keeps
// released notes ringing while a pedal is down.
void ReleaseNotes(SongSynth& synth)
{
    for (int channel = 0; channel < Channels; ++channel) {
        // The low four bits carry the channel: 0xB0 | 9 gives 0xB9.
        const auto status = static_cast<std::uint8_t>(ControlChange | channel);
        synth.Send(status, SustainPedal, 0);
        synth.Send(status, SostenutoPedal, 0);
        synth.Send(status, AllNotesOff, 0);
    }
}

} // namespace

void SongTimeline::Attach(SongSynth* synth)
{
    std::lock_guard lock(m_lock);
    if (SongSynth* before = m_synth.Get())
        before->Follow(nullptr);
    // shared_from_this() needs a timeline already owned by a shared_ptr; otherwise it throws.
    if (synth)
        synth->Follow(shared_from_this());
    m_synth.Attach(synth);
}

void SongTimeline::Load(std::shared_ptr<const MidiSong> song)
{
    std::lock_guard lock(m_lock);
    if (!song && !m_song)
        return;
    m_song = std::move(song);
    // m_moving is left as it was, so a song loaded into a moving timeline plays on at once.
    Restart();
}

void SongTimeline::Rewind()
{
    std::lock_guard lock(m_lock);
    Restart();
}

// Takes no lock itself: m_lock is not recursive, and Load() and Rewind() already hold it.
void SongTimeline::Restart()
{
    // Notes the last play left on (a restart from the middle) would hang for ever; a fresh play
    // starts from default controllers, whatever the last one left behind. The voices still dying
    // away are left alone.
    if (SongSynth* synth = m_synth.Get()) {
        ReleaseNotes(*synth);
        for (int channel = 0; channel < Channels; ++channel)
            synth->Send(static_cast<std::uint8_t>(ControlChange | channel), ResetAllControllers, 0);
    }
    m_next = 0;
    m_position = 0;
    // Asked only after the position is reset, since a song standing at its end would not count as
    // sounding.
    if (Sounding())
        m_synth.Ask(&SongSynth::Wake);
}

void SongTimeline::Run()
{
    std::lock_guard lock(m_lock);
    m_moving = true;
    if (Sounding())
        m_synth.Ask(&SongSynth::Wake);
}

void SongTimeline::Halt()
{
    std::lock_guard lock(m_lock);
    if (!m_moving)
        return;
    m_moving = false;
    m_synth.Forget();
    if (SongSynth* synth = m_synth.Get())
        ReleaseNotes(*synth);
}

bool SongTimeline::Moving()
{
    std::lock_guard lock(m_lock);
    return m_moving;
}

bool SongTimeline::Ended()
{
    std::lock_guard lock(m_lock);
    return !m_moving && m_song && m_position >= static_cast<double>(m_song->Length);
}

double SongTimeline::UntilNext() const
{
    if (!m_song)
        return 0;
    // Once the last event is sent, the wait runs to the song's length: at 4000 of 5000 it is 1000.
    const double next = m_next < m_song->Events.size() ? static_cast<double>(m_song->Events[m_next].Time)
                                                         : static_cast<double>(m_song->Length);
    return std::max(0.0, next - m_position);
}

void SongTimeline::Advance(double microseconds, SongSynth& synth)
{
    // Also guards the uses of m_song below, as Sounding() is false without a song.
    if (!Sounding())
        return;
    m_position += microseconds;
    const auto& events = m_song->Events;
    // From 900, a step of 200 reaches 1100: events at 1000 and 1100 go out, one at 1101 waits.
    // m_next never steps back here, so none is sent twice.
    for (; m_next < events.size() && events[m_next].Time <= m_position; ++m_next) {
        const MidiSong::Event& event = events[m_next];
        if (event.Status == 0xF0)
            synth.SendSysex(m_song->Sysex.data() + event.SysexAt, event.SysexLength);
        else
            synth.Send(event.Status, event.Data1, event.Data2);
    }
    if (m_position >= static_cast<double>(m_song->Length)) {
        // Cleared so that the next Advance() returns early and the end is not told again.
        m_moving = false;
        if (m_onEnd)
            m_onEnd();
    }
}

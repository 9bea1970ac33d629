// SPDX-License-Identifier: GPL-3.0-or-later
// The song's events walked by time for a platform's sequencer.
#include "SongTimeline.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int Channels = 16;
constexpr std::uint8_t ControlChange = 0xB0;
constexpr std::uint8_t SustainPedal = 64;
constexpr std::uint8_t SostenutoPedal = 66;
constexpr std::uint8_t ResetAllControllers = 121;
constexpr std::uint8_t AllNotesOff = 123;

} // namespace

void SongTimeline::SetEndHandler(EndHandler handler)
{
    std::lock_guard lock(m_lock);
    m_endHandler = std::move(handler);
}

void SongTimeline::Start(std::shared_ptr<const MidiSong> song, int run)
{
    std::lock_guard lock(m_lock);
    // Notes the last play left on (a restart from the middle) would hang for ever; a fresh play
    // starts from default controllers, whatever the last one left behind. The voices still dying
    // away are left alone.
    ReleaseNotes();
    for (int channel = 0; channel < Channels; ++channel)
        Send(static_cast<std::uint8_t>(ControlChange | channel), ResetAllControllers, 0);
    m_song = std::move(song);
    m_next = 0;
    m_position = 0;
    m_run = run;
    m_ended = false;
    m_playing = m_song != nullptr;
    if (m_playing)
        Wake();
}

void SongTimeline::Continue(int run)
{
    std::lock_guard lock(m_lock);
    if (!m_song)
        return;
    m_run = run;
    if (m_ended) {
        if (m_endHandler)
            m_endHandler(run);
        return;
    }
    m_playing = true;
    Wake();
}

void SongTimeline::Halt()
{
    std::lock_guard lock(m_lock);
    if (!m_playing)
        return;
    m_playing = false;
    ReleaseNotes();
}

void SongTimeline::Advance(double microseconds)
{
    if (!m_playing || m_ended)
        return;
    m_position += microseconds;
    const auto& events = m_song->Events;
    for (; m_next < events.size() && events[m_next].Time <= m_position; ++m_next) {
        const MidiSong::Event& event = events[m_next];
        if (event.Status == 0xF0)
            SendSysex(m_song->Sysex.data() + event.SysexAt, event.SysexLength);
        else
            Send(event.Status, event.Data1, event.Data2);
    }
    if (m_position >= static_cast<double>(m_song->Length)) {
        m_ended = true;
        if (m_endHandler)
            m_endHandler(m_run);
    }
}

double SongTimeline::UntilNext() const
{
    if (!m_song)
        return 0;
    const double next = m_next < m_song->Events.size() ? static_cast<double>(m_song->Events[m_next].Time)
                                                         : static_cast<double>(m_song->Length);
    return std::max(0.0, next - m_position);
}

void SongTimeline::ReleaseNotes()
{
    for (int channel = 0; channel < Channels; ++channel) {
        const auto status = static_cast<std::uint8_t>(ControlChange | channel);
        Send(status, SustainPedal, 0);
        Send(status, SostenutoPedal, 0);
        Send(status, AllNotesOff, 0);
    }
}

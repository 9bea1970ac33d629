// SPDX-License-Identifier: GPL-3.0-or-later
// The song on Windows, on the system's MIDI output.
#include "MidiOutSequencer.h"

#include <chrono>
#include <utility>

#include <windows.h>
#include <mmsystem.h>

namespace {

using Clock = std::chrono::steady_clock;

// The header lives on this stack frame and the bytes belong to the caller, so the function polls
// until the driver hands both back, for at most 500 tries with a sleep of about a millisecond
// between them.
void SendLong(HMIDIOUT output, std::vector<std::uint8_t>& message)
{
    MIDIHDR header{};
    header.lpData = reinterpret_cast<LPSTR>(message.data());
    header.dwBufferLength = static_cast<DWORD>(message.size());
    if (midiOutPrepareHeader(output, &header, sizeof header) != MMSYSERR_NOERROR)
        return;
    midiOutLongMsg(output, &header, sizeof header);
    // The driver keeps the bytes until it has sent them: a system-exclusive message is short.
    for (int tries = 0; tries < 500 && midiOutUnprepareHeader(output, &header, sizeof header) == MIDIERR_STILLPLAYING; ++tries)
        Sleep(1);
}

} // namespace

MidiOutSequencer::MidiOutSequencer(OutputHandler onOutput) : m_onOutput(std::move(onOutput)) {}

void MidiOutSequencer::Stop()
{
    {
        // Set under the lock, so Run() cannot miss it between its last check and its wait. The
        // lock is released before Join(), since Run() needs it to leave its loop.
        std::lock_guard lock(m_lock);
        m_quit = true;
    }
    m_changed.notify_all();
    m_thread.Join();
}

void MidiOutSequencer::Follow(std::shared_ptr<SongTimeline> timeline)
{
    std::lock_guard lock(m_lock);
    m_timeline = std::move(timeline);
    m_changed.notify_all();
}

void MidiOutSequencer::Send(std::uint8_t status, std::uint8_t data1, std::uint8_t data2)
{
    // Program change (0xC0) and channel pressure (0xD0) carry one data byte: status 0xC5 masks to
    // 0xC0, so data2 is dropped.
    const bool twoBytes = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0;
    std::lock_guard lock(m_lock);
    m_outbox.push_back(twoBytes ? std::vector<std::uint8_t>{status, data1} : std::vector<std::uint8_t>{status, data1, data2});
    m_changed.notify_all();
}

void MidiOutSequencer::SendSysex(const std::uint8_t* bytes, std::size_t length)
{
    std::lock_guard lock(m_lock);
    m_outbox.emplace_back(bytes, bytes + length);
    m_changed.notify_all();
}

void MidiOutSequencer::Wake()
{
    std::lock_guard lock(m_lock);
    m_woken = true;
    // The thread starts with the first Wake(); later calls only set the flag and notify.
    if (!m_thread.Started())
        m_thread = SoundThread([self = shared_from_this()] { self->Run(); });
    m_changed.notify_all();
}

void MidiOutSequencer::Run()
{
    HMIDIOUT output = nullptr;
    bool triedOutput = false;
    bool fineTimer = false; // the system's timer ticks every millisecond while the song plays
    Clock::time_point movedAt = Clock::now(); // when the song last moved on
    std::unique_lock lock(m_lock);
    while (!m_quit) {
        const std::shared_ptr<SongTimeline> timeline = m_timeline;
        // Cleared as it is read, so one Wake() discards the elapsed time of one pass only.
        const bool woken = std::exchange(m_woken, false);
        lock.unlock();

        // The song moves on (its events land in the outbox) outside this sequencer's lock.
        bool sounding = false;
        std::chrono::microseconds untilNext{0};
        if (timeline) {
            const auto song = timeline->Lock();
            const Clock::time_point now = Clock::now();
            // After a wake the song advances by 0, or the time spent idle would be skipped over.
            timeline->Advance(woken ? 0.0 : std::chrono::duration<double, std::micro>(now - movedAt).count(), *this);
            movedAt = now;
            sounding = timeline->Sounding();
            // The cast drops the fraction and the 1 makes up for it: 1500.7 becomes 1501, so the
            // wait does not end just short of the event.
            untilNext = std::chrono::microseconds(static_cast<long long>(timeline->UntilNext()) + 1);
        }

        lock.lock();
        std::vector<std::vector<std::uint8_t>> outbox = std::exchange(m_outbox, {});
        lock.unlock();
        // The output is opened for the first message and tried only once; after a failure, later
        // messages are taken from the outbox and dropped.
        const bool openedNow = !triedOutput && !outbox.empty();
        if (openedNow) {
            triedOutput = true;
            if (midiOutOpen(&output, MIDI_MAPPER, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR)
                output = nullptr;
            if (m_onOutput)
                m_onOutput(output != nullptr);
            // A MIDI driver may take seconds to open: the song starts when it can be heard,
            // instead of skipping what would have played meanwhile.
            movedAt = Clock::now();
        }
        for (std::vector<std::uint8_t>& message : outbox) {
            if (!output)
                break;
            if (message.front() == 0xF0) {
                SendLong(output, message);
                continue;
            }
            DWORD packed = 0;
            // The status goes in the lowest byte: 90 3C 64 packs to 0x00643C90.
            for (std::size_t i = 0; i < message.size(); ++i)
                packed |= static_cast<DWORD>(message[i]) << (8 * i);
            midiOutShortMsg(output, packed);
        }
        if (sounding != fineTimer) {
            fineTimer = sounding;
            if (fineTimer)
                timeBeginPeriod(1);
            else
                timeEndPeriod(1);
        }

        lock.lock();
        // Whatever arrived while the lock was free sent its notification with nobody waiting, so
        // it is looked for here before sleeping.
        if (m_quit || !m_outbox.empty() || m_woken)
            continue;
        if (sounding)
            m_changed.wait_for(lock, untilNext);
        else
            m_changed.wait(lock);
    }
    lock.unlock();
    if (fineTimer)
        timeEndPeriod(1);
    // The reset silences notes still sounding before the device is closed.
    if (output) {
        midiOutReset(output);
        midiOutClose(output);
    }
}

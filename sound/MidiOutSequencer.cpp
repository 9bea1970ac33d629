// SPDX-License-Identifier: GPL-3.0-or-later
// The song on Windows, on the system's MIDI output.
#include "MidiOutSequencer.h"

#include <utility>

#include <windows.h>
#include <mmsystem.h>


namespace {

using Clock = std::chrono::steady_clock;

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

void MidiOutSequencer::Send(std::uint8_t status, std::uint8_t data1, std::uint8_t data2)
{
    const bool twoBytes = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0;
    m_outbox.push_back(twoBytes ? std::vector<std::uint8_t>{status, data1} : std::vector<std::uint8_t>{status, data1, data2});
    m_thread.Changed().notify_all();
}

void MidiOutSequencer::SendSysex(const std::uint8_t* bytes, std::size_t length)
{
    m_outbox.emplace_back(bytes, bytes + length);
    m_thread.Changed().notify_all();
}

void MidiOutSequencer::Wake()
{
    m_movedAt = Clock::now();
    m_thread.Start(shared_from_this(), &MidiOutSequencer::Run);
    m_thread.Changed().notify_all();
}

void MidiOutSequencer::Run()
{
    HMIDIOUT output = nullptr;
    bool triedOutput = false;
    bool fineTimer = false; // the system's timer ticks every millisecond while the song plays
    std::unique_lock lock(m_lock);
    while (!m_thread.Quitting()) {
        if (Sounding()) {
            const Clock::time_point now = Clock::now();
            Advance(std::chrono::duration<double, std::micro>(now - m_movedAt).count());
            m_movedAt = now;
        }
        std::vector<std::vector<std::uint8_t>> outbox = std::exchange(m_outbox, {});
        const bool sounding = Sounding();
        const auto untilNext = std::chrono::microseconds(static_cast<long long>(UntilNext()) + 1);
        lock.unlock();

        const bool openedNow = !triedOutput && !outbox.empty();
        if (openedNow) {
            triedOutput = true;
            if (midiOutOpen(&output, MIDI_MAPPER, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR)
                output = nullptr;
            if (m_onOutput)
                m_onOutput(output != nullptr);
        }
        for (std::vector<std::uint8_t>& message : outbox) {
            if (!output)
                break;
            if (message.front() == 0xF0) {
                SendLong(output, message);
                continue;
            }
            DWORD packed = 0;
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
        // A MIDI driver may take seconds to open: the song starts when it can be heard, instead
        // of skipping what would have played meanwhile.
        if (openedNow)
            m_movedAt = Clock::now();
        if (m_thread.Quitting() || !m_outbox.empty())
            continue;
        if (Sounding())
            m_thread.Changed().wait_for(lock, untilNext);
        else
            m_thread.Changed().wait(lock);
    }
    lock.unlock();
    if (fineTimer)
        timeEndPeriod(1);
    if (output) {
        midiOutReset(output);
        midiOutClose(output);
    }
}

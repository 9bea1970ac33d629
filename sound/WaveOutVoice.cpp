// SPDX-License-Identifier: GPL-3.0-or-later
// The effects on Windows, on the system's wave output.
#include "WaveOutVoice.h"

#include <utility>

#include <windows.h>
#include <mmsystem.h>


// Plays one sound at a time on a thread that owns the wave output. Callers only leave a request
// under the lock and wake the thread, which takes the newest request, reopens the output if
// channels or rate differ, and queues the samples. Stopping sets a flag that the loop sees between
// requests, after which the thread closes the output.
WaveOutVoice::WaveOutVoice(OutputHandler onOutput) : m_opened(std::move(onOutput)) {}

void WaveOutVoice::Play(std::shared_ptr<const WaveSound> sound)
{
    std::lock_guard lock(m_lock);
    m_asked = std::move(sound);
    // Started on the first call rather than in the constructor, where shared_from_this() cannot
    // work yet.
    if (!m_thread.Started())
        m_thread = SoundThread([self = shared_from_this()] { self->Run(); });
    m_changed.notify_all();
}

void WaveOutVoice::Stop()
{
    {
        // Released before the join, as the thread needs this lock to see m_quit.
        std::lock_guard lock(m_lock);
        m_quit = true;
    }
    m_changed.notify_all();
    m_thread.Join();
}

void WaveOutVoice::Run()
{
    HWAVEOUT output = nullptr;
    WAVEFORMATEX format{};
    WAVEHDR header{};
    std::shared_ptr<const WaveSound> playing; // held while the output reads its samples
    std::unique_lock lock(m_lock);
    while (!m_quit) {
        std::shared_ptr<const WaveSound> sound = std::exchange(m_asked, nullptr);
        if (!sound) {
            m_changed.wait(lock);
            continue;
        }
        // No lock is held during the system calls, so callers of Play do not wait on the audio
        // device.
        lock.unlock();
        const bool sounding = playing && (header.dwFlags & WHDR_DONE) == 0;
        if (sound != playing || !sounding) { // the same sound still sounding sounds on
            if (output) {
                // The reset hands the buffer back: a header still queued cannot be unprepared, and
                // its samples must stay alive until then.
                waveOutReset(output); // cuts off the sound before
                waveOutUnprepareHeader(output, &header, sizeof header);
            }
            playing.reset();
            if (output && (format.nChannels != sound->Channels || static_cast<int>(format.nSamplesPerSec) != sound->SampleRate)) {
                waveOutClose(output);
                output = nullptr;
            }
            if (!output) {
                format = {};
                format.wFormatTag = WAVE_FORMAT_PCM;
                format.nChannels = static_cast<WORD>(sound->Channels);
                format.nSamplesPerSec = static_cast<DWORD>(sound->SampleRate);
                format.wBitsPerSample = 16;
                format.nBlockAlign = static_cast<WORD>(format.nChannels * 2);
                format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
                if (waveOutOpen(&output, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR)
                    output = nullptr;
                m_opened.Set(output != nullptr);
            }
            if (output) {
                header = {};
                header.lpData = reinterpret_cast<LPSTR>(const_cast<std::int16_t*>(sound->Samples.data()));
                header.dwBufferLength = static_cast<DWORD>(sound->Samples.size() * sizeof(std::int16_t));
                // If either call fails, `playing` stays empty, so asking for the same sound again
                // retries it.
                if (waveOutPrepareHeader(output, &header, sizeof header) == MMSYSERR_NOERROR
                    && waveOutWrite(output, &header, sizeof header) == MMSYSERR_NOERROR)
                    playing = sound;
            }
        }
        lock.lock();
    }
    lock.unlock();
    if (output) {
        // waveOutClose fails while a buffer is queued, so the reset comes first.
        waveOutReset(output);
        waveOutUnprepareHeader(output, &header, sizeof header);
        waveOutClose(output);
    }
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The song's audio output on its own PulseAudio stream and thread.
#include "SongOutput.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <pulse/pulseaudio.h>

#include "ProgramInfo.h"
#include "SoundProcess.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int TargetMilliseconds = 200;     // audio kept in flight
constexpr int RequestMilliseconds = 50;     // the server asks for at least this much at a time
constexpr int RenderFrames = 1024;          // frames rendered per call of the source
constexpr auto TailTime = std::chrono::seconds(2);       // reverb of the last notes, then the stream closes
constexpr auto ConnectLimit = std::chrono::seconds(3);   // a server that has not answered by then is stalled
constexpr auto SilentLimit = std::chrono::milliseconds(1500); // an open stream asked for nothing that long: stalled
constexpr auto Retry = std::chrono::seconds(2);          // a lost server is looked for again no sooner
constexpr int CheckMilliseconds = 250;      // the thread looks at the clock this often while busy
constexpr auto EndLimit = std::chrono::milliseconds(300); // the destructor waits no longer for the thread

} // namespace

struct SongOutput::Shared {
    int rate = 44100;
    Source source;
    Sounding sounding;
    StateHandler onState;

    std::mutex lock; // guards the three fields below
    pa_mainloop* loop = nullptr;
    bool quit = false;
    bool woken = false;
    std::promise<void> ended;
};

namespace {

// Everything below runs on the output thread only.
class OutputThread {
public:
    explicit OutputThread(std::shared_ptr<SongOutput::Shared> shared) : m_shared(std::move(shared)) {}

    void Run()
    {
        m_loop = pa_mainloop_new();
        {
            std::lock_guard guard(m_shared->lock);
            m_shared->loop = m_loop;
        }
        if (m_loop) {
            Connect();
            while (Turn()) {
            }
            Disconnect();
        }
        {
            std::lock_guard guard(m_shared->lock);
            m_shared->loop = nullptr;
        }
        if (m_loop)
            pa_mainloop_free(m_loop);
    }

private:
    // One turn of the loop; false when the output is to end.
    bool Turn()
    {
        // Sleeps until woken while connected and closed; looks at the clock while connecting,
        // while the stream is open and while a song plays with no server to hear it.
        const bool busy = m_context != nullptr ? (m_stream != nullptr || !m_told) : m_shared->sounding();
        if (pa_mainloop_prepare(m_loop, busy ? CheckMilliseconds * 1000 : -1) < 0 || pa_mainloop_poll(m_loop) < 0
            || pa_mainloop_dispatch(m_loop) < 0)
            return false;
        DropLost();
        bool woken = false;
        {
            std::lock_guard guard(m_shared->lock);
            if (m_shared->quit)
                return false;
            woken = std::exchange(m_shared->woken, false);
        }
        const Clock::time_point now = Clock::now();
        if (m_context == nullptr && (woken || m_shared->sounding()) && now - m_lastAttempt >= Retry)
            Connect();
        if (m_context && !m_told && now - m_lastAttempt >= ConnectLimit) {
            Tell(SongOutput::State::Stalled);
            // Left connecting: a server that wakes up again is still welcome.
        }
        if (m_ready && m_stream == nullptr && (woken || m_shared->sounding()))
            OpenStream();
        if (m_stream) {
            if (m_shared->sounding())
                m_lastSound = now;
            if (now - m_lastSound > TailTime)
                CloseStream();
            else if (m_stream && now - m_lastRequest > SilentLimit)
                Tell(SongOutput::State::Stalled);
        }
        return true;
    }

    void Connect()
    {
        m_lastAttempt = Clock::now();
        m_ready = false;
        m_told = false;
        pa_proplist* names = pa_proplist_new();
        pa_proplist_sets(names, PA_PROP_APPLICATION_NAME, ProgramTitle);
        pa_proplist_sets(names, PA_PROP_APPLICATION_ICON_NAME, ProgramExecutableName);
        m_context = pa_context_new_with_proplist(pa_mainloop_get_api(m_loop), ProgramTitle, names);
        pa_proplist_free(names);
        if (!m_context) {
            Tell(SongOutput::State::NoServer);
            return;
        }
        pa_context_set_state_callback(m_context, OnContextState, this);
        if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            Drop(SongOutput::State::NoServer);
    }

    static void OnContextState(pa_context* context, void* data)
    {
        auto* self = static_cast<OutputThread*>(data);
        switch (pa_context_get_state(context)) {
        case PA_CONTEXT_READY:
            self->m_ready = true;
            self->Tell(SongOutput::State::Ready);
            break;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            self->m_lost = true; // dropped after dispatching, outside the library's callback
            break;
        default:
            break;
        }
    }

    void OpenStream()
    {
        const pa_sample_spec sampleFormat{PA_SAMPLE_FLOAT32NE, static_cast<std::uint32_t>(m_shared->rate), 2};
        pa_proplist* names = pa_proplist_new();
        pa_proplist_sets(names, PA_PROP_MEDIA_ROLE, "music");
        pa_proplist_sets(names, PA_PROP_MEDIA_NAME, "音楽");
        pa_proplist_sets(names, PA_PROP_APPLICATION_ICON_NAME, ProgramExecutableName);
        m_stream = pa_stream_new_with_proplist(m_context, "音楽", &sampleFormat, nullptr, names);
        pa_proplist_free(names);
        if (!m_stream)
            return;
        const auto bytesFor = [&sampleFormat](int milliseconds) {
            return static_cast<std::uint32_t>(pa_usec_to_bytes(static_cast<pa_usec_t>(milliseconds) * 1000, &sampleFormat));
        };
        pa_buffer_attr buffer{};
        buffer.maxlength = static_cast<std::uint32_t>(-1);
        buffer.tlength = bytesFor(TargetMilliseconds);
        buffer.prebuf = static_cast<std::uint32_t>(-1);
        buffer.minreq = bytesFor(RequestMilliseconds);
        buffer.fragsize = static_cast<std::uint32_t>(-1);
        pa_stream_set_write_callback(m_stream, OnWrite, this);
        pa_stream_set_state_callback(m_stream, OnStreamState, this);
        m_lastSound = m_lastRequest = Clock::now();
        if (pa_stream_connect_playback(m_stream, nullptr, &buffer, PA_STREAM_NOFLAGS, nullptr, nullptr) < 0)
            CloseStream();
    }

    static void OnStreamState(pa_stream* stream, void* data)
    {
        auto* self = static_cast<OutputThread*>(data);
        const pa_stream_state_t state = pa_stream_get_state(stream);
        if (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED)
            self->m_lost = true;
    }

    static void OnWrite(pa_stream* stream, std::size_t bytes, void* data)
    {
        auto* self = static_cast<OutputThread*>(data);
        self->m_lastRequest = Clock::now();
        self->Tell(SongOutput::State::Ready); // a server that answers again is told once more
        self->Write(stream, bytes);
    }

    void Write(pa_stream* stream, std::size_t bytes)
    {
        constexpr std::size_t frameBytes = 2 * sizeof(float);
        while (bytes >= frameBytes) {
            void* buffer = nullptr;
            std::size_t size = bytes;
            if (pa_stream_begin_write(stream, &buffer, &size) < 0 || !buffer)
                return;
            size = std::min(size, bytes) / frameBytes * frameBytes;
            auto* out = static_cast<float*>(buffer);
            const int frames = static_cast<int>(size / frameBytes);
            for (int done = 0; done < frames; done += RenderFrames) {
                const int count = std::min(RenderFrames, frames - done);
                std::fill_n(m_left.begin(), count, 0.0F);
                std::fill_n(m_right.begin(), count, 0.0F);
                m_shared->source(m_left.data(), m_right.data(), count);
                for (int i = 0; i < count; ++i) {
                    *out++ = m_left[static_cast<std::size_t>(i)];
                    *out++ = m_right[static_cast<std::size_t>(i)];
                }
            }
            if (pa_stream_write(stream, buffer, size, nullptr, 0, PA_SEEK_RELATIVE) < 0)
                return;
            bytes -= size;
        }
    }

    void CloseStream()
    {
        if (!m_stream)
            return;
        pa_stream_set_write_callback(m_stream, nullptr, nullptr);
        pa_stream_set_state_callback(m_stream, nullptr, nullptr);
        pa_stream_disconnect(m_stream);
        pa_stream_unref(m_stream);
        m_stream = nullptr;
    }

    // The connection failed or went away: forget it; the next wake looks for a server again.
    void Drop(SongOutput::State state)
    {
        Disconnect();
        m_ready = false;
        Tell(state);
    }

    void Disconnect()
    {
        CloseStream();
        if (m_context) {
            pa_context_set_state_callback(m_context, nullptr, nullptr);
            pa_context_disconnect(m_context);
            pa_context_unref(m_context);
            m_context = nullptr;
        }
    }

    void Tell(SongOutput::State state)
    {
        if (m_told && state == m_state)
            return;
        m_told = true;
        m_state = state;
        // Under the lock, so the destructor's farewell (it clears the handler) is never raced.
        std::lock_guard guard(m_shared->lock);
        if (m_shared->onState)
            m_shared->onState(state);
    }

    // Called after each dispatch: a connection or stream the library reported lost is dropped here.
    void DropLost()
    {
        if (!m_lost)
            return;
        m_lost = false;
        Drop(SongOutput::State::NoServer);
    }

    std::shared_ptr<SongOutput::Shared> m_shared;
    pa_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
    pa_stream* m_stream = nullptr;
    bool m_ready = false;     // the context is connected
    bool m_lost = false;      // the library reported the context or stream failed
    bool m_told = false;      // a state has been told since the last connection attempt
    SongOutput::State m_state = SongOutput::State::NoServer;
    Clock::time_point m_lastAttempt{};
    Clock::time_point m_lastSound{};
    Clock::time_point m_lastRequest{};
    std::vector<float> m_left = std::vector<float>(RenderFrames);
    std::vector<float> m_right = std::vector<float>(RenderFrames);
};

} // namespace

SongOutput::SongOutput(int sampleRate, Source source, Sounding sounding, StateHandler onState)
    : m_shared(std::make_shared<Shared>())
{
    NameSoundStreams();
    m_shared->rate = sampleRate;
    m_shared->source = std::move(source);
    m_shared->sounding = std::move(sounding);
    m_shared->onState = std::move(onState);
    std::thread([shared = m_shared] {
        OutputThread output(shared);
        output.Run();
        shared->ended.set_value();
    }).detach();
}

SongOutput::~SongOutput()
{
    std::future<void> ended = m_shared->ended.get_future();
    {
        std::lock_guard guard(m_shared->lock);
        m_shared->quit = true;
        m_shared->onState = nullptr;
        if (m_shared->loop)
            pa_mainloop_wakeup(m_shared->loop);
    }
    if (ended.wait_for(EndLimit) != std::future_status::ready)
        AbandonSoundThread();
}

void SongOutput::Wake()
{
    std::lock_guard guard(m_shared->lock);
    m_shared->woken = true;
    if (m_shared->loop)
        pa_mainloop_wakeup(m_shared->loop);
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The game's audio output on PulseAudio streams of its own, fed from a thread of their own.
#include "SoundOutput.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <utility>

#include <pulse/pulseaudio.h>

#include "ChangeReport.h"
#include "Handover.h"
#include "ProgramInfo.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int RenderFrames = 1024;       // frames rendered per call of a source
constexpr auto ConnectLimit = std::chrono::seconds(3);        // a server that has not answered by then is stalled
constexpr auto SilentLimit = std::chrono::milliseconds(1500); // an open stream asked for nothing that long: stalled
constexpr auto Retry = std::chrono::seconds(2);               // a lost server or output is looked for again no sooner
constexpr int CheckMilliseconds = 250;   // the thread looks at the clock this often while busy

} // namespace

struct SoundOutput::Shared {
    int rate = 44100;
    std::vector<Stream> streams;
    StateHandler onState;

    std::mutex lock; // guards the fields below
    Handover<pa_mainloop> loop; // woken up once it is there
    bool quit = false;
};

namespace {

// Everything below runs on the output thread only.
class OutputThread {
public:
    explicit OutputThread(std::shared_ptr<SoundOutput::Shared> shared)
        : m_shared(std::move(shared)), m_open(m_shared->streams.size())
    {
        for (std::size_t index = 0; index < m_open.size(); ++index) {
            m_open[index].thread = this;
            m_open[index].described = &m_shared->streams[index];
        }
    }

    void Run()
    {
        m_loop = pa_mainloop_new();
        {
            std::lock_guard guard(m_shared->lock);
            m_shared->loop.Attach(m_loop);
        }
        if (m_loop) {
            Connect();
            while (Turn()) {
            }
            Disconnect();
        }
        {
            std::lock_guard guard(m_shared->lock);
            m_shared->loop.Attach(nullptr);
        }
        if (m_loop)
            pa_mainloop_free(m_loop);
    }

private:
    // One of the streams, open or closed.
    struct Open {
        OutputThread* thread = nullptr;
        const SoundOutput::Stream* described = nullptr;
        pa_stream* stream = nullptr;
        bool failed = false; // the library reported the stream failed
        Clock::time_point lastSound{};
        Clock::time_point lastRequest{};
        Clock::time_point lastAttempt{};
    };

    bool AnySounding() const
    {
        return std::any_of(m_open.begin(), m_open.end(), [](const Open& open) { return open.described->Sound->IsSounding(); });
    }
    bool AnyOpen() const
    {
        return std::any_of(m_open.begin(), m_open.end(), [](const Open& open) { return open.stream != nullptr; });
    }

    // One turn of the loop; false when the output is to end.
    bool Turn()
    {
        // Sleeps until woken while connected with every stream closed; looks at the clock while
        // connecting, while a stream is open and while something plays with no server to hear it.
        const bool busy = m_context != nullptr ? (AnyOpen() || !m_state.Told()) : AnySounding();
        if (pa_mainloop_prepare(m_loop, busy ? CheckMilliseconds * 1000 : -1) < 0 || pa_mainloop_poll(m_loop) < 0
            || pa_mainloop_dispatch(m_loop) < 0)
            return false;
        DropFailures();
        {
            std::lock_guard guard(m_shared->lock);
            if (m_shared->quit)
                return false;
        }
        const Clock::time_point now = Clock::now();
        if (m_context == nullptr && AnySounding() && now - m_lastAttempt >= Retry)
            Connect();
        if (m_context && !m_state.Told() && now - m_lastAttempt >= ConnectLimit) {
            m_state.Set(SoundOutput::State::Stalled);
            // Left connecting: a server that wakes up again is still welcome.
        }
        for (Open& open : m_open) {
            const bool sounding = open.described->Sound->IsSounding();
            if (m_ready && open.stream == nullptr && sounding && now - open.lastAttempt >= Retry)
                OpenStream(open);
            if (open.stream == nullptr)
                continue;
            if (sounding)
                open.lastSound = now;
            if (now - open.lastSound > std::chrono::milliseconds(open.described->TailMilliseconds))
                CloseStream(open);
            else if (now - open.lastRequest > SilentLimit)
                m_state.Set(SoundOutput::State::Stalled);
        }
        return true;
    }

    void Connect()
    {
        m_lastAttempt = Clock::now();
        m_ready = false;
        m_state.Forget();
        pa_proplist* names = pa_proplist_new();
        pa_proplist_sets(names, PA_PROP_APPLICATION_NAME, ProgramTitle);
        pa_proplist_sets(names, PA_PROP_APPLICATION_ICON_NAME, ProgramExecutableName);
        m_context = pa_context_new_with_proplist(pa_mainloop_get_api(m_loop), ProgramTitle, names);
        pa_proplist_free(names);
        if (!m_context) {
            m_state.Set(SoundOutput::State::NoServer);
            return;
        }
        pa_context_set_state_callback(m_context, OnContextState, this);
        if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            Drop(SoundOutput::State::NoServer);
    }

    static void OnContextState(pa_context* context, void* data)
    {
        auto* self = static_cast<OutputThread*>(data);
        switch (pa_context_get_state(context)) {
        case PA_CONTEXT_READY:
            self->m_ready = true;
            self->m_state.Set(SoundOutput::State::Ready);
            break;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            self->m_lost = true; // dropped after dispatching, outside the library's callback
            break;
        default:
            break;
        }
    }

    void OpenStream(Open& open)
    {
        open.lastAttempt = Clock::now();
        const pa_sample_spec sampleFormat{PA_SAMPLE_FLOAT32NE, static_cast<std::uint32_t>(m_shared->rate), 2};
        pa_proplist* names = pa_proplist_new();
        pa_proplist_sets(names, PA_PROP_MEDIA_ROLE, open.described->Role);
        pa_proplist_sets(names, PA_PROP_MEDIA_NAME, open.described->Name);
        pa_proplist_sets(names, PA_PROP_APPLICATION_ICON_NAME, ProgramExecutableName);
        open.stream = pa_stream_new_with_proplist(m_context, open.described->Name, &sampleFormat, nullptr, names);
        pa_proplist_free(names);
        if (!open.stream)
            return;
        const auto bytesFor = [&sampleFormat](int milliseconds) {
            return static_cast<std::uint32_t>(pa_usec_to_bytes(static_cast<pa_usec_t>(milliseconds) * 1000, &sampleFormat));
        };
        pa_buffer_attr buffer{};
        buffer.maxlength = static_cast<std::uint32_t>(-1);
        buffer.tlength = bytesFor(open.described->TargetMilliseconds);
        buffer.prebuf = static_cast<std::uint32_t>(-1);
        buffer.minreq = bytesFor(std::max(5, open.described->TargetMilliseconds / 4)); // refilled in quarters
        buffer.fragsize = static_cast<std::uint32_t>(-1);
        pa_stream_set_write_callback(open.stream, OnWrite, &open);
        pa_stream_set_state_callback(open.stream, OnStreamState, &open);
        open.lastSound = open.lastRequest = Clock::now();
        if (pa_stream_connect_playback(open.stream, nullptr, &buffer, PA_STREAM_NOFLAGS, nullptr, nullptr) < 0)
            open.failed = true;
    }

    static void OnStreamState(pa_stream* stream, void* data)
    {
        const pa_stream_state_t state = pa_stream_get_state(stream);
        if (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED)
            static_cast<Open*>(data)->failed = true; // closed after dispatching
    }

    static void OnWrite(pa_stream* stream, std::size_t bytes, void* data)
    {
        auto* open = static_cast<Open*>(data);
        open->lastRequest = Clock::now();
        open->thread->m_state.Set(SoundOutput::State::Ready); // a server that answers again is told once more
        open->thread->Write(*open->described, stream, bytes);
    }

    void Write(const SoundOutput::Stream& described, pa_stream* stream, std::size_t bytes)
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
                described.Sound->Render(m_left.data(), m_right.data(), count);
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

    void CloseStream(Open& open)
    {
        open.failed = false;
        if (!open.stream)
            return;
        pa_stream_set_write_callback(open.stream, nullptr, nullptr);
        pa_stream_set_state_callback(open.stream, nullptr, nullptr);
        pa_stream_disconnect(open.stream);
        pa_stream_unref(open.stream);
        open.stream = nullptr;
    }

    // The connection failed or went away: forget it; the next wake looks for a server again.
    void Drop(SoundOutput::State state)
    {
        Disconnect();
        m_ready = false;
        m_state.Set(state);
    }

    void Disconnect()
    {
        for (Open& open : m_open)
            CloseStream(open);
        if (m_context) {
            pa_context_set_state_callback(m_context, nullptr, nullptr);
            pa_context_disconnect(m_context);
            pa_context_unref(m_context);
            m_context = nullptr;
        }
    }

    // Called after each dispatch: a connection the library reported lost is dropped here, and a
    // stream that failed on a live connection found no output to play on.
    void DropFailures()
    {
        if (m_lost) {
            m_lost = false;
            Drop(SoundOutput::State::NoServer);
            return;
        }
        for (Open& open : m_open) {
            if (!open.failed)
                continue;
            CloseStream(open);
            m_state.Set(SoundOutput::State::NoDevice);
        }
    }

    std::shared_ptr<SoundOutput::Shared> m_shared;
    std::vector<Open> m_open;
    pa_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
    bool m_ready = false; // the context is connected
    bool m_lost = false;  // the library reported the context failed
    // Told afresh after each connection attempt; under the lock, so the destructor's farewell
    // (it clears the handler) is never raced.
    ChangeReport<SoundOutput::State> m_state{[this](const SoundOutput::State& state) {
        std::lock_guard guard(m_shared->lock);
        if (m_shared->onState)
            m_shared->onState(state);
    }};
    Clock::time_point m_lastAttempt{};
    std::vector<float> m_left = std::vector<float>(RenderFrames);
    std::vector<float> m_right = std::vector<float>(RenderFrames);
};

void WakeUp(pa_mainloop& loop)
{
    pa_mainloop_wakeup(&loop);
}

} // namespace

SoundOutput::SoundOutput(int sampleRate, std::vector<Stream> streams, StateHandler onState)
    : m_shared(std::make_shared<Shared>())
{
    m_shared->rate = sampleRate;
    m_shared->streams = std::move(streams);
    m_shared->onState = std::move(onState);
    for (const Stream& stream : m_shared->streams) {
        // Weakly: the output holds the sources, which must not hold it.
        stream.Sound->WakeOutput = [output = std::weak_ptr(m_shared)] {
            if (const auto shared = output.lock()) {
                std::lock_guard guard(shared->lock);
                shared->loop.Ask(WakeUp);
            }
        };
    }
    m_thread = SoundThread([shared = m_shared] { OutputThread(shared).Run(); });
}

SoundOutput::~SoundOutput()
{
    {
        std::lock_guard guard(m_shared->lock);
        m_shared->quit = true;
        m_shared->onState = nullptr;
        m_shared->loop.Ask(WakeUp);
    }
    m_thread.Join();
}

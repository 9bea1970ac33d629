// SPDX-License-Identifier: GPL-3.0-or-later
// How long the game takes from exec to the first map of its window, against a bare Qt main
// window, as whole processes under a private Xvfb, interleaved over many runs.
//
// Needs Xvfb, and a sound server for the game's sound as a player has it: run it as
// tools/with-test-audio.sh build/default/bin/window_map_bench (--runs=N, 30 by default).
#include <benchmark/benchmark.h>

#include <xcb/xcb.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

int Runs = 30;
std::filesystem::path Folder; // where this program, the game and the bare window lie

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// A private X server for the whole run.
class PrivateXServer {
public:
    PrivateXServer()
    {
        int pipe[2];
        if (::pipe(pipe) != 0)
            return;
        const std::string fd = std::to_string(pipe[1]);
        std::vector<std::string> arguments{"Xvfb", "-displayfd", fd, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&m_process, "Xvfb", &actions, nullptr, argv.data(), environ) != 0)
            m_process = 0;
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipe[1]);
        char number[16] = {};
        pollfd wait{pipe[0], POLLIN, 0};
        if (m_process && ::poll(&wait, 1, 10000) == 1 && ::read(pipe[0], number, sizeof number - 1) > 0)
            m_display = ":" + std::string(number, std::strcspn(number, "\n"));
        ::close(pipe[0]);
    }
    ~PrivateXServer()
    {
        if (m_process) {
            ::kill(m_process, SIGTERM);
            ::waitpid(m_process, nullptr, 0);
        }
    }
    const std::string& Display() const { return m_display; }

private:
    pid_t m_process = 0;
    std::string m_display;
};

// Starts the program and waits for the first top-level window it maps; milliseconds from the
// start, or -1 when no window appeared within 20 s. The program is ended afterwards.
double TimeToFirstMap(xcb_connection_t* connection, const std::string& program)
{
    std::string path = (Folder / program).string();
    char* argv[] = {path.data(), nullptr};
    const Clock::time_point start = Clock::now();
    pid_t process = 0;
    if (posix_spawn(&process, path.c_str(), nullptr, nullptr, argv, environ) != 0)
        return -1;
    double took = -1;
    const int socket = xcb_get_file_descriptor(connection);
    while (took < 0 && Clock::now() - start < std::chrono::seconds(20)) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            if ((event->response_type & 0x7F) == XCB_MAP_NOTIFY && took < 0)
                took = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            std::free(event);
        }
        pollfd wait{socket, POLLIN, 0};
        if (took < 0)
            ::poll(&wait, 1, 100);
    }
    ::kill(process, SIGKILL);
    ::waitpid(process, nullptr, 0);
    return took;
}

void BM_ExecToFirstMap(benchmark::State& state)
{
    PrivateXServer server;
    if (server.Display().empty()) {
        state.SkipWithError("Xvfb did not start (Debian: xvfb)");
        return;
    }
    setenv("DISPLAY", server.Display().c_str(), 1);
    unsetenv("QT_QPA_PLATFORM");
    unsetenv("WAYLAND_DISPLAY");
    xcb_connection_t* connection = xcb_connect(server.Display().c_str(), nullptr);
    if (xcb_connection_has_error(connection)) {
        state.SkipWithError("cannot connect to Xvfb");
        return;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);

    for (auto _ : state) {
        // A first run of each warms the disk cache; it is not counted.
        TimeToFirstMap(connection, "zamiroka");
        TimeToFirstMap(connection, "bare_window");
        std::vector<double> game;
        std::vector<double> bare;
        std::vector<double> ratios;
        for (int run = 0; run < Runs; ++run) {
            // Interleaved, and the order alternates, so that drift in the machine's load
            // falls on both alike.
            const bool gameFirst = run % 2 == 0;
            const double first = TimeToFirstMap(connection, gameFirst ? "zamiroka" : "bare_window");
            const double second = TimeToFirstMap(connection, gameFirst ? "bare_window" : "zamiroka");
            const double gameTime = gameFirst ? first : second;
            const double bareTime = gameFirst ? second : first;
            if (gameTime < 0 || bareTime < 0) {
                state.SkipWithError("a window never appeared");
                break;
            }
            game.push_back(gameTime);
            bare.push_back(bareTime);
            ratios.push_back(gameTime / bareTime);
        }
        state.counters["game_ms"] = Median(game);
        state.counters["bare_ms"] = Median(bare);
        state.counters["ratio"] = Median(ratios);
        state.counters["runs"] = static_cast<double>(ratios.size());
    }
    xcb_disconnect(connection);
}

} // namespace

BENCHMARK(BM_ExecToFirstMap)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--runs=", 7) == 0)
            Runs = std::max(1, std::atoi(argv[i] + 7));
    Folder = std::filesystem::canonical("/proc/self/exe").parent_path();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

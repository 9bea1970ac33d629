// SPDX-License-Identifier: GPL-3.0-or-later
// A system MIDI sequencer for tests: records every call, holds posted tasks until the test runs
// them, and lets the test report the end of a play.
#pragma once

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "MediaDeviceError.h"
#include "WinmmSequencer.h"

class RecordingWinmmSequencer final : public WinmmSequencer {
public:
    // Shared with the test, which keeps watching after the player has taken the sequencer.
    struct Script {
        std::vector<std::string> Calls; // "Open <path>", "Close", "Start <run>", "Continue <run>", "Halt"
        bool NoOutput = false;          // Open finds no MIDI output
        std::string Refusal;            // Open throws MediaDeviceError with this text when set
        bool PlaysFail = false;         // Start and Continue fail
        int LastRun = 0;                // the run of the latest Start or Continue
        EndHandler End;
        std::deque<Task> Posted;
        bool Destroyed = false;

        // What the message loop does: runs the tasks posted so far, in order.
        void RunPosted()
        {
            while (!Posted.empty()) {
                Task task = std::move(Posted.front());
                Posted.pop_front();
                task();
            }
        }
        // The device reports that the latest play (or the given one) reached the end.
        void ReportEnd() { ReportEndOf(LastRun); }
        void ReportEndOf(int run)
        {
            if (End)
                End(run);
        }
    };

    explicit RecordingWinmmSequencer(Script& script) : m_script(script) {}
    ~RecordingWinmmSequencer() override
    {
        m_script.Posted.clear(); // dropped with the sequencer
        m_script.Destroyed = true;
    }

    bool Open(const std::string& path) override
    {
        m_script.Calls.push_back("Open " + path);
        if (!m_script.Refusal.empty())
            throw MediaDeviceError(m_script.Refusal);
        return !m_script.NoOutput;
    }
    void Close() override { m_script.Calls.emplace_back("Close"); }
    bool Start(int run) override { return Play("Start", run); }
    bool Continue(int run) override { return Play("Continue", run); }
    void Halt() override { m_script.Calls.emplace_back("Halt"); }
    void SetEndHandler(EndHandler handler) override { m_script.End = std::move(handler); }
    void Post(Task task) override { m_script.Posted.push_back(std::move(task)); }

private:
    bool Play(const char* how, int run)
    {
        m_script.Calls.push_back(std::string(how) + " " + std::to_string(run));
        m_script.LastRun = run;
        return !m_script.PlaysFail;
    }

    Script& m_script;
};

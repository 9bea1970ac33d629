// SPDX-License-Identifier: GPL-3.0-or-later
// The system's MIDI sequencer on Windows, through the MCI sequencer device.
#include "WinmmMciSequencer.h"

#include <utility>

#include <windows.h>
#include <mmsystem.h>

#include "MediaDeviceError.h"

namespace {

constexpr UINT RunTask = WM_APP + 1;
constexpr wchar_t WindowClass[] = L"ZamirokaMidiSequencer";

std::wstring Wide(const std::string& text)
{
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

std::string Utf8(const wchar_t* text)
{
    const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1)
        return {};
    std::string narrow(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow.data(), length, nullptr, nullptr);
    narrow.pop_back(); // the terminating null
    return narrow;
}

// The device's own words for an error, in the system's language.
std::string DeviceText(MCIERROR error)
{
    wchar_t text[MAXERRORLENGTH] = {};
    if (!mciGetErrorStringW(error, text, MAXERRORLENGTH))
        return "MCI エラー " + std::to_string(error);
    return Utf8(text);
}

// Errors that say the system has no usable MIDI output, rather than anything about the song.
bool NoMidiOutput(MCIERROR error)
{
    switch (error) {
    case MCIERR_SEQ_NOMIDIPRESENT:
    case MCIERR_SEQ_PORT_INUSE:
    case MCIERR_SEQ_PORT_MAPNODEVICE:
    case MCIERR_SEQ_PORT_MISCERROR:
    case MCIERR_SEQ_PORT_NONEXISTENT:
    case MCIERR_SEQ_PORTUNSPECIFIED:
    case MCIERR_SEQ_TIMER:
    case MCIERR_DEVICE_NOT_INSTALLED:
    case MCIERR_CANNOT_LOAD_DRIVER:
    case MCIERR_OUT_OF_MEMORY:
        return true;
    default:
        return false;
    }
}

MCIERROR OpenDevice(const std::wstring& element, MCI_OPEN_PARMSW& open)
{
    open = {};
    open.lpstrDeviceType = L"sequencer";
    open.lpstrElementName = element.c_str();
    return mciSendCommandW(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&open));
}

LRESULT CALLBACK SequencerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == MM_MCINOTIFY || message == RunTask) {
        if (auto* sequencer = reinterpret_cast<WinmmMciSequencer*>(GetWindowLongPtrW(window, GWLP_USERDATA)))
            sequencer->OnMessage(message, wParam, lParam);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND CreateMessageWindow()
{
    static const ATOM windowClass = [] {
        WNDCLASSW description{};
        description.lpfnWndProc = SequencerWindowProc;
        description.hInstance = GetModuleHandleW(nullptr);
        description.lpszClassName = WindowClass;
        return RegisterClassW(&description);
    }();
    if (windowClass == 0)
        return nullptr;
    return CreateWindowExW(0, WindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), nullptr);
}

} // namespace

WinmmMciSequencer::WinmmMciSequencer()
{
    HWND window = CreateMessageWindow();
    if (window)
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    m_window = window;
}

WinmmMciSequencer::~WinmmMciSequencer()
{
    Close();
    if (m_window) {
        SetWindowLongPtrW(static_cast<HWND>(m_window), GWLP_USERDATA, 0);
        DestroyWindow(static_cast<HWND>(m_window));
    }
}

bool WinmmMciSequencer::Open(const std::string& path)
{
    Close();
    const std::wstring element = Wide(path);
    MCI_OPEN_PARMSW open{};
    MCIERROR error = OpenDevice(element, open);
    if (error == MCIERR_FILE_NOT_FOUND) {
        // Some sequencers read the name in the system's code page, where a Japanese folder may
        // not fit: the short form of the same path is plain ASCII where the volume keeps one.
        std::wstring shortPath(MAX_PATH, L'\0');
        const DWORD length = GetShortPathNameW(element.c_str(), shortPath.data(), MAX_PATH);
        shortPath.resize(length < MAX_PATH ? length : 0);
        if (!shortPath.empty() && shortPath != element)
            error = OpenDevice(shortPath, open);
    }
    if (error != 0) {
        if (NoMidiOutput(error))
            return false;
        throw MediaDeviceError("ファイル「" + path + "」を MIDI シーケンサで開けません。" + DeviceText(error));
    }
    m_device = open.wDeviceID;
    // The sequencer opens its MIDI output only when it plays, and a play that fails then is
    // never reported; so a system without any MIDI output is told here, and stays silent.
    if (midiOutGetNumDevs() == 0) {
        Close();
        return false;
    }
    // Positions in milliseconds, to tell a play that has reached the end from one that moved on.
    MCI_SET_PARMS format{};
    format.dwTimeFormat = MCI_FORMAT_MILLISECONDS;
    mciSendCommandW(m_device, MCI_SET, MCI_SET_TIME_FORMAT | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&format));
    return true;
}

void WinmmMciSequencer::Close()
{
    if (m_device == 0)
        return;
    MCI_GENERIC_PARMS close{};
    mciSendCommandW(m_device, MCI_CLOSE, MCI_WAIT, reinterpret_cast<DWORD_PTR>(&close));
    m_device = 0;
}

bool WinmmMciSequencer::Start(int run)
{
    if (m_device == 0)
        return false;
    MCI_SEEK_PARMS seek{};
    if (mciSendCommandW(m_device, MCI_SEEK, MCI_SEEK_TO_START | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&seek)) != 0)
        return false;
    return Play(run);
}

bool WinmmMciSequencer::Continue(int run)
{
    return m_device != 0 && Play(run);
}

bool WinmmMciSequencer::Play(int run)
{
    // A play asked to notify supersedes the one before: only the newest play's end is reported.
    m_run = run;
    MCI_PLAY_PARMS play{};
    play.dwCallback = reinterpret_cast<DWORD_PTR>(m_window);
    return mciSendCommandW(m_device, MCI_PLAY, m_window ? MCI_NOTIFY : 0, reinterpret_cast<DWORD_PTR>(&play)) == 0;
}

void WinmmMciSequencer::Halt()
{
    // The sequencer's pause keeps the position, so a later play goes on from there.
    MCI_GENERIC_PARMS pause{};
    if (m_device != 0)
        mciSendCommandW(m_device, MCI_PAUSE, MCI_WAIT, reinterpret_cast<DWORD_PTR>(&pause));
}

bool WinmmMciSequencer::AtEnd() const
{
    MCI_STATUS_PARMS position{};
    position.dwItem = MCI_STATUS_POSITION;
    MCI_STATUS_PARMS length{};
    length.dwItem = MCI_STATUS_LENGTH;
    if (mciSendCommandW(m_device, MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&position)) != 0
        || mciSendCommandW(m_device, MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&length)) != 0)
        return true; // the device finished the play: take its word
    return position.dwReturn >= length.dwReturn;
}

void WinmmMciSequencer::SetEndHandler(EndHandler handler)
{
    m_endHandler = std::move(handler);
}

void WinmmMciSequencer::Post(Task task)
{
    m_tasks.push_back(std::move(task));
    if (!m_window || !PostMessageW(static_cast<HWND>(m_window), RunTask, 0, 0))
        m_tasks.pop_back(); // no message loop to run it: dropped, as at the sequencer's end
}

void WinmmMciSequencer::OnMessage(unsigned message, unsigned long long wParam, long long lParam)
{
    if (message == RunTask) {
        if (m_tasks.empty())
            return;
        Task task = std::move(m_tasks.front());
        m_tasks.pop_front();
        task();
        return;
    }
    // Only a play that ran to its end counts; aborted and superseded plays were halted or
    // replaced by this side. A success from a play the device has since moved away from (a
    // rewind that came before the message) is stale.
    if (wParam != MCI_NOTIFY_SUCCESSFUL || static_cast<unsigned>(lParam) != m_device || m_device == 0)
        return;
    if (m_endHandler && AtEnd())
        m_endHandler(m_run);
}

// SPDX-License-Identifier: GPL-3.0-or-later
// Checks that a file is a Standard MIDI File with something to play.
#include "WinmmSongCheck.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "MediaDeviceError.h"

namespace {

// Reads big-endian numbers and variable-length quantities, failing past the end of its span.
class ByteReader {
public:
    ByteReader(const std::uint8_t* begin, const std::uint8_t* end) : m_at(begin), m_end(end) {}

    bool AtEnd() const { return m_at == m_end; }
    std::size_t Left() const { return static_cast<std::size_t>(m_end - m_at); }
    const std::uint8_t* Here() const { return m_at; }

    bool Byte(std::uint8_t& value)
    {
        if (m_at == m_end)
            return false;
        value = *m_at++;
        return true;
    }
    bool Peek(std::uint8_t& value) const
    {
        if (m_at == m_end)
            return false;
        value = *m_at;
        return true;
    }
    bool Number(int bytes, std::uint32_t& value)
    {
        value = 0;
        for (std::uint8_t byte = 0; bytes-- > 0;) {
            if (!Byte(byte))
                return false;
            value = value << 8 | byte;
        }
        return true;
    }
    // At most four bytes, seven bits each, the high bit set on all but the last.
    bool VariableLength(std::uint32_t& value)
    {
        value = 0;
        for (int count = 0; count < 4; ++count) {
            std::uint8_t byte = 0;
            if (!Byte(byte))
                return false;
            value = value << 7 | (byte & 0x7F);
            if ((byte & 0x80) == 0)
                return true;
        }
        return false;
    }
    bool Skip(std::uint32_t count)
    {
        if (count > Left())
            return false;
        m_at += count;
        return true;
    }

private:
    const std::uint8_t* m_at;
    const std::uint8_t* m_end;
};

// The tick of the track's last event, or -1 when the track is cut short or malformed.
long long TrackTicks(ByteReader track)
{
    long long tick = 0;
    std::uint8_t running = 0; // the status a channel message without its own status byte repeats
    while (!track.AtEnd()) {
        std::uint32_t delta = 0;
        std::uint8_t status = 0;
        if (!track.VariableLength(delta) || !track.Peek(status))
            return -1;
        tick += delta;
        if (status & 0x80)
            track.Byte(status);
        else if (running != 0)
            status = running;
        else
            return -1;

        std::uint32_t length = 0;
        if (status == 0xFF) {
            std::uint8_t type = 0;
            if (!track.Byte(type) || !track.VariableLength(length) || !track.Skip(length))
                return -1;
            running = 0;
            if (type == 0x2F)
                return tick; // end of track: whatever follows is not played
        } else if (status == 0xF0 || status == 0xF7) {
            if (!track.VariableLength(length) || !track.Skip(length))
                return -1;
            running = 0;
        } else if (status >= 0xF0) {
            return -1; // real-time and common messages have no place in a file
        } else {
            running = status;
            const std::uint8_t kind = status & 0xF0;
            if (!track.Skip(kind == 0xC0 || kind == 0xD0 ? 1 : 2))
                return -1;
        }
    }
    return -1; // every track ends with its end-of-track event
}

} // namespace

int WinmmSongCheck::CountTicks(const std::vector<std::uint8_t>& bytes)
{
    ByteReader file(bytes.data(), bytes.data() + bytes.size());
    std::uint32_t id = 0;
    std::uint32_t length = 0;
    std::uint32_t tracks = 0;
    if (!file.Number(4, id) || id != 0x4D546864 || !file.Number(4, length) || length < 6
        || !file.Skip(2) || !file.Number(2, tracks) || !file.Skip(length - 4))
        return -1;

    long long ticks = -1;
    std::uint32_t found = 0;
    while (found < tracks) {
        if (!file.Number(4, id) || !file.Number(4, length) || length > file.Left())
            return -1;
        if (id == 0x4D54726B) { // "MTrk"; chunks of other kinds are skipped
            const long long track = TrackTicks(ByteReader(file.Here(), file.Here() + length));
            if (track < 0)
                return -1;
            ticks = std::max(ticks, track);
            ++found;
        }
        file.Skip(length);
    }
    return found == 0 || ticks > 0x7FFFFFFF ? -1 : static_cast<int>(ticks);
}

int WinmmSongCheck::CheckSong(const std::string& path)
{
    std::ifstream file(std::filesystem::path(std::u8string(path.begin(), path.end())), std::ios::binary);
    if (!file)
        throw MediaDeviceError("ファイル「" + path + "」が見つかりません。");
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const int ticks = file.bad() ? -1 : CountTicks(bytes);
    if (ticks <= 0)
        throw MediaDeviceError("ファイル「" + path + "」は再生できる MIDI ファイルではありません。");
    return ticks;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The structure of a Standard MIDI File, checked event by event without a synthesizer.
#include "StandardMidiFile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

namespace {

std::uint32_t Big32(const unsigned char* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3];
}

// Reads one track's events; at end holds the track's last tick. False when an event breaks off.
class TrackReader {
public:
    TrackReader(const unsigned char* begin, const unsigned char* end) : m_at(begin), m_end(end) {}

    bool Read()
    {
        std::uint8_t running = 0;
        while (m_at < m_end) {
            const std::optional<std::uint32_t> delta = Number();
            if (!delta || m_at >= m_end)
                return false;
            m_tick += *delta;
            if (m_tick > 0x7FFFFFFF)
                return false;
            std::uint8_t status = *m_at;
            if (status < 0x80) {
                if (running == 0)
                    return false; // data without a status to run on
                status = running;
            } else {
                ++m_at;
            }
            if (status < 0xF0) {
                running = status;
                const int dataBytes = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
                if (m_end - m_at < dataBytes)
                    return false;
                for (int i = 0; i < dataBytes; ++i)
                    if (*m_at++ >= 0x80)
                        return false;
                ++m_channelEvents;
            } else if (status == 0xF0 || status == 0xF7) {
                running = 0;
                if (!Skip())
                    return false;
            } else if (status == 0xFF) {
                running = 0;
                if (m_at >= m_end)
                    return false;
                const std::uint8_t type = *m_at++;
                if (!Skip())
                    return false;
                if (type == 0x2F)
                    return true; // end of track: whatever follows is not played
            } else {
                return false; // system messages have no place in a file
            }
        }
        return true; // a track without its end-of-track event still plays to its last event
    }

    std::uint32_t Tick() const { return m_tick; }
    int ChannelEvents() const { return m_channelEvents; }

private:
    // A variable-length number of at most four bytes.
    std::optional<std::uint32_t> Number()
    {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            if (m_at >= m_end)
                return std::nullopt;
            const std::uint8_t byte = *m_at++;
            value = value << 7 | (byte & 0x7F);
            if ((byte & 0x80) == 0)
                return value;
        }
        return std::nullopt;
    }

    // A length and as many bytes.
    bool Skip()
    {
        const std::optional<std::uint32_t> length = Number();
        if (!length || *length > static_cast<std::uint32_t>(m_end - m_at))
            return false;
        m_at += *length;
        return true;
    }

    const unsigned char* m_at;
    const unsigned char* m_end;
    std::uint32_t m_tick = 0;
    int m_channelEvents = 0;
};

} // namespace

int StandardMidiFile::SongTicks(const std::vector<char>& file)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(file.data());
    const std::size_t size = file.size();
    if (size < 14 || std::memcmp(bytes, "MThd", 4) != 0 || Big32(bytes + 4) < 6)
        return 0;
    // Every chunk (the header, each track) must lie wholly inside the file: a size field that
    // claims more than the file holds marks a damaged song. A few stray bytes at the end are let be.
    std::uint32_t songTicks = 0;
    int tracks = 0;
    int channelEvents = 0;
    std::size_t at = 0;
    while (size - at >= 8) {
        const std::uint32_t length = Big32(bytes + at + 4);
        if (length > size - at - 8)
            return 0;
        const unsigned char* body = bytes + at + 8;
        if (std::memcmp(bytes + at, "MTrk", 4) == 0) {
            TrackReader track(body, body + length);
            if (!track.Read())
                return 0;
            ++tracks;
            channelEvents += track.ChannelEvents();
            songTicks = std::max(songTicks, track.Tick());
        }
        at += 8 + length;
    }
    if (tracks == 0 || channelEvents == 0)
        return 0;
    return static_cast<int>(songTicks);
}

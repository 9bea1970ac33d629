// SPDX-License-Identifier: GPL-3.0-or-later
// Writes 16-bit samples, their channels interleaved, as a RIFF WAVE file of plain PCM.
#include "WaveFileWriter.h"

namespace media {

// Builds the file in memory, a 44-byte header and then the samples in the order given, with the
// sizes worked out beforehand from the sample count.
Bytes waveFileOf(const std::vector<std::int16_t>& samples, int sampleRate, int channels)
{
    const auto channelCount = static_cast<std::uint32_t>(channels);
    const auto dataBytes = static_cast<std::uint32_t>(2 * samples.size());
    const auto rate = static_cast<std::uint32_t>(sampleRate);
    Bytes wave;
    appendText(wave, "RIFF");
    // Counts what follows this field: 4 bytes of WAVE, 24 of format chunk, 8 of data header, then
    // the samples.
    appendLittleEndian(wave, 36 + dataBytes, 4);
    appendText(wave, "WAVEfmt ");
    appendLittleEndian(wave, 16, 4);
    appendLittleEndian(wave, 1, 2); // PCM
    appendLittleEndian(wave, channelCount, 2);
    appendLittleEndian(wave, rate, 4);
    // Bytes per second: 44100 Hz in stereo gives 176400.
    appendLittleEndian(wave, rate * 2 * channelCount, 4);
    appendLittleEndian(wave, 2 * channelCount, 2);
    appendLittleEndian(wave, 16, 2);
    appendText(wave, "data");
    appendLittleEndian(wave, dataBytes, 4);
    // The unsigned cast keeps a negative sample's bits: -2 becomes FE FF.
    for (const std::int16_t sample : samples)
        appendLittleEndian(wave, static_cast<std::uint16_t>(sample), 2);
    return wave;
}

} // namespace media

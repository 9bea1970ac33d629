// SPDX-License-Identifier: GPL-3.0-or-later
// Writes 16-bit samples, their channels interleaved, as a RIFF WAVE file of plain PCM.
#pragma once

#include <cstdint>
#include <vector>

#include "Bytes.h"

namespace media {

Bytes waveFileOf(const std::vector<std::int16_t>& samples, int sampleRate, int channels);

} // namespace media

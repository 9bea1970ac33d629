// SPDX-License-Identifier: GPL-3.0-or-later
// A libFuzzer target for one file reader (ZAMIROKA_FUZZED names its promise check): every input
// must leave the reader's promises kept.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ReaderPromises.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string broken = ZAMIROKA_FUZZED({data, size});
    if (!broken.empty()) {
        std::fprintf(stderr, "Broken promise: %s\n", broken.c_str());
        std::abort(); // libFuzzer keeps the input as a crash
    }
    return 0;
}

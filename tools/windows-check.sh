#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows check: cross-builds the model, the media generator, the sound rules and players
# and their tests for 64-bit Windows with mingw-w64 (preset windows-cross), runs the tests under
# Wine, plays an effect through the system's wave output into a private sound server and checks
# that it is heard, and compares the song and effects the Windows generator writes with the
# Linux build's, byte for byte.
# Usage: tools/windows-check.sh [build]   (run by tools/test.sh; installs what it needs like setup.sh)
#   build: only readies the check (GoogleTest for Windows, the Wine prefix, the cross build), which
#          tools/test.sh does while other tests run
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/.." && pwd)
source "$here/setup.sh"

zamiroka_setup test
cd "$root"

# The tests are console programs and need no display.
unset DISPLAY WAYLAND_DISPLAY

# GoogleTest for Windows, built once from Debian's sources into build/windows-gtest.
gtest=$root/build/windows-gtest
if [[ ! -f "$gtest/lib/cmake/GTest/GTestConfig.cmake" ]]; then
    echo "== Building GoogleTest for Windows from /usr/src/googletest"
    rm -rf "$gtest" "$gtest-build"
    cmake -G Ninja -S /usr/src/googletest -B "$gtest-build" -Wno-dev \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$gtest" -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON >/dev/null
    cmake --build "$gtest-build"
    cmake --install "$gtest-build" >/dev/null
fi

# Wine keeps everything in a private prefix under build/.
source "$here/windows/wine.sh"
zamiroka_wine "$root/build/windows-wine"
trap 'wineserver --kill 2>/dev/null || true' EXIT

echo "== Cross-building for Windows (preset windows-cross) and testing under Wine"
zamiroka_build windows-cross
if [[ "${1:-}" == build ]]; then
    exit 0
fi
# Wine's sound goes to a private server of ours, as the Linux tests' does: the players open
# their outputs the same way on every machine, whatever server the user has or lacks.
"$here/with-test-audio.sh" ctest --preset windows-cross

echo "== Playing an effect under Wine into a private sound server"
"$here/with-test-audio.sh" "$here/windows/hear-effect.sh" build/windows-cross/bin/play_effect.exe build/windows-cross/bin/dat/sound001.wav

echo "== Comparing the media make_media.exe wrote with the Linux build's"
if [[ ! -f build/default/CMakeCache.txt ]]; then
    cmake --preset default >/dev/null
fi
cmake --build --preset default --target zamiroka_media
different=0
for name in music001.mid sound001.wav sound002.wav sound003.wav; do
    if cmp "build/default/bin/dat/$name" "build/windows-cross/bin/dat/$name"; then
        echo "$name: the same bytes on Windows and Linux"
    else
        different=1
    fi
done
exit $different

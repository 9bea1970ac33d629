#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up, builds and runs every test: the whole project, all of it again under the sanitizers,
# the file readers' fuzz targets, then the Debian package.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/setup.sh"

zamiroka_setup test
cd "$here/.."

echo "== Building and testing the game (preset default)"
zamiroka_build default
audio=()
if [[ -x "$here/with-test-audio.sh" ]]; then
    audio=("$here/with-test-audio.sh")
fi
"${audio[@]}" ctest --preset default

echo "== Building and testing the game under AddressSanitizer and UBSan (preset sanitize)"
zamiroka_build sanitize
"${audio[@]}" ctest --preset sanitize

echo "== Fuzzing the song and effect readers, a minute each (preset fuzz): any finding fails"
bash "$here/fuzz.sh" 60

echo "== Building the Debian package and checking it: files, dependencies, lintian, metadata, the game unpacked"
deb=$(bash "$here/package.sh")
bash "$here/check-package.sh" "$deb"

echo "== The Windows check: the model, the media generator and the sound built for Windows, tested under Wine"
bash "$here/windows-check.sh"

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up, builds and runs every test: the whole project, all of it again under the sanitizers,
# the file readers' fuzz targets, the Debian package, and the Windows check.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/setup.sh"

zamiroka_setup test
cd "$here/.."

# The tests below run one at a time and mostly leave the second core idle. The Debian package and
# the Windows build are made meanwhile, each in a session of its own at the lowest priority, so
# that they take only what the tests leave; their reports are shown in their places below. A
# failure before then stops them.
reports=build/test-reports
declare -A background=()
trap 'for job in "${background[@]}"; do kill -- -"$job" 2>/dev/null || true; done' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
# in_background NAME COMMAND...: starts the command, its output into $reports/NAME.log.
in_background() {
    local name=$1
    shift
    setsid "$@" >"$reports/$name.log" 2>&1 &
    background[$name]=$!
}
# report NAME TITLE: waits for the command started as NAME, shows its output, and stops on its failure.
report() {
    local name=$1 title=$2 status=0
    wait "${background[$name]}" || status=$?
    unset "background[$name]"
    cat "$reports/$name.log"
    if ((status != 0)); then
        echo "== $title: FAILED (the whole output is above, and in $reports/$name.log)" >&2
        exit "$status"
    fi
}

echo "== Building and testing the game (preset default)"
zamiroka_build default

rm -rf "$reports"
mkdir -p "$reports"
# The package is built at the lowest priority; the game is then started from it at the usual one.
in_background package bash -c 'deb=$(nice -n 19 bash "$1/package.sh") && bash "$1/check-package.sh" "$deb"' package "$here"
in_background windows_build nice -n 19 bash "$here/windows-check.sh" build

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
report package "The Debian package"

echo "== The Windows check: the model, the media generator and the sound built for Windows, tested under Wine"
report windows_build "The Windows build"
bash "$here/windows-check.sh"

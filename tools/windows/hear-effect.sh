#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Plays an effect with the Windows build's play_effect.exe under Wine and records what the test
# sound server mixes meanwhile: the effect must be heard. Run inside
# tools/with-test-audio.sh; WINEPREFIX names the Wine prefix to play in.
# Usage: tools/windows/hear-effect.sh PLAY_EFFECT_EXE EFFECT_WAV
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/wine.sh"
exe=$1
effect=$2
if [[ "${ZAMIROKA_TEST_PULSE:-}" != 1 ]]; then
    echo "Effect under Wine: not checked, there is no private sound server (see with-test-audio.sh above)"
    exit 0
fi
# Wine's stream reaches a null sink's monitor only now and then (the recording stays silent
# while it plays), so the effect is recorded where the server writes what it mixes: a pipe sink
# made the default output for this check alone.
folder=$(mktemp -d "${TMPDIR:-/tmp}/zamiroka-effect.XXXXXX")
recording=$folder/recording.raw
recorder=
cleanup() {
    [[ -n "$recorder" ]] && kill "$recorder" 2>/dev/null
    rm -rf "$folder"
}
trap cleanup EXIT

pactl load-module module-pipe-sink file="$folder/mix" sink_name=zamiroka_effect_check \
    format=s16le rate=44100 channels=1 use_system_clock_for_timing=yes >/dev/null
pactl set-default-sink zamiroka_effect_check
cat "$folder/mix" >"$recording" &
recorder=$!
sleep 0.3
played=0
wine "$exe" "$effect" || played=$?
sleep 0.5
kill "$recorder"
wait "$recorder" 2>/dev/null || true
recorder=

# The peak, and the level (RMS in dBFS) from the first to the last sample above 1 % of full scale.
read -r peak level < <(od -An -v -t d2 "$recording" | awk '
    { for (i = 1; i <= NF; ++i) { v = $i < 0 ? -$i : $i; s[n++] = v; if (v > peak) peak = v } }
    END {
        first = -1; last = -1
        for (i = 0; i < n; ++i) if (s[i] > 327) { if (first < 0) first = i; last = i }
        if (first < 0) { print peak + 0, "-inf"; exit }
        for (i = first; i <= last; ++i) sum += s[i] * s[i]
        printf "%d %.1f\n", peak, 10 * log(sum / (last - first + 1) / 32768 / 32768) / log(10)
    }')
echo "Effect under Wine: $(basename "$effect") recorded at peak $peak of 32767, $level dBFS RMS while it sounds"
if ((played != 0)); then
    echo "FAILED: play_effect.exe ended with status $played" >&2
    exit 1
fi
if ((peak < 1000)) || [[ "$level" == "-inf" ]]; then
    echo "FAILED: the effect was not heard" >&2
    exit 1
fi

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The song and effect readers' fuzz targets (preset fuzz, libFuzzer under AddressSanitizer and
# UBSan): runs each for a while and fails on any finding; folds what the runs found into the
# kept corpus; or reports the readers' lines and branches that the kept inputs reach.
# Usage: tools/fuzz.sh [SECONDS [TARGET...]]   each target (midi_song, wave_sound; default both)
#                                              for SECONDS (default 60) from the kept inputs
#        tools/fuzz.sh merge [TARGET...]       what the runs found that reaches further, into the kept corpus
#        tools/fuzz.sh coverage                the readers' lines and branches the kept inputs reach
# ZAMIROKA_FUZZ_OPTIONS adds libFuzzer options to a run (e.g. -runs=10000000 -use_value_profile=1).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/setup.sh"

targets=(midi_song wave_sound)
# The longest input each target makes up: the game's own song fits, and a wave's every header
# field and chunk with room for samples.
declare -A max_len=([midi_song]=32768 [wave_sound]=8192)
declare -A sources=([midi_song]="sound/MidiSong.cpp sound/SongTimeline.cpp" [wave_sound]="sound/WaveSound.cpp")
# A reader that takes ten seconds over one input (a millisecond is usual) is caught looping.
common=(-timeout=10 -rss_limit_mb=2048)

# The folders of kept inputs: the corpus first, then the seeds (hand-made, never minimised away).
kept_folders() {
    local folder
    for folder in "tests/fuzz/$1/corpus" "tests/fuzz/$1/seeds"; do
        if [[ -d "$folder" ]]; then
            echo "$folder"
        fi
    done
}

files_and_bytes() {
    local count bytes
    count=$(find "$@" -type f 2>/dev/null | wc -l)
    bytes=$(find "$@" -type f -printf '%s\n' 2>/dev/null | awk '{ total += $1 } END { print total + 0 }')
    echo "$count files, $bytes bytes"
}

# New inputs go to build/fuzz/runs/<target>, findings to build/fuzz/findings/<target>: a run never
# writes into the source tree.
run() {
    local target=$1 seconds=$2 work="build/fuzz/runs/$1" findings="build/fuzz/findings/$1"
    local log="build/fuzz/runs/$1.log" folders
    mkdir -p "$work" "$findings"
    mapfile -t folders < <(kept_folders "$target")
    local extra=()
    read -r -a extra <<<"${ZAMIROKA_FUZZ_OPTIONS:-}"
    local started=$SECONDS
    if "build/fuzz/bin/${target}_fuzzer" "${common[@]}" -max_len="${max_len[$target]}" -dict="tests/fuzz/$target.dict" \
        -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$findings/" "${extra[@]}" \
        "$work" "${folders[@]}" >"$log" 2>&1; then
        local inputs
        inputs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
        echo "$target: ${inputs:-?} inputs in $((SECONDS - started)) s, no finding; new inputs in $work ($(files_and_bytes "$work"))"
        return 0
    fi
    echo "$target: FOUND A FAULT (the input is in $findings; the whole log in $log):" >&2
    grep -v -E '^#[0-9]+ +(NEW|REDUCE|pulse|INITED)' "$log" | tail -n 60 >&2
    return 1
}

# Folds what the runs found into the kept corpus: only an input that takes a branch that neither
# the seeds nor the kept inputs take is added (how often a branch is taken is left to the runs to
# find again, which keeps the corpus small), and the kept inputs stay as they are.
merge() {
    local target=$1 corpus="tests/fuzz/$1/corpus" seeds="tests/fuzz/$1/seeds" work="build/fuzz/runs/$1" fresh="build/fuzz/merge/$1"
    rm -rf "$fresh"
    mkdir -p "$fresh" "$work" "$corpus"
    echo "$target: before: corpus $(files_and_bytes "$corpus"), runs $(files_and_bytes "$work")"
    cp "$seeds"/* "$fresh/"
    find "$corpus" -type f -exec cp -t "$fresh" {} +
    "build/fuzz/bin/${target}_fuzzer" "${common[@]}" -max_len="${max_len[$target]}" -merge=1 -use_counters=0 "$fresh" "$work" \
        >"build/fuzz/merge/$target.log" 2>&1
    local seed
    for seed in "$seeds"/*; do
        rm -f "$fresh/$(basename "$seed")"
    done
    find "$fresh" -type f -exec mv -t "$corpus" {} +
    echo "$target: after: corpus $(files_and_bytes "$corpus") beside $(files_and_bytes "$seeds") of seeds"
}

coverage() {
    zamiroka_build fuzz-coverage
    local profiles=build/fuzz-coverage/profiles target folders
    rm -rf "$profiles"
    mkdir -p "$profiles"
    for target in "${targets[@]}"; do
        mapfile -t folders < <(kept_folders "$target")
        LLVM_PROFILE_FILE="$profiles/$target.profraw" "build/fuzz-coverage/bin/${target}_fuzzer" -runs=0 \
            -max_len="${max_len[$target]}" "${folders[@]}" >"$profiles/$target.log" 2>&1
        llvm-profdata-14 merge -sparse -o "$profiles/$target.profdata" "$profiles/$target.profraw"
        echo "== $target: $(files_and_bytes "${folders[@]}") kept"
        # The build names its sources through its own folder (build/fuzz-coverage/../../sound/...).
        local source paths=()
        for source in ${sources[$target]}; do
            paths+=("$PWD/$source")
        done
        llvm-cov-14 report "build/fuzz-coverage/bin/${target}_fuzzer" -instr-profile="$profiles/$target.profdata" \
            -path-equivalence="$PWD/build/fuzz-coverage/../..,$PWD" -show-region-summary=false "${paths[@]}"
    done
    echo "Line by line: llvm-cov-14 show build/fuzz-coverage/bin/<target>_fuzzer -instr-profile=$profiles/<target>.profdata" \
        "-path-equivalence=$PWD/build/fuzz-coverage/../..,$PWD $PWD/sound/<source>"
}

zamiroka_setup fuzz
cd "$here/.."
mode=${1:-60}
shift || true
chosen=("$@")
if ((${#chosen[@]} == 0)); then
    chosen=("${targets[@]}")
fi
for target in "${chosen[@]}"; do
    if [[ -z "${max_len[$target]:-}" ]]; then
        echo "fuzz.sh: unknown target '$target' (${targets[*]})" >&2
        exit 2
    fi
done
case "$mode" in
    merge)
        zamiroka_build fuzz
        for target in "${chosen[@]}"; do
            merge "$target"
        done
        ;;
    coverage)
        coverage
        ;;
    *[!0-9]*)
        echo "fuzz.sh: SECONDS, merge or coverage, not '$mode'" >&2
        exit 2
        ;;
    *)
        zamiroka_build fuzz
        failed=0
        if (($(nproc) >= ${#chosen[@]})); then
            # A run keeps one core busy: with a core for each, the targets run side by side for
            # the same time, and their reports follow one another.
            mkdir -p build/fuzz/runs
            pids=()
            for target in "${chosen[@]}"; do
                run "$target" "$mode" >"build/fuzz/runs/$target.report" 2>&1 &
                pids+=("$!")
            done
            for index in "${!chosen[@]}"; do
                if wait "${pids[$index]}"; then
                    cat "build/fuzz/runs/${chosen[$index]}.report"
                else
                    cat "build/fuzz/runs/${chosen[$index]}.report" >&2
                    failed=1
                fi
            done
        else
            for target in "${chosen[@]}"; do
                run "$target" "$mode" || failed=1
            done
        fi
        exit "$failed"
        ;;
esac

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# How long the game takes from exec to its first frame on a Wayland compositor, natively and
# through Xwayland, against a bare Qt main window: each run starts a private headless weston
# (with its Xwayland already up for the X runs) and reads from weston's protocol log when the
# program's window first hands it a buffer. Runs alternate between the game and the bare window.
# X without a compositor is measured by window_map_bench (exec to the first map, under Xvfb).
#
# Usage: bench/compositor-first-frame.sh [RUNS] (10 by default), after building the preset default;
# needs weston, xwayland, qt6-wayland and x11-utils. Run it beside tools/with-test-audio.sh for the
# game's sound as a player has it; without a sound server the game starts silent.
set -u
runs=${1:-10}
bin=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build/default/bin
for tool in weston Xwayland xdpyinfo; do
    command -v $tool >/dev/null || { echo "$tool is not installed (Debian: weston xwayland x11-utils)" >&2; exit 1; }
done

# Milliseconds since midnight of a time of day written hh:mm:ss.mmm.
milliseconds() {
    local h m s
    IFS=: read -r h m s <<<"$1"
    echo $(((10#$h * 3600 + 10#$m * 60) * 1000 + 10#${s%.*} * 1000 + 10#${s#*.}))
}

# One run: MODE (wayland or xwayland) and PROGRAM; prints the milliseconds to the first frame.
first_frame() {
    local mode=$1 program=$2 runtime compositor display= extra=() mark start took=
    runtime=$(mktemp -d "${TMPDIR:-/tmp}/zamiroka-frame.XXXXXX")
    chmod 700 "$runtime"
    [[ $mode == xwayland ]] && extra=(--xwayland)
    env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$runtime" XDG_CONFIG_HOME="$runtime" \
        weston --backend=headless-backend.so --socket=frame --width=1280 --height=800 --idle-time=0 \
        --log="$runtime/weston.log" --logger-scopes=log,proto "${extra[@]}" 2>"$runtime/stderr.txt" &
    compositor=$!
    for _ in $(seq 100); do
        [[ -S $runtime/frame ]] && break
        sleep 0.05
    done
    local session=(WAYLAND_DISPLAY=frame) unset_vars=(-u DISPLAY)
    if [[ $mode == xwayland ]]; then
        for _ in $(seq 100); do
            display=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$runtime/weston.log")
            [[ -n $display ]] && break
            sleep 0.05
        done
        DISPLAY=$display xdpyinfo >/dev/null 2>&1 # Xwayland starts on the first X client
        session=(DISPLAY=$display)
        unset_vars=(-u WAYLAND_DISPLAY)
    fi
    sleep 1.5 # the shell's panel and background are drawn
    mark=$(wc -l <"$runtime/weston.log")
    start=$(milliseconds "$(date +%H:%M:%S.%3N)")
    env -u QT_QPA_PLATFORM "${unset_vars[@]}" "${session[@]}" XDG_RUNTIME_DIR="$runtime" "$program" >/dev/null 2>&1 &
    local client=$!
    for _ in $(seq 200); do
        # The first buffer after the start on a surface that did not exist before it (the log is
        # written in blocks: a line of the shell's from before the start may come after the mark).
        local stamp
        stamp=$(awk -v mark="$mark" '
            NR <= mark && /rq wl_surface@[0-9]+\./ { match($0, /client 0x[0-9a-f]+ rq wl_surface@[0-9]+/); old[substr($0, RSTART, RLENGTH)] = 1 }
            NR > mark && /rq wl_surface@[0-9]+\.attach\(wl_buffer@/ {
                match($0, /client 0x[0-9a-f]+ rq wl_surface@[0-9]+/)
                if (!(substr($0, RSTART, RLENGTH) in old)) print substr($0, 13, 12)
            }' "$runtime/weston.log" | while read -r time; do
                (($(milliseconds "$time") >= start)) && { echo "$time"; break; }
            done)
        if [[ -n $stamp ]]; then
            took=$(($(milliseconds "$stamp") - start))
            break
        fi
        sleep 0.05
    done
    kill "$client" 2>/dev/null
    wait "$client" 2>/dev/null
    kill "$compositor" 2>/dev/null
    wait "$compositor" 2>/dev/null
    rm -rf "$runtime"
    echo "${took:--1}"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

for mode in wayland xwayland; do
    game=() bare=()
    first_frame $mode "$bin/zamiroka" >/dev/null # warms the disk cache
    first_frame $mode "$bin/bare_window" >/dev/null
    for run in $(seq "$runs"); do
        if ((run % 2)); then
            game+=("$(first_frame $mode "$bin/zamiroka")")
            bare+=("$(first_frame $mode "$bin/bare_window")")
        else
            bare+=("$(first_frame $mode "$bin/bare_window")")
            game+=("$(first_frame $mode "$bin/zamiroka")")
        fi
    done
    printf '%-9s exec to first frame, median of %d: game %s ms, bare Qt window %s ms (game: %s; bare: %s)\n' \
        "$mode" "$runs" "$(printf '%s\n' "${game[@]}" | median)" "$(printf '%s\n' "${bare[@]}" | median)" \
        "${game[*]}" "${bare[*]}"
done

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Plays the game's windows under a private headless weston compositor, natively on Wayland or
# through weston's Xwayland, with the desktop probe inside the game: it starts, shows its window,
# opens and closes the help and the chart, and quits through 終了 with status 0. On Xwayland every
# window must open wholly on the screen, frame included (weston's X window manager does not say
# how large its frames are). The compositor, its runtime folder and its X display are the test's
# own and go with it.
# Usage: under-weston.sh wayland|xwayland GAME PROBE_PLUGINS
set -u
mode=$1 game=$2 probe=$3

skip() { echo "skipped: $*"; exit 77; }
command -v weston >/dev/null || skip "weston is not installed (Debian: weston)"
if [[ $mode == xwayland ]]; then
    command -v Xwayland >/dev/null || skip "Xwayland is not installed (Debian: xwayland)"
fi

runtime=$(mktemp -d "${TMPDIR:-/tmp}/zamiroka-weston.XXXXXX") || exit 1
chmod 700 "$runtime"
compositor=
finish() {
    if [[ -n $compositor ]]; then
        kill "$compositor" 2>/dev/null
        wait "$compositor" 2>/dev/null
    fi
    rm -rf "$runtime"
}
trap finish EXIT

socket=zamiroka-test
extra=()
[[ $mode == xwayland ]] && extra=(--xwayland)
# Its configuration folder is the runtime folder: nobody's weston.ini is read.
env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$runtime" XDG_CONFIG_HOME="$runtime" \
    weston --backend=headless-backend.so --socket=$socket --width=1280 --height=800 --idle-time=0 \
    --log="$runtime/weston.log" "${extra[@]}" &
compositor=$!
display=
for _ in $(seq 100); do
    if [[ -S $runtime/$socket ]]; then
        [[ $mode == wayland ]] && break
        display=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$runtime/weston.log")
        [[ -n $display ]] && break
    fi
    sleep 0.1
done
if [[ ! -S $runtime/$socket || ($mode == xwayland && -z $display) ]]; then
    echo "weston did not start:"; cat "$runtime/weston.log"; exit 1
fi

session=(WAYLAND_DISPLAY=$socket XDG_SESSION_TYPE=wayland)
unset_vars=(-u DISPLAY)
if [[ $mode == xwayland ]]; then
    session=(DISPLAY=$display)
    unset_vars=(-u WAYLAND_DISPLAY -u XDG_SESSION_TYPE)
fi
# The game chooses its window system itself (no QT_QPA_PLATFORM), and plays silent: its sound
# server is one that is not there. Under the sanitizers the leaks they are told to pass over are
# not listed on standard error, which must stay empty.
env -u QT_QPA_PLATFORM "${unset_vars[@]}" "${session[@]}" XDG_RUNTIME_DIR="$runtime" \
    LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0" \
    QT_PLUGIN_PATH="$probe" QT_QPA_GENERIC_PLUGINS=zamirokadesktopprobe PULSE_SERVER="unix:$runtime/no-sound-server" \
    timeout 60 "$game" >"$runtime/out.txt" 2>"$runtime/err.txt"
status=$?
cat "$runtime/out.txt"
# Without Qt's Wayland plugin the game says so and which package brings it.
if [[ $mode == wayland && $status -eq 1 ]] && grep -q 'install qt6-wayland' "$runtime/err.txt"; then
    skip "Qt's Wayland plugin is not installed (Debian: qt6-wayland)"
fi

failures=()
[[ $status -eq 0 ]] || failures+=("the game ended with status $status")
platform=wayland
[[ $mode == xwayland ]] && platform=xcb
for line in "platform $platform" "window MainForm" "window HelpWindow" "window HistoryChartWindow" "quit"; do
    grep -q "^zamiroka-desktop: $line" "$runtime/out.txt" || failures+=("no line '$line'")
done
if grep -q -e '^zamiroka-desktop: timeout' -e '^zamiroka-desktop: box' -e 'NOT wholly on' "$runtime/out.txt"; then
    failures+=("a timeout, a box or a window not wholly on the screen")
fi
# On Xwayland each window wholly on the screen as weston frames it: its frame window on the X
# server, less the 32-pixel shadow weston draws around every frame, within the 1280 × 800 screen.
if [[ $mode == xwayland ]]; then
    while read -r name frame; do
        if [[ ! $frame =~ ^([0-9]+)x([0-9]+)\+(-?[0-9]+)\+(-?[0-9]+)$ ]]; then
            failures+=("no frame on the X server for $name"); continue
        fi
        w=${BASH_REMATCH[1]} h=${BASH_REMATCH[2]} x=${BASH_REMATCH[3]} y=${BASH_REMATCH[4]}
        if ((x + 32 < 0 || y + 32 < 0 || x + w - 32 > 1280 || y + h - 32 > 800)); then
            failures+=("$name is framed at $frame, not wholly on the screen")
        fi
    done < <(sed -n 's/^zamiroka-desktop: window \([A-Za-z]*\) .* x-frame \([^ ]*\).*/\1 \2/p' "$runtime/out.txt")
fi
# Qt says nothing on the way: no warning of a window system that does not fit the game.
if grep -v -e '^$' "$runtime/err.txt" | grep -q .; then
    failures+=("the game wrote to standard error")
fi
if ((${#failures[@]})); then
    printf 'FAILED: %s\n' "${failures[@]}"
    echo "--- standard error:"; cat "$runtime/err.txt"
    echo "--- weston:"; tail -n 30 "$runtime/weston.log"
    exit 1
fi

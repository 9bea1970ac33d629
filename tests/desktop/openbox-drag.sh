#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Drags the lower right corner of the game's window far up and left under a real window manager
# (openbox on a private Xvfb screen): the window stops at its least size, frame included (500 ×
# 274 with the hint pane), and the size hints it gives the window manager say so. The X server,
# the window manager and their folders are the test's own and go with it.
# Usage: openbox-drag.sh GAME [SCREENSHOT.png]
set -u
game=$1 screenshot=${2:-}

skip() { echo "skipped: $*"; exit 77; }
for tool in Xvfb openbox xdotool xprop xwininfo; do
    command -v $tool >/dev/null || skip "$tool is not installed (Debian: xvfb openbox xdotool x11-utils)"
done

home=$(mktemp -d "${TMPDIR:-/tmp}/zamiroka-openbox.XXXXXX") || exit 1
chmod 700 "$home"
pids=()
finish() {
    local pid
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    rm -rf "$home"
}
trap finish EXIT

mkfifo "$home/display" # Xvfb writes the number of the display it found free into it
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$home/display" 2>/dev/null &
pids=($!)
read -r -t 10 number <"$home/display" || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=:$number
# The window manager keeps its configuration and cache in the test's folder.
HOME=$home XDG_CONFIG_HOME=$home XDG_CACHE_HOME=$home XDG_RUNTIME_DIR=$home openbox --sm-disable 2>"$home/openbox.log" &
pids+=($!)
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done

env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$home" PULSE_SERVER="unix:$home/no-sound-server" \
    "$game" >"$home/game.txt" 2>&1 &
pids+=($!)
window=
for _ in $(seq 200); do
    window=$(xdotool search --onlyvisible --classname zamiroka 2>/dev/null | head -n 1)
    [[ -n $window ]] && xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null | grep -q = && break
    window=
    sleep 0.1
done
[[ -n $window ]] || { echo "the game's window never appeared:"; cat "$home/game.txt"; exit 1; }
sleep 0.5

# The outer rectangle: the window's inside and openbox's frame around it.
outer() {
    local x y w h extents
    eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
    extents=$(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g') # left right top bottom
    read -r left right top bottom <<<"$extents"
    echo "$((X - left)) $((Y - top)) $((WIDTH + left + right)) $((HEIGHT + top + bottom))"
}
read -r x y w h <<<"$(outer)"
echo "opened: ${w}x${h} at $x,$y (frame included)"

# The window manager's own resize drag (Alt and the right button, in openbox's default bindings)
# from inside the window's lower right quarter, which moves its lower right corner: 700 left and
# 600 up, in steps.
cx=$((x + w * 3 / 4)) cy=$((y + h * 3 / 4))
xdotool mousemove --sync $cx $cy
sleep 0.2
xdotool keydown alt mousedown 3
for step in $(seq 1 10); do
    sleep 0.05
    xdotool mousemove $((cx - 70 * step)) $((cy - 60 * step))
done
sleep 0.2
xdotool mouseup 3 keyup alt
sleep 1
read -r x y w h <<<"$(outer)"
echo "after the drag: ${w}x${h} at $x,$y (frame included)"
[[ -n $screenshot ]] && command -v import >/dev/null && import -window root "$screenshot"

least=$(xprop -id "$window" WM_NORMAL_HINTS | sed -n 's/.*minimum size: \([0-9]*\) by \([0-9]*\).*/\1 \2/p')
read -r left right top bottom <<<"$(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')"
read -r minw minh <<<"$least"
echo "least size told to the window manager: ${minw}x${minh} inside, $((minw + left + right))x$((minh + top + bottom)) with the frame"

failures=()
((w == 500 && h == 274)) || failures+=("the drag ended at ${w}x${h}, not 500x274")
((minw + left + right == 500 && minh + top + bottom == 274)) || failures+=("the size hints say ${minw}x${minh} inside")
if ((${#failures[@]})); then
    printf 'FAILED: %s\n' "${failures[@]}"
    cat "$home/game.txt"
    exit 1
fi

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The game on a private Xvfb screen, without a window manager or under a real one (openbox):
# the keys land where the player expects, F1 and Ctrl+R open the help and the chart or bring them
# forward with the keys when they are open, Ctrl+W closes either and gives the keys back to the
# window that had them (the chart, when the help was opened from it). Under openbox its window's lower right corner is then dragged far up and left: the
# window stops at its least size, frame included (500 × 274 with the hint pane), and the size hints
# it gives the window manager say so. The X server, the window manager and their folders are the
# test's own and go with it.
# Usage: under-x.sh bare|openbox GAME [SCREENSHOT.png]
set -u
mode=$1 game=$2 screenshot=${3:-}

skip() { echo "skipped: $*"; exit 77; }
tools=(Xvfb xdotool xprop)
[[ $mode == openbox ]] && tools+=(openbox)
for tool in "${tools[@]}"; do
    command -v $tool >/dev/null || skip "$tool is not installed (Debian: xvfb openbox xdotool x11-utils)"
done

home=$(mktemp -d "${TMPDIR:-/tmp}/zamiroka-x.XXXXXX") || exit 1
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
if [[ $mode == openbox ]]; then
    # The window manager keeps its configuration and cache in the test's folder.
    HOME=$home XDG_CONFIG_HOME=$home XDG_CACHE_HOME=$home XDG_RUNTIME_DIR=$home openbox --sm-disable 2>"$home/openbox.log" &
    pids+=($!)
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.1
    done
fi

env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$home" PULSE_SERVER="unix:$home/no-sound-server" \
    "$game" >"$home/game.txt" 2>&1 &
pids+=($!)
window=
for _ in $(seq 200); do
    window=$(xdotool search --onlyvisible --classname zamiroka 2>/dev/null | head -n 1)
    [[ -n $window && ($mode == bare || -n $(xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null | grep =)) ]] && break
    window=
    sleep 0.1
done
[[ -n $window ]] || { echo "the game's window never appeared:"; cat "$home/game.txt"; exit 1; }
sleep 0.5

failures=()
# The title of the window that has the keys after each key: the game's own, the help's, the chart's.
keys() {
    local key=$1 expected=$2 seen=
    xdotool key "$key"
    for _ in $(seq 30); do
        seen=$(xdotool getwindowfocus getwindowname 2>/dev/null)
        [[ $seen == "$expected" ]] && break
        sleep 0.1
    done
    echo "$key: the keys are in $seen"
    [[ $seen == "$expected" ]] || failures+=("after $key the keys are in '$seen', not '$expected'")
}
keys F1 "ザミロカ ヘルプ"
keys ctrl+w "ザミロカ"
keys ctrl+r "推移グラフ"
keys F1 "ザミロカ ヘルプ"
keys ctrl+r "推移グラフ" # open already: brought forward with the keys
keys F1 "ザミロカ ヘルプ"
keys ctrl+w "推移グラフ"
keys ctrl+w "ザミロカ"
if [[ $mode == bare ]]; then
    ((${#failures[@]} == 0)) && exit 0
    printf 'FAILED: %s\n' "${failures[@]}"
    cat "$home/game.txt"
    exit 1
fi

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

# The chart opens over the game's window; a click on the game's title bar brings the game above it.
keys ctrl+r "推移グラフ"
xdotool mousemove --sync $((x + w / 2)) $((y + 5)) click 1
sleep 0.5
top=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*, //; s/.*# //')
if (($(printf '%d' "$top") != window)); then
    failures+=("after a click on the game's title bar the window on top is $(xdotool getwindowname "$top"), not the game's")
fi
keys ctrl+r "推移グラフ"
keys ctrl+w "ザミロカ"

# The window manager's own resize drag (Alt and the right button, in openbox's default bindings)
# from inside the window's lower right quarter, which moves its lower right corner: 700 left and
# 600 up, in steps.
cx=$((x + w * 3 / 4)) cy=$((y + h * 3 / 4))
xdotool mousemove --sync $cx $cy
sleep 0.2
xdotool keydown alt mousedown 3
for step in $(seq 1 10); do
    sleep 0.05
    xdotool mousemove $((cx > 70 * step ? cx - 70 * step : 0)) $((cy > 60 * step ? cy - 60 * step : 0))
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

((w == 500 && h == 274)) || failures+=("the drag ended at ${w}x${h}, not 500x274")
((minw + left + right == 500 && minh + top + bottom == 274)) || failures+=("the size hints say ${minw}x${minh} inside")
if ((${#failures[@]})); then
    printf 'FAILED: %s\n' "${failures[@]}"
    cat "$home/game.txt"
    exit 1
fi

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the unpacked Windows game under Wine on a virtual display and checks it as a player would
# see it: the window opens under its title, the table shows the five companies, and buying a
# company changes the table and plays its effect through the system's wave output.
# Run by windows-release.sh inside with-test-audio.sh, whose private sound server the game plays
# into; WINEPREFIX names the Wine prefix to use.
# Usage: tools/windows/try-under-wine.sh ZAMIROKA_EXE SCREENSHOT_PNG
set -euo pipefail
exe=$1
shot=$2
: "${WINEPREFIX:?WINEPREFIX must name the Wine prefix to play in}"
source "$(dirname "${BASH_SOURCE[0]}")/wine.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/zamiroka-wine.XXXXXX")
xvfb=
game=
recorder=
cleanup() {
    [[ -n "$recorder" ]] && kill "$recorder" 2>/dev/null
    [[ -n "$game" ]] && kill "$game" 2>/dev/null
    wineserver --kill 2>/dev/null
    [[ -n "$xvfb" ]] && kill "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
failed=0
fail() {
    echo "FAILED: $*" >&2
    failed=1
}

# ---- A display of our own ----------------------------------------------------------------------
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 2>"$work/xvfb.log" &
xvfb=$!
exec 3>&-
for _ in $(seq 100); do
    [[ -s "$work/display" ]] && break
    sleep 0.1
done
[[ -s "$work/display" ]] || { echo "Xvfb did not start: $(cat "$work/xvfb.log")" >&2; exit 1; }
export DISPLAY=:$(head -n 1 "$work/display")

zamiroka_wine "$WINEPREFIX"

# ---- The window --------------------------------------------------------------------------------
(cd "$(dirname "$exe")" && exec setarch -R wine "$(basename "$exe")") >"$work/game.log" 2>&1 &
game=$!
window=$(timeout 90 xdotool search --sync --onlyvisible --name '^ザミロカ$' 2>/dev/null | head -n 1) || true
if [[ -z "$window" ]]; then
    echo "The game's window did not open within 90 seconds. Its output:" >&2
    cat "$work/game.log" >&2
    exit 1
fi
title=$(xdotool getwindowname "$window")
echo "Window list: a window titled \"$title\" ($(xwininfo -id "$window" | sed -n 's/^ *Width: /width /p;s/^ *Height: /height /p' | tr '\n' ' '))"
[[ "$title" == "ザミロカ" ]] || fail "the window's title is \"$title\""

# Stop the clock (Esc), so the table holds still for the screenshot and the purchase.
sleep 3
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
xdotool key Escape
sleep 1
import -display "$DISPLAY" -window "$window" "$shot"
echo "Screenshot: $shot"

# The table read through the screenshot: its corner below the menu bar, enlarged and in black and
# white for the OCR, as one block of text. The OCR misreads a name beside a check box now and
# then, so most of the five companies will do.
convert "$shot" -crop 400x120+0+18 +repage -resize 500% -colorspace Gray -threshold 60% "$work/large.png"
tesseract "$work/large.png" "$work/text" -l jpn --psm 6 >/dev/null 2>&1 || true
text=$(tr -d ' \n' <"$work/text.txt" 2>/dev/null)
# The names alone, beside their check boxes: the small unsmoothed strokes of 社 read best
# enlarged pixel by pixel, then blurred back into lines.
convert "$shot" -crop 60x90+18+35 +repage -filter point -resize 600% -colorspace Gray -blur 0x3 -threshold 60% "$work/names.png"
tesseract "$work/names.png" "$work/names" -l jpn --psm 6 >/dev/null 2>&1 || true
names=$(tr -d ' \n' <"$work/names.txt" 2>/dev/null)
companies=0
for company in A B C D E; do
    [[ "$names" == *"${company}社"* ]] && companies=$((companies + 1))
done
echo "Table: the screenshot shows the heading 評価(額): $([[ "$text" == *評価* ]] && echo yes || echo no)," \
     "and $companies of the five companies A社 to E社"
[[ "$text" == *評価* ]] && ((companies >= 3)) || fail "the table does not show the companies (read: ${text:0:300} / ${names})"

# ---- An effect ---------------------------------------------------------------------------------
# Check the first company (A社, 10,000,000 yen) and buy it from the 命令 menu; the song is silent
# under Wine (no MIDI output), so what the sink plays is the effect.
peak() {
    od -An -v -t d2 "$1" | awk '{ for (i = 1; i <= NF; ++i) { v = $i < 0 ? -$i : $i; if (v > m) m = v } } END { print m + 0 }'
}
if [[ -n "${ZAMIROKA_TEST_PULSE_MONITOR:-}" ]]; then
    parec --raw --format=s16le --channels=1 --rate=44100 --latency-msec=20 -d "$ZAMIROKA_TEST_PULSE_MONITOR" >"$work/quiet.raw" &
    recorder=$!
    sleep 1.5
    kill "$recorder"
    wait "$recorder" 2>/dev/null || true
    parec --raw --format=s16le --channels=1 --rate=44100 --latency-msec=20 -d "$ZAMIROKA_TEST_PULSE_MONITOR" >"$work/effect.raw" &
    recorder=$!
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool mousemove --window "$window" "${ZAMIROKA_FIRST_CHECK_X:-14}" "${ZAMIROKA_FIRST_CHECK_Y:-47}" click 1
    sleep 0.5
    xdotool key alt+c
    sleep 0.5
    xdotool key p
    sleep 3
    kill "$recorder"
    wait "$recorder" 2>/dev/null || true
    recorder=
    import -display "$DISPLAY" -window "$window" "$work/after.png"
    cp "$work/after.png" "${shot%.png}-after-purchase.png"
    cmp -s "$shot" "$work/after.png" && fail "the purchase changed nothing on the screen"
    quiet=$(peak "$work/quiet.raw")
    loud=$(peak "$work/effect.raw")
    echo "Sound: peak $quiet before the purchase, $loud after it (of 32767)"
    if ((loud > 1000 && loud > 4 * quiet)); then
        echo "Sound: the effect was heard"
    else
        fail "the effect was not heard"
    fi
else
    echo "Sound: no private sound server, the effect is not checked"
fi

exit $failed

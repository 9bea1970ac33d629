#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Plays a short game with the Orca screen reader, from the keyboard alone, and prints what Orca
# said: every utterance it sent to Speech Dispatcher, whose only voice here writes the text to a
# file, under the name of the step that caused it.
# Usage: tools/orca-transcript.sh [GAME] > transcript.txt
#   GAME defaults to build/default/bin/zamiroka. ZAMIROKA_ORCA_DEBUG=FILE keeps Orca's debug log.
# Everything runs in a private folder: its own D-Bus session, accessibility bus, virtual screen
# (Xvfb) with a window manager (openbox), Speech Dispatcher and Orca, in Japanese (a locale built
# there). Nothing of the desktop or of the user's settings is reached or changed.
# Needs Debian's orca, speech-dispatcher, at-spi2-core, dbus, dbus-x11, xvfb, openbox, xdotool,
# locales (tools/setup.sh orca installs them).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
game=$(realpath "${1:-$here/../build/default/bin/zamiroka}")
[[ -x "$game" ]] || { echo "orca-transcript: no game at $game (build it first)" >&2; exit 2; }
for program in orca speech-dispatcher dbus-run-session Xvfb openbox xdotool localedef; do
    command -v "$program" >/dev/null || { echo "orca-transcript: $program is missing (bash tools/setup.sh orca)" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/zamiroka-orca.XXXXXX")
chmod 700 "$work"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work"/{home,config,data,cache,run,locale,speechd/modules}
chmod 700 "$work/run"

# Orca speaks Japanese in a Japanese locale, built here from Debian's locale sources.
localedef -i ja_JP -f UTF-8 "$work/locale/ja_JP.UTF-8" 2>/dev/null || true

# Speech Dispatcher's one voice writes each utterance, as the synthesizer would get it (symbols
# already replaced by their names), on a line of its own.
speech="$work/speech.txt"
: >"$speech"
cat >"$work/speechd/speechd.conf" <<EOF
CommunicationMethod "unix_socket"
SocketPath "$work/run/speechd.sock"
LogLevel 2
LogDir "$work/speechd"
DefaultModule "file"
DefaultLanguage "ja"
DefaultRate 0
AudioOutputMethod "alsa"
AudioALSADevice "null"
SymbolsPreproc "char"
SymbolsPreprocFile "gender-neutral.dic"
SymbolsPreprocFile "font-variants.dic"
SymbolsPreprocFile "symbols.dic"
SymbolsPreprocFile "emojis.dic"
SymbolsPreprocFile "orca.dic"
SymbolsPreprocFile "orca-chars.dic"
AddModule "file" "sd_generic" "file.conf"
EOF
cat >"$work/speechd/modules/file.conf" <<EOF
GenericExecuteSynth "printf '%s\\\\n' \\'\$DATA\\' >> $speech"
GenericLanguage "ja" "ja" "utf-8"
AddVoice "ja" "MALE1" "ja"
EOF

# One session: a virtual screen with a window manager, Speech Dispatcher, Orca and the game, in
# the order $1 names: "orca-first" plays the short game, "game-first" starts Orca after the game.
run_session() {
    set -u
    local order=$1
    pids=() # global: the exit trap still reads it
    # shellcheck disable=SC2317
    finish() { kill -KILL "${pids[@]}" 2>/dev/null; }
    trap finish EXIT

    exec 3>"$work/display"
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 2>"$work/xvfb.log" &
    pids+=($!)
    for _ in $(seq 50); do [[ -s "$work/display" ]] && break; sleep 0.1; done
    export DISPLAY=:$(head -n1 "$work/display")
    openbox >/dev/null 2>&1 &
    pids+=($!)
    speech-dispatcher -s -t 0 -C "$work/speechd" >/dev/null 2>&1 &
    pids+=($!)
    sleep 1

    start_orca() {
        local debug=()
        [[ -n "${ZAMIROKA_ORCA_DEBUG:-}" ]] && debug=(--debug-file "$ZAMIROKA_ORCA_DEBUG.$order")
        orca -u "$work/orca" "${debug[@]}" >/dev/null 2>&1 &
        pids+=($!)
        sleep 6
    }
    start_game() {
        "$game" >/dev/null 2>&1 &
        pids+=($!)
        sleep 6
    }
    # Presses one key, or a chord such as alt+p: the modifiers go down first and are held a
    # moment, as a player's fingers do (the game sees each key only once the screen reader has
    # let it through, so a chord typed in one instant arrives out of order).
    press() {
        local chord=$1 key=${1##*+}
        if [[ "$chord" == *+* ]]; then
            local modifiers=${chord%+*}
            xdotool keydown ${modifiers//+/ }
            sleep 0.3
            xdotool key "$key"
            sleep 0.2
            xdotool keyup ${modifiers//+/ }
        else
            xdotool key "$key"
        fi
        sleep 0.5
    }
    # A step: its name in the transcript, then its keys, then time for Orca to speak.
    step() {
        local name=$1 wait=$2
        shift 2
        printf '\n## %s\n' "$name" >>"$speech"
        local key
        for key in "$@"; do press "$key"; done
        sleep "$wait"
    }

    if [[ "$order" == orca-first ]]; then
        printf '## Orca starts, then the game\n' >>"$speech"
        start_orca
        start_game
        # Game 50 the same on every run: A社's condition falls below 5 in its first months, so
        # financing it does something.
        step "ゲーム → ゲーム番号 (Alt+G, N): the dialog; 50, Enter" 3 alt+g n 5 0 Return
        step "The confirmation: はい (Alt+Y); game 50 starts; two months pass at 遅い" 6 alt+y
        step "The table: Down, Down, Up" 2 Down Down Up
        step "Esc stops the clock; Up to A社; Space checks it" 2 Escape Up space
        step "Space again unchecks it, Space checks it once more" 2 space space
        step "買収 (Alt+P): A社 is bought" 3 alt+p
        step "Down to E社 (4 rows), Space, 買収: refused, funds too short" 3 Down Down Down Down space alt+p
        step "Space unchecks E社; Up to A社; 資金投入 (Alt+F)" 3 space Up Up Up Up alt+f
        step "売却 (Alt+L): A社 is sold" 3 alt+l
        # Orca takes its own keys before the game sees them: they go in one stroke, as a double press.
        printf '\n## The status bar (Orca+KP_Enter twice)\n' >>"$speech"
        xdotool key --delay 150 Insert+KP_Enter Insert+KP_Enter
        sleep 3
        step "Tab round: the buttons and the hint arrows" 2 Tab Tab Tab Tab Tab Tab
        step "Space on 次のヒント: the next hint" 2 space
        step "Tab back to the table" 2 Tab
        step "F1: the help" 3 F1
        step "Down, Down in the contents: a chapter, then a topic under it" 3 Down Down
        step "Tab into the help's text" 3 Tab
        step "Down, Down: line by line" 3 Down Down
        step "Ctrl+Down: the next paragraph" 3 ctrl+Down
        step "Alt+Down, Alt+Down: the next headings" 3 alt+Down alt+Down
        step "Ctrl+W closes the help" 2 ctrl+w
        step "推移グラフ (Ctrl+R), Tab through the chart" 3 ctrl+r Tab Tab
        step "Ctrl+W closes the chart" 2 ctrl+w
        step "ゲーム → 最初から (Alt+G, I): the confirmation" 3 alt+g i
        step "Esc answers いいえ" 2 Escape
    else
        printf '\n## A new session: the game starts with no screen reader; Orca starts 6 seconds later\n' >>"$speech"
        start_game
        start_orca
        step "Down, Down in the table" 3 Down Down
        step "Space" 2 space
    fi
}

# The session's programs, and those D-Bus starts for it (the accessibility bus and its registry),
# keep their settings and sockets in the private folder; GSettings only in memory.
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache
export XDG_RUNTIME_DIR=$work/run LOCPATH=$work/locale LANG=ja_JP.UTF-8 LANGUAGE=ja
export GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1 SPEECHD_ADDRESS=unix_socket:$work/run/speechd.sock
unset QT_ACCESSIBILITY QT_LINUX_ACCESSIBILITY_ALWAYS_ON AT_SPI_BUS_ADDRESS WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
# A D-Bus session of its own, which the accessibility bus launcher joins when Orca asks for it.
export -f run_session
export work speech game
for order in orca-first game-first; do
    dbus-run-session -- bash -c "run_session $order" >/dev/null 2>&1 || true
done
cat "$speech"

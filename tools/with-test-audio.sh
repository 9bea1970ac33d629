#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command against a private PulseAudio server whose only output is a null sink, so that
# tests can play sound and record it without touching anyone's speakers or sound server.
# Usage: tools/with-test-audio.sh COMMAND [ARGS...]
# The command gets PULSE_SERVER (our server only), ZAMIROKA_TEST_PULSE=1,
# ZAMIROKA_TEST_PULSE_MONITOR (the source that records what the sink plays) and
# ZAMIROKA_TEST_PULSE_PID_FILE (the server's process id, for the test that stops the server). When no server
# can be started the script says why and runs the command without them: the audio tests then
# skip. Exits with the command's exit code; the server is always stopped afterwards.
set -u

if [[ $# -eq 0 ]]; then
    echo "usage: $0 COMMAND [ARGS...]" >&2
    exit 2
fi

sink=zamiroka_test
runtime=
server_env=() # what our server and its clients see; the caller's own environment is left alone

stop_server() {
    [[ -n "$runtime" ]] || return 0
    if [[ -f "$runtime/pulse/pid" ]]; then
        local pid
        pid=$(cat "$runtime/pulse/pid")
        kill "$pid" 2>/dev/null
        for _ in $(seq 50); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -KILL "$pid" 2>/dev/null
    fi
    rm -rf "$runtime"
    runtime=
}
trap stop_server EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

server_log() {
    tail -n 3 "$runtime/server.log" 2>/dev/null | tr '\n' ' '
}

# Starts the server, or leaves the reason it could not in $failure.
start_server() {
    failure=
    if ! command -v pulseaudio >/dev/null || ! command -v pactl >/dev/null; then
        failure="pulseaudio or pactl is not installed (Debian: pulseaudio pulseaudio-utils)"
        return
    fi
    if ! runtime=$(mktemp -d "${TMPDIR:-/tmp}/zamiroka-audio.XXXXXX"); then
        failure="no temporary folder"
        return
    fi
    chmod 700 "$runtime"
    # Everything the server and its clients keep lives in the temporary folder: a user's own
    # server is never reached (nor autospawned), and nothing is written to the home folder.
    server_env=(
        "XDG_RUNTIME_DIR=$runtime"
        "PULSE_RUNTIME_PATH=$runtime/pulse"
        "PULSE_STATE_PATH=$runtime/state"
        "PULSE_COOKIE=$runtime/cookie"
        "PULSE_SERVER=unix:$runtime/pulse/native"
    )
    # --system=no: as root (containers, CI) the server only warns and runs for this user too.
    # Its own home is the folder as well, where it keeps its cookie and configuration. It gets
    # no session bus and no display, so it never claims the user's PulseAudio name on D-Bus
    # (which a running desktop server holds, and which would stop ours).
    if ! env -u DISPLAY -u WAYLAND_DISPLAY -u PULSE_SINK -u PULSE_SOURCE "${server_env[@]}" \
            HOME="$runtime" XDG_CONFIG_HOME="$runtime/config" \
            DBUS_SESSION_BUS_ADDRESS="unix:path=$runtime/no-bus" \
            pulseaudio --system=no -n --daemonize=yes --use-pid-file=yes \
            --exit-idle-time=-1 --disallow-exit --realtime=no --high-priority=no \
            --log-target="file:$runtime/server.log" \
            --load="module-null-sink sink_name=$sink" \
            --load="module-native-protocol-unix auth-anonymous=1" 2>>"$runtime/server.log"; then
        failure="pulseaudio did not start: $(server_log)"
        return
    fi
    for _ in $(seq 50); do
        env "${server_env[@]}" pactl list short sinks 2>/dev/null | grep -q "$sink" && return
        sleep 0.1
    done
    failure="pulseaudio started but its null sink never appeared: $(server_log)"
}

start_server
if [[ -z "$failure" ]]; then
    env -u PULSE_SINK -u PULSE_SOURCE "${server_env[@]}" \
        ZAMIROKA_TEST_PULSE=1 ZAMIROKA_TEST_PULSE_MONITOR="$sink.monitor" \
        ZAMIROKA_TEST_PULSE_PID_FILE="$runtime/pulse/pid" "$@"
    status=$?
else
    echo "with-test-audio: no private sound server, audio tests will skip: $failure" >&2
    stop_server
    "$@"
    status=$?
fi
stop_server
exit $status

# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows scripts' one Wine set-up. Sourced; then `zamiroka_wine PREFIX` readies the private
# Wine prefix PREFIX for every Windows program the script starts after it.
# shellcheck shell=bash

# Wine maps its shared user data at a fixed address, which now and then something the kernel
# placed at random already holds: the program then never starts ("failed to map the shared user
# data", about one start in a thousand here). Without address randomisation every start finds
# the same layout; the programs Wine starts inherit it. The build's toolchain file does the same.
wine() { setarch -R wine "$@"; }
wineboot() { setarch -R wineboot "$@"; }

zamiroka_wine() {
    # Mono and Gecko are not wanted, so Wine does not offer to install them; nor is its chatter.
    export WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    mkdir -p "$WINEPREFIX"
    # One Wine server for the whole run: every program started under Wine reuses it instead of
    # starting its own (it ends a minute after the last one, or with `wineserver --kill`); one
    # still running from a run before is as good.
    wineserver --persistent=60 2>/dev/null || true
    if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
        echo "== Making the private Wine prefix $WINEPREFIX"
        wineboot --init >/dev/null 2>&1
    fi
    # A crash must fail: with its debugger Wine ends a crashed program with exit code 0, without
    # one with the failure's code.
    wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /t REG_SZ /d '' /f >/dev/null 2>&1
}

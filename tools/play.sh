#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up, builds and starts the game.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/setup.sh"

zamiroka_setup game
zamiroka_build default
game="$(cd "$here/.." && pwd)/build/default/bin/zamiroka"
if [[ ! -x "$game" ]]; then
    echo "ザミロカ: the build did not produce $game." >&2
    exit 1
fi
if [[ "$(uname -s)" == Linux && -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    echo "ザミロカ: built, but there is no desktop to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
    echo "Start it from a desktop session: $game" >&2
    exit 1
fi
exec "$game" "$@"

#!/usr/bin/env bash
# Sets up, builds and starts the game.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/setup.sh"

zamiroka_setup game
zamiroka_build default
game="$here/../build/default/bin/zamiroka"
if [[ ! -x "$game" ]]; then
    echo "ザミロカ: the game model is built, but the window is not there yet." >&2
    exit 1
fi
exec "$game" "$@"

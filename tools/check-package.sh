#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the Debian package that tools/package.sh built: its file list and dependencies, lintian,
# the AppStream metadata, the desktop entry and the manual pages, and the game itself started
# from the unpacked package, from a copy moved to another prefix, from a copied folder with its
# data beside it, and alone without its data.
# Usage: tools/check-package.sh PACKAGE.deb
# The game is played by the startup probe (tests/package), a Qt plugin of the default build that
# prints every window the game opens; nothing is installed on the system.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/.." && pwd)
deb=$(realpath "$1")
probe="$root/build/default/tests/package/plugins"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/zamiroka-package.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

failed=0
fail() {
    echo "check-package: FAILED: $*" >&2
    failed=1
}
pass() {
    echo "check-package: ok: $*"
}

# ---- Files: the program alone in /usr/games, its data in /usr/share/zamiroka ----
expected_files=(
    usr/games/zamiroka
    usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/zamiroka/zamiroka-sound.so
    usr/share/applications/org.example.zamiroka.desktop
    usr/share/doc/zamiroka/changelog.gz
    usr/share/doc/zamiroka/copyright
    usr/share/icons/hicolor/16x16/apps/zamiroka.png
    usr/share/icons/hicolor/32x32/apps/zamiroka.png
    usr/share/icons/hicolor/48x48/apps/zamiroka.png
    usr/share/icons/hicolor/64x64/apps/zamiroka.png
    usr/share/icons/hicolor/128x128/apps/zamiroka.png
    usr/share/icons/hicolor/256x256/apps/zamiroka.png
    usr/share/icons/hicolor/scalable/apps/zamiroka.svg
    usr/share/lintian/overrides/zamiroka
    usr/share/man/ja/man6/zamiroka.6.gz
    usr/share/man/man6/zamiroka.6.gz
    usr/share/metainfo/org.example.zamiroka.metainfo.xml
    usr/share/zamiroka/dat/music001.mid
    usr/share/zamiroka/dat/sound001.wav
    usr/share/zamiroka/dat/sound002.wav
    usr/share/zamiroka/dat/sound003.wav
    usr/share/zamiroka/zamiroka.html
)
if diff -u <(printf '%s\n' "${expected_files[@]}" | sort) \
        <(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./||' | sort) >"$scratch/files.diff"; then
    pass "the package holds exactly the game's ${#expected_files[@]} files"
else
    fail "the package's files differ from the install layout (- expected, + found):"
    cat "$scratch/files.diff" >&2
fi

# ---- Dependencies: computed from the program's libraries, plus the sound font, font and translations ----
depends=$(dpkg-deb -f "$deb" Depends)
names=$(tr ',|' '\n\n' <<<"$depends" | sed 's/(.*//; s/[[:space:]]//g' | grep -v '^$')
if grep -E -- '-dev$' <<<"$names"; then
    fail "build-only packages among the dependencies: $depends"
fi
for needed in libqt6widgets6 libfluidsynth3 libpulse0 timgm6mb-soundfont fonts-ipafont-gothic qt6-translations-l10n; do
    grep -qx -- "$needed" <<<"$names" || fail "$needed is not among the dependencies: $depends"
done
pass "dependencies: $depends"

# ---- lintian: no errors and no warnings (its notes are shown) ----
if lintian --fail-on error,warning --info "$deb" >"$scratch/lintian.txt" 2>&1; then
    pass "lintian: no errors or warnings $(grep -v 'running with root privileges' "$scratch/lintian.txt" | tr '\n' ' ')"
else
    fail "lintian:"
    cat "$scratch/lintian.txt" >&2
fi

# ---- Metadata, desktop entry and manual pages as installed ----
unpacked="$scratch/unpacked"
dpkg-deb -x "$deb" "$unpacked"
if appstreamcli validate --no-net --pedantic "$unpacked/usr/share/metainfo/org.example.zamiroka.metainfo.xml" >"$scratch/appstream.txt" 2>&1 &&
        appstreamcli validate-tree --no-net --pedantic "$unpacked" >>"$scratch/appstream.txt" 2>&1 &&
        ! grep -E '^[EWIP]:' "$scratch/appstream.txt" >/dev/null; then
    pass "appstreamcli validate and validate-tree: no issues"
else
    fail "appstreamcli:"
    cat "$scratch/appstream.txt" >&2
fi
if desktop-file-validate "$unpacked/usr/share/applications/org.example.zamiroka.desktop" >"$scratch/desktop.txt" 2>&1 &&
        [[ ! -s "$scratch/desktop.txt" ]]; then
    pass "desktop-file-validate: no issues"
else
    fail "desktop-file-validate:"
    cat "$scratch/desktop.txt" >&2
fi
for page in usr/share/man/man6/zamiroka.6.gz usr/share/man/ja/man6/zamiroka.6.gz; do
    if ! lexgrog "$unpacked/$page" >/dev/null; then
        fail "lexgrog cannot read the NAME section of $page"
    elif ! LC_ALL=C.UTF-8 man --warnings -E UTF-8 -l "$unpacked/$page" 2>&1 >/dev/null | grep . >&2; then
        pass "manual page $page: $(lexgrog "$unpacked/$page" | cut -d'"' -f2)"
    else
        fail "the formatter warns about $page"
    fi
done

# ---- The game from the package, moved, and alone ----
# A clean environment: no display (Qt draws offscreen), no sound server (nothing is heard and
# the player's own server is never reached), a home folder of its own.
printf 'pcm.!default { type null }\nctl.!default { type hw card 0 }\n' >"$scratch/asound.conf"
mkdir -p "$scratch/home" "$scratch/runtime"
chmod 700 "$scratch/runtime"
play() {
    env -i PATH="$PATH" LANG=C.UTF-8 HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/runtime" \
        QT_QPA_PLATFORM=offscreen QT_PLUGIN_PATH="$probe" QT_QPA_GENERIC_PLUGINS=zamirokaprobe \
        PULSE_SERVER="unix:$scratch/no-sound-server" ALSA_CONFIG_PATH="$scratch/asound.conf" \
        SDL_AUDIODRIVER=dummy timeout 60 "$1" 2>"$scratch/stderr.txt" | grep '^zamiroka-probe: ' || true
}

# Played through: bought, financed, sold, help opened, and no message box at all.
check_finds_everything() {
    local program=$1 what=$2 seen
    seen=$(play "$program")
    local missing=()
    for line in "command PurchaseCmd" "command FinancingCmd" "command SellCmd" "window HelpWindow" "done"; do
        grep -qx "zamiroka-probe: $line" <<<"$seen" || missing+=("$line")
    done
    # Silent without a sound server, as here, but never for want of its own sound engine.
    if grep -q '^zamiroka-probe: sound .*読み込めない' <<<"$seen"; then
        missing+=("the sound engine")
    fi
    if grep -q '^zamiroka-probe: box' <<<"$seen" || ((${#missing[@]} > 0)); then
        fail "$what: ${missing[*]:+not seen: ${missing[*]}; }the game showed:"
        printf '%s\n' "$seen" >&2
        cat "$scratch/stderr.txt" >&2
    else
        pass "$what: song, effects and help found, no message box"
    fi
    if [[ -n "$(find "$scratch/home" "$scratch/runtime" -mindepth 1 -print -quit)" ]]; then
        fail "$what: the game wrote into its home or runtime folder:"
        find "$scratch/home" "$scratch/runtime" -mindepth 1 >&2
    fi
}
if [[ ! -f "$probe/generic/libzamiroka_startup_probe.so" ]]; then
    fail "the startup probe is not built (cmake --build --preset default)"
else
    check_finds_everything "$unpacked/usr/games/zamiroka" "the unpacked package"

    moved="$scratch/elsewhere/opt/zamiroka"
    mkdir -p "$(dirname "$moved")"
    mv "$unpacked/usr" "$moved"
    check_finds_everything "$moved/games/zamiroka" "the package moved to another prefix"

    # A copied folder with the sound engine, dat/ and the help beside the program plays as the
    # build folder does.
    copied="$scratch/copied"
    mkdir -p "$copied"
    cp -r "$moved/games/zamiroka" "$moved"/lib/*/zamiroka/zamiroka-sound.so "$moved/share/zamiroka/dat" \
        "$moved/share/zamiroka/zamiroka.html" "$copied/"
    check_finds_everything "$copied/zamiroka" "a copied folder with dat/ and the help beside the program"

    # Alone, the game names both folders it searched and each missing file: this also shows
    # that the probe sees the message boxes the checks above rely on not seeing.
    alone="$scratch/alone/games"
    mkdir -p "$alone"
    cp "$moved/games/zamiroka" "$alone/"
    seen=$(play "$alone/zamiroka")
    missing=()
    for text in "box ゲームのデータ（dat フォルダー）が見つかりません。 | 次のフォルダーを探しました。 | $alone | $scratch/alone/share/zamiroka" \
            "box ファイル「$alone/dat/music001.mid」が見つかりません。" \
            "box ファイル「$alone/dat/sound001.wav」が見つかりません。" \
            "box ファイル「$alone/dat/sound002.wav」が見つかりません。" \
            "box ファイル「$alone/dat/sound003.wav」が見つかりません。" \
            "box ヘルプファイル「$alone/zamiroka.html」を開けません。 | ファイルが見つかりません。" "done"; do
        grep -qxF "zamiroka-probe: $text" <<<"$seen" || missing+=("$text")
    done
    if ((${#missing[@]} > 0)); then
        fail "the game without its data did not name what it searched: not seen: ${missing[*]}; the game showed:"
        printf '%s\n' "$seen" >&2
    else
        pass "the game without its data names both folders searched and every missing file"
    fi
fi

if ((failed)); then
    exit 1
fi
echo "check-package: all checks passed for $(basename "$deb")"

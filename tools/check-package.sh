#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the Debian package that tools/package.sh built: its file list, its debug symbols
# package, its dependencies, the tests of its build, lintian, the AppStream metadata, the desktop
# entry, the manual pages and the project's address, and the game itself started from the
# unpacked package, from a copy moved to another prefix, from a copied folder with its data beside
# it (with and without Qt's translations), and alone without its data.
# Usage: tools/check-package.sh PACKAGE.deb
# The game is played by the startup probe (tests/package), a Qt plugin of the default build that
# prints every window the game opens; nothing is installed on the system.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/.." && pwd)
source "$here/setup.sh"
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
deb=$(realpath "$1")
version=$(dpkg-deb -f "$deb" Version)
arch=$(dpkg-deb -f "$deb" Architecture)
dbgsym="$(dirname "$deb")/zamiroka-dbgsym_${version}_${arch}.deb"
build_log="${deb%.deb}.build"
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
    usr/lib/$multiarch/zamiroka/zamiroka-sound.so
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

# ---- Dependencies: computed from the program's libraries, plus a SoundFont and the font; Qt's
# translations and its Wayland plugin only recommended ----
depends=$(dpkg-deb -f "$deb" Depends)
recommends=$(dpkg-deb -f "$deb" Recommends)
names=$(tr ',|' '\n\n' <<<"$depends" | sed 's/(.*//; s/[[:space:]]//g' | grep -v '^$')
if grep -E -- '-dev$' <<<"$names"; then
    fail "build-only packages among the dependencies: $depends"
fi
for needed in libqt6widgets6 libfluidsynth3 libpulse0 fonts-ipafont-gothic; do
    grep -qx -- "$needed" <<<"$names" || fail "$needed is not among the dependencies: $depends"
done
# Any General MIDI SoundFont the game finds will do, as for FluidSynth itself.
soundfonts=$(tr ',' '\n' <<<"$depends" | grep 'timgm6mb-soundfont' | sed 's/^[[:space:]]*//; s/[[:space:]]*$//')
if [[ "$soundfonts" != "timgm6mb-soundfont | fluid-soundfont-gm | sf3-soundfont-gm" ]]; then
    fail "the SoundFont dependency is '$soundfonts', not timgm6mb-soundfont | fluid-soundfont-gm | sf3-soundfont-gm"
fi
if grep -q -e 'qt6-translations-l10n' -e 'qt6-wayland' <<<"$depends"; then
    fail "Qt's translations or its Wayland plugin are a hard dependency: $depends"
fi
if [[ "$recommends" != "qt6-translations-l10n, qt6-wayland" ]]; then
    fail "Recommends is '$recommends', not qt6-translations-l10n, qt6-wayland"
fi
pass "Depends: $depends"
pass "Recommends: $recommends"

# The package's files as installed, for the checks of the files below.
unpacked="$scratch/unpacked"
dpkg-deb -x "$deb" "$unpacked"

# ---- Debug symbols: the -dbgsym package holds the debug information of every program file ----
if [[ ! -f "$dbgsym" ]]; then
    fail "no debug symbols package beside the package: $dbgsym"
else
    dbgsym_files=$(dpkg-deb --fsys-tarfile "$dbgsym" | tar -t | sed 's|^\./||')
    elves=0
    while IFS= read -r -d '' file; do
        id=$(readelf -n "$file" 2>/dev/null | sed -n 's/^ *Build ID: *//p' || true)
        [[ -n "$id" ]] || continue
        elves=$((elves + 1))
        if grep -qF .debug_info <<<"$(readelf -S "$file")"; then
            fail "${file#"$unpacked/"} still holds its debug information"
        fi
        grep -qx "usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug" <<<"$dbgsym_files" ||
            fail "the debug symbols of ${file#"$unpacked/"} (build id $id) are not in $(basename "$dbgsym")"
    done < <(find "$unpacked" -type f -print0)
    ((elves == 2)) || fail "expected 2 program files with a build id (the program, its sound engine), found $elves"
    pass "$(basename "$dbgsym") ($(du -k "$dbgsym" | cut -f1) KiB) holds the debug symbols of the $elves program files" \
        "(the package: $(du -k "$deb" | cut -f1) KiB)"
fi

# ---- The build ran the tests that need no display or sound server ----
if [[ ! -f "$build_log" ]]; then
    fail "no build log beside the package: $build_log"
else
    sed -n '/dh_auto_test/,$p' "$build_log" >"$scratch/tests.log"
    summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$scratch/tests.log" | tail -1 || true)
    missing=()
    # Tests of each kind: the model, the generated song and effects, the sound rules, the sound
    # fonts, and the comments.
    for name in NewGame AdvanceMonth SongFile MediaGenerator SoundBoardTest SongPlayerTest DatFolder comment_words; do
        grep -qE "Test +#[0-9]+: $name\b" "$scratch/tests.log" || missing+=("$name")
    done
    if [[ ! "$summary" =~ ^100%\ tests\ passed,\ 0\ tests\ failed\ out\ of\ [1-9][0-9]*$ ]] || ((${#missing[@]} > 0)); then
        fail "the build's tests: '${summary:-no test summary in $build_log}'${missing[*]:+; not run: ${missing[*]}}"
    else
        pass "the build ran its tests: $summary"
    fi
    taint=$(zamiroka_build_taint "${deb%.deb}.buildinfo" 2>/dev/null || true)
    if [[ -n "$taint" ]]; then
        echo "check-package: note: built on a system that taints the build: $taint"
    else
        echo "check-package: note: built in a clean environment (no Build-Tainted-By)"
    fi
fi

# ---- lintian: not a single tag, even pedantic or experimental (on the source package too, when
# the build made one) ----
lintian_targets=("$deb")
[[ -f "$dbgsym" ]] && lintian_targets+=("$dbgsym")
dsc="$(dirname "$deb")/zamiroka_${version}.dsc"
[[ -f "$dsc" ]] && lintian_targets+=("$dsc")
lintian -I -E --pedantic "${lintian_targets[@]}" >"$scratch/lintian.txt" 2>&1 || true
grep -v 'running with root privileges' "$scratch/lintian.txt" >"$scratch/lintian-tags.txt" || true
if [[ -s "$scratch/lintian-tags.txt" ]]; then
    fail "lintian -I -E --pedantic:"
    cat "$scratch/lintian-tags.txt" >&2
else
    pass "lintian -I -E --pedantic: no tags on $(basename -a "${lintian_targets[@]}" | tr '\n' ' ')"
fi

# ---- Metadata, desktop entry and manual pages as installed ----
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
# The English page reads cleanly in the POSIX locale too, where the terminal has no Japanese.
english=usr/share/man/man6/zamiroka.6.gz
if env -u LC_ALL -u LC_CTYPE -u LC_MESSAGES LANG= man --warnings -l "$unpacked/$english" 2>&1 >"$scratch/man-c.txt" | grep . >&2; then
    fail "LANG= man -l $english: the formatter warns"
elif grep -qP '[^\x00-\x7f]' "$scratch/man-c.txt"; then
    fail "LANG= man -l $english shows characters outside ASCII: $(grep -P '[^\x00-\x7f]' "$scratch/man-c.txt" | head -3)"
else
    pass "LANG= man -l $english: no warnings, plain ASCII"
fi

# ---- The project's address: the package's Homepage, Maintainer and copyright file name the
# web page and domain that the game, its metadata and its manual pages were built with ----
homepage=$(dpkg-deb -f "$deb" Homepage)
built_url=$(sed -n 's|.*<url type="homepage">\(.*\)</url>.*|\1|p' "$unpacked/usr/share/metainfo/org.example.zamiroka.metainfo.xml")
screenshot=$(sed -n 's|.*<image>\(.*\)</image>.*|\1|p' "$unpacked/usr/share/metainfo/org.example.zamiroka.metainfo.xml")
domain=$(sed -E 's|^https://([^/]+)/.*|\1|' <<<"$built_url")
address_faults=()
[[ "$homepage" == "$built_url" ]] || address_faults+=("Homepage $homepage is not the game's $built_url")
[[ "$(dpkg-deb -f "$deb" Maintainer)" == *"@$domain>" ]] || address_faults+=("Maintainer $(dpkg-deb -f "$deb" Maintainer) is not on $domain")
grep -qx "Source: $built_url" "$unpacked/usr/share/doc/zamiroka/copyright" || address_faults+=("the copyright file's Source is not $built_url")
[[ "$screenshot" == "${built_url}docs/screenshot.png" && -f "$root/docs/screenshot.png" ]] ||
    address_faults+=("the AppStream screenshot $screenshot is not docs/screenshot.png under $built_url")
for page in usr/share/man/man6/zamiroka.6.gz usr/share/man/ja/man6/zamiroka.6.gz; do
    zgrep -qx ".UR $built_url" "$unpacked/$page" || address_faults+=("$page does not name $built_url")
done
grep -qaF "$built_url" "$unpacked/usr/games/zamiroka" && grep -qaF "@$domain" "$unpacked/usr/games/zamiroka" ||
    address_faults+=("the About box's links are not on $built_url")
if ((${#address_faults[@]} > 0)); then
    fail "the project's address differs between debian/ and the build (ZAMIROKA_DOMAIN): $(printf '%s; ' "${address_faults[@]}")"
else
    pass "one address everywhere: $built_url (Homepage, AppStream, screenshot, manual pages), mail on $domain"
fi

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

# Qt's Japanese translations give the standard buttons Japanese text; without them the game
# plays all the same, with Qt's English buttons.
if [[ -f /usr/share/qt6/translations/qtbase_ja.qm ]]; then
    japanese_buttons="buttons はい(&Y) いいえ(&N)"
else
    japanese_buttons=""
    echo "check-package: note: qt6-translations-l10n is not installed here: the Japanese buttons are not checked"
fi

# Played through: bought, financed, sold, help opened, and no message box at all; the standard
# buttons as expected.
check_finds_everything() {
    local program=$1 what=$2 buttons=${3-$japanese_buttons} seen
    seen=$(play "$program")
    local missing=()
    for line in "command PurchaseCmd" "command FinancingCmd" "command SellCmd" "window HelpWindow" ${buttons:+"$buttons"} "done"; do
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

    # The same folder as a system without qt6-translations-l10n sees it: Qt's translations in an
    # empty folder (qt.conf beside the program), its plugins where they are.
    mkdir -p "$scratch/no-translations"
    printf '[Paths]\nTranslations=%s\nPlugins=%s\n' "$scratch/no-translations" \
        "/usr/lib/$multiarch/qt6/plugins" >"$copied/qt.conf"
    check_finds_everything "$copied/zamiroka" "the copied folder without Qt's translations" "buttons &Yes &No"
    rm "$copied/qt.conf"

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

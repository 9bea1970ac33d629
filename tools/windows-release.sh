#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Windows zip of the game on Debian 12: Qt 6.4.2 cross-built with mingw-w64 from
# Debian's own source packages, then the game, packed with everything it needs to run, and
# finally tried under Wine. Run by hand; not part of the tests.
#
# Usage: tools/windows-release.sh
# Everything it downloads and builds stays in a cache folder outside the repository,
# ZAMIROKA_WINDOWS_CACHE (default ~/.cache/zamiroka-windows); a second run reuses the built Qt
# (about 70 minutes on two cores the first time) and only rebuilds the game. The zip lands in
# build/windows-release/ of the repository.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/.." && pwd)
source "$here/setup.sh"

qt_version=6.4.2
cache=${ZAMIROKA_WINDOWS_CACHE:-$HOME/.cache/zamiroka-windows}
jobs=${ZAMIROKA_JOBS:-$(nproc)}
out=$root/build/windows-release
# Qt's build takes over an hour: it yields to anything else on the machine.
slow=(nice -n 19)
mingw=x86_64-w64-mingw32
started=$SECONDS

say() { echo "== $* ($(( (SECONDS - started) / 60 )) min)"; }

mkdir -p "$cache" "$out"
cache=$(cd "$cache" && pwd)
qt=$cache/qt # the Windows Qt, installed

# ---- Packages ----------------------------------------------------------------------------------
say "Installing the Debian packages the Windows build needs"
zamiroka_setup windows-release

# ---- Qt's sources, from Debian, with our patches -----------------------------------------------
# Debian's sources come through a private apt configuration that knows the deb-src lines; the
# system's own sources.list and package lists are left alone.
fetch_sources() {
    local apt=$cache/apt
    mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial"
    cat >"$apt/sources.list" <<EOF
deb-src http://deb.debian.org/debian bookworm main
deb-src http://deb.debian.org/debian bookworm-updates main
deb-src http://deb.debian.org/debian-security bookworm-security main
EOF
    local options=(-o "Dir::Etc::sourcelist=$apt/sources.list" -o "Dir::Etc::sourceparts=/nonexistent"
                   -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache"
                   -o "APT::Sandbox::User=$(id -un)")
    apt-get "${options[@]}" update -q
    (cd "$cache/src" && apt-get "${options[@]}" source -q qt6-base)
}

# The patches are applied once to freshly unpacked sources; changed patches start Qt's build over.
patch_sum=$(cat "$here"/windows/patches/*.patch | sha256sum | cut -d' ' -f1)
if [[ "$(cat "$cache/src/patched" 2>/dev/null)" != "$patch_sum" ]]; then
    say "Fetching Qt $qt_version's Debian sources"
    rm -rf "$cache/src" "$cache/build" "$qt"
    mkdir -p "$cache/src"
    fetch_sources
    for module in qtbase; do
        source_dir=$(echo "$cache"/src/qt6-"${module#qt}"-"$qt_version"*/)
        for patch in "$here"/windows/patches/"$module"-*.patch; do
            [[ -e "$patch" ]] || continue
            echo "applying $(basename "$patch")"
            patch -p1 -s -d "$source_dir" <"$patch"
        done
    done
    echo "$patch_sum" >"$cache/src/patched"
fi

# ---- Qt for Windows ----------------------------------------------------------------------------
# The toolchain file is copied into the cache: the installed Qt refers to it for good.
mkdir -p "$cache/build"
cmp -s "$root/cmake/mingw-w64-x86_64.cmake" "$cache/mingw-w64-x86_64.cmake" ||
    cp "$root/cmake/mingw-w64-x86_64.cmake" "$cache/mingw-w64-x86_64.cmake"

# Builds and installs one Qt module unless it is already installed.
build_module() {
    local module=$1 source_dir build=$cache/build/$1
    shift
    [[ -f "$qt/.installed-$module" ]] && return 0
    source_dir=$(echo "$cache"/src/qt6-"${module#qt}"-"$qt_version"*/)
    say "Building Qt's $module for Windows (log: $build.log)"
    if [[ ! -f "$build/build.ninja" ]]; then
        "$@" -G Ninja -S "$source_dir" -B "$build" -Wno-dev \
            -DCMAKE_BUILD_TYPE=Release -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
            >"$build.log" 2>&1 || { tail -n 40 "$build.log"; return 1; }
    fi
    "${slow[@]}" cmake --build "$build" --parallel "$jobs" >>"$build.log" 2>&1 ||
        { grep -m 20 -B 2 -A 10 'error' "$build.log" || tail -n 40 "$build.log"; return 1; }
    cmake --install "$build" >>"$build.log" 2>&1
    touch "$qt/.installed-$module"
}

# Debian's Qt of the same version provides the host tools (moc, rcc, uic).
# Left out: OpenGL (the game draws with the raster engine), the Direct2D platform plugin (the
# plain Windows one is used), D-Bus, SQL, printing and TLS (nothing in the game uses them).
build_module qtbase cmake -DCMAKE_TOOLCHAIN_FILE="$cache/mingw-w64-x86_64.cmake" \
    -DCMAKE_INSTALL_PREFIX="$qt" -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DFEATURE_opengl=OFF -DFEATURE_direct2d=OFF -DFEATURE_dbus=OFF -DFEATURE_sql=OFF \
    -DFEATURE_printsupport=OFF -DFEATURE_ssl=OFF -DFEATURE_zstd=OFF -DFEATURE_vulkan=OFF

say "Qt for Windows is ready in $qt"

# ---- The game ----------------------------------------------------------------------------------
# The media generator runs under Wine during the build, in a prefix of its own.
source "$here/windows/wine.sh"
zamiroka_wine "$cache/wine-build"
game=$cache/game
say "Building the game for Windows"
# A build made from another copy of the source is started afresh.
if [[ -f "$game/CMakeCache.txt" ]] && ! grep -qxF "CMAKE_HOME_DIRECTORY:INTERNAL=$root" "$game/CMakeCache.txt"; then
    rm -rf "$game"
fi
if [[ ! -f "$game/build.ninja" ]]; then
    "$qt/bin/qt-cmake" -G Ninja -S "$root" -B "$game" -Wno-dev \
        -DCMAKE_BUILD_TYPE=Release -DZAMIROKA_BUILD_TESTS=OFF -DZAMIROKA_BUILD_BENCHMARKS=OFF >/dev/null
fi
cmake --build "$game" --parallel "$jobs"

# ---- The zip -----------------------------------------------------------------------------------
version=$(sed -n 's/^project(Zamiroka VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
name=zamiroka-$version-windows-x64
stage=$cache/stage/zamiroka
say "Packing $name.zip"
rm -rf "$cache/stage"
mkdir -p "$stage/plugins" "$stage/translations" "$stage/licenses"
# The program, its sound engine (loaded once the window is up) and its help.
cp "$game/bin/zamiroka.exe" "$game/bin/zamiroka-sound.dll" "$game/bin/zamiroka.html" "$stage/"
cp -r "$game/bin/dat" "$stage/dat"

# The plugins the game loads: the Windows platform, its native style and the image formats of
# the icon. The sound engine needs none: it plays through the system's winmm.
for plugin in platforms/qwindows styles/qwindowsvistastyle imageformats/qico imageformats/qjpeg \
              imageformats/qgif; do
    mkdir -p "$stage/plugins/$(dirname "$plugin")"
    cp "$qt/plugins/$plugin.dll" "$stage/plugins/$plugin.dll"
done

# Every DLL the program and the plugins import from Qt or the mingw-w64 runtime, found by
# following the import tables; the system's own DLLs are left to Windows.
runtime_dirs=("$qt/bin" "$(dirname "$("$mingw-g++-posix" -print-file-name=libstdc++-6.dll)")" "/usr/$mingw/lib")
copy_imports() {
    local file=$1 dll dir
    for dll in $("$mingw-objdump" -p "$file" | sed -n 's/^\s*DLL Name: //p'); do
        [[ -e "$stage/$dll" ]] && continue
        for dir in "${runtime_dirs[@]}"; do
            if [[ -f "$dir/$dll" ]]; then
                cp "$dir/$dll" "$stage/$dll"
                copy_imports "$stage/$dll"
                break
            fi
        done
    done
}
while read -r file; do
    copy_imports "$file"
done < <(find "$stage" -name '*.exe' -o -name '*.dll')

# Debian's mingw-w64 runtime comes with its debugging symbols, which a player has no use for.
find "$stage" \( -name '*.exe' -o -name '*.dll' \) -exec "$mingw-strip" --strip-unneeded {} +

# Qt finds its plugins and translations beside the program through qt.conf.
printf '[Paths]\r\nPrefix = .\r\nPlugins = plugins\r\nTranslations = translations\r\n' >"$stage/qt.conf"
cp /usr/share/qt6/translations/qtbase_ja.qm "$stage/translations/"
cp "$root/LICENSE" "$stage/licenses/zamiroka-GPL-3.0-or-later.txt"
cp "$(echo "$cache"/src/qt6-base-"$qt_version"*/)LICENSES/LGPL-3.0-only.txt" "$stage/licenses/qt-LGPL-3.0-only.txt"
cp "$(echo "$cache"/src/qt6-base-"$qt_version"*/)LICENSES/GPL-3.0-only.txt" "$stage/licenses/qt-GPL-3.0-only.txt"
# Notepad reads the read-me as UTF-8 with its byte-order mark and Windows line ends.
{ printf '\xEF\xBB\xBF'; sed 's/$/\r/' "$here/windows/readme.txt"; } >"$stage/readme.txt"

zip=$out/$name.zip
rm -f "$zip"
(cd "$cache/stage" && zip -q -r -9 -X "$zip" zamiroka)
echo "$zip: $(du -h "$zip" | cut -f1), $(unzip -Z1 "$zip" | grep -vc '/$') files"

# ---- Trying it under Wine ----------------------------------------------------------------------
say "Trying the unpacked game under Wine"
try=$cache/try
rm -rf "$try"
mkdir -p "$try"
unzip -q "$zip" -d "$try"
WINEPREFIX=$cache/wine-play "$here/with-test-audio.sh" \
    bash "$here/windows/try-under-wine.sh" "$try/zamiroka/zamiroka.exe" "$out/zamiroka-under-wine.png"
say "Done: $zip"

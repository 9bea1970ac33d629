#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages the game needs to build, run and test, when any is missing.
# Usage: tools/setup.sh [game|test|fuzz|package|package-clean|windows-release|orca]   (sourced by play.sh and test.sh, or run alone)
set -euo pipefail

zamiroka_installed() {
    [[ "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null)" == "install ok installed" ]]
}

zamiroka_packages() {
    # Qt's Wayland plugin lets the game open natively on a Wayland desktop.
    local build=(g++ cmake ninja-build pkg-config git
                 qt6-base-dev qt6-base-private-dev qt6-translations-l10n qt6-wayland
                 libfluidsynth-dev libpulse-dev libxcb1-dev timgm6mb-soundfont fonts-ipafont-gothic
                 libgtest-dev libbenchmark-dev libebur128-dev)
    # The tests run a private PulseAudio server. A desktop on PipeWire keeps its own server:
    # Debian's pipewire-audio conflicts with pulseaudio, so it is not installed there and the
    # audio tests skip.
    # The money tests build real locales from Debian's locale sources (localedef).
    # The accessibility bus test runs the game on a virtual screen, with its own D-Bus session and
    # accessibility bus, read by the screen readers' library (AT-SPI). The desktop tests
    # (tests/desktop) run the game under a headless weston, natively and through its Xwayland, and
    # drag its window under openbox on a private Xvfb screen.
    local test=(pulseaudio-utils locales xvfb dbus libglib2.0-bin at-spi2-core python3-pyatspi
                weston xwayland openbox xdotool x11-utils)
    if ! zamiroka_installed pipewire-audio && ! zamiroka_installed pipewire-pulse; then
        test+=(pulseaudio)
    fi
    # The readers' fuzz targets (tools/fuzz.sh): clang with its libFuzzer and sanitizer runtimes,
    # and LLVM's coverage tools for the corpus's coverage report.
    local fuzz=(clang-14 libclang-rt-14-dev llvm-14)
    # Building the Debian package (debian/control's Build-Depends) and checking it.
    local package=(debhelper dpkg-dev pkgconf
                   lintian appstream desktop-file-utils man-db)
    # The clean build of the package (tools/package.sh --clean): a Debian 12 chroot with pbuilder.
    local clean=(pbuilder debootstrap debian-archive-keyring)
    # The Windows check (tools/windows-check.sh): the mingw-w64 cross compiler, Wine to run what it
    # builds, and GoogleTest's sources to build for Windows.
    local windows=(g++-mingw-w64-x86-64-posix wine64 wine googletest)
    # The Windows zip (tools/windows-release.sh): Qt's Debian sources and host tools, the packer,
    # and a virtual display, a sound server and Japanese OCR to try the game on.
    local release=(dpkg-dev qt6-base-dev-tools zip unzip
                   xvfb xdotool x11-utils imagemagick tesseract-ocr tesseract-ocr-jpn pulseaudio-utils)
    # Playing a short game with the Orca screen reader (tools/orca-transcript.sh): Orca, Speech
    # Dispatcher, the accessibility bus, a virtual screen with a window manager, and the keys.
    local orca=(orca speech-dispatcher at-spi2-core dbus dbus-x11 xvfb openbox xdotool locales)
    case "${1:-game}" in
        game) printf '%s\n' "${build[@]}" ;;
        test) printf '%s\n' "${build[@]}" "${test[@]}" "${fuzz[@]}" "${windows[@]}" "${package[@]}" ;;
        fuzz) printf '%s\n' "${build[@]}" "${fuzz[@]}" ;;
        package) printf '%s\n' "${build[@]}" "${package[@]}" ;;
        package-clean) printf '%s\n' "${build[@]}" "${package[@]}" "${clean[@]}" ;;
        windows-release) printf '%s\n' "${build[@]}" "${test[@]}" "${windows[@]}" "${release[@]}" ;;
        orca) printf '%s\n' "${build[@]}" "${orca[@]}" ;;
        *) echo "setup.sh: unknown package set '$1' (game, test, fuzz, package, package-clean, windows-release or orca)" >&2; return 2 ;;
    esac
}

zamiroka_setup() {
    local set=${1:-game}
    if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
        echo "ザミロカ: this script installs packages on Debian or Ubuntu only." >&2
        echo "Elsewhere install Qt 6 (Widgets), FluidSynth, libebur128, GoogleTest and Google Benchmark," >&2
        echo "then build by hand with the CMake presets (see README.md)." >&2
        return 1
    fi
    local missing=() package
    while read -r package; do
        if ! zamiroka_installed "$package"; then
            missing+=("$package")
        fi
    done < <(zamiroka_packages "$set")
    if ((${#missing[@]} == 0)); then
        return 0
    fi
    echo "ザミロカ: installing missing Debian packages: ${missing[*]}"
    local sudo=()
    if ((EUID != 0)); then
        if ! command -v sudo >/dev/null 2>&1; then
            echo "ザミロカ: not root and no sudo; please install them yourself: apt-get install ${missing[*]}" >&2
            return 1
        fi
        sudo=(sudo)
        echo "ザミロカ: this needs administrator rights (sudo)."
    fi
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 update -q
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-remove "${missing[@]}"
}

# What a .buildinfo says taints its build, on one line; nothing for a clean build.
zamiroka_build_taint() {
    sed -n '/^Build-Tainted-By:/,/^[^ ]/{/^Build-Tainted-By:/d; /^ /p}' "$1" | xargs
}

# Configures a preset once, then builds it; later runs only rebuild what changed.
zamiroka_build() {
    local preset=$1 root
    root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
    cd "$root"
    if [[ ! -f "build/$preset/CMakeCache.txt" ]]; then
        cmake --preset "$preset"
    fi
    cmake --build --preset "$preset"
}

if [[ "${BASH_SOURCE[0]}" == "$0" ]]; then
    zamiroka_setup "${1:-game}"
fi

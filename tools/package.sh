#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the game's Debian package, build/package/zamiroka_<version>_<arch>.deb, with debhelper
# from a copy of the source tree (the worktree stays clean). The build's messages go to standard
# error; the package's path is the one line on standard output.
# Usage: tools/package.sh
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/setup.sh"

zamiroka_setup package >&2
root=$(cd "$here/.." && pwd)
out="$root/build/package"
version=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)
arch=$(dpkg-architecture -q DEB_HOST_ARCH)
source_copy="$out/zamiroka-$version"
deb="$out/zamiroka_${version}_${arch}.deb"

# dpkg-buildpackage writes the package beside the source folder: a fresh copy in build/package
# keeps earlier builds and the developer's own build folders out of it.
rm -rf "$source_copy" "$deb"
mkdir -p "$source_copy"
tar -C "$root" --exclude=./build --exclude=./.git -cf - . | tar -C "$source_copy" -xf -
(cd "$source_copy" && nice -n 10 dpkg-buildpackage --build=binary --no-sign) >&2
rm -rf "$source_copy"

echo "ザミロカ: built $deb ($(du -k "$deb" | cut -f1) KiB); install it with: sudo apt install $deb" >&2
echo "$deb"

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the game's Debian package, zamiroka_<version>_<arch>.deb, with its debug symbols package
# (zamiroka-dbgsym_<version>_<arch>.deb) beside it. The build's messages go to standard error and
# to the build log beside the package (zamiroka_<version>_<arch>.build); the package's path is
# the one line on standard output.
# Usage: tools/package.sh [--clean]
#   without --clean: with debhelper on this system, from a copy of the source tree, into
#                    build/package/ (the worktree stays clean);
#   --clean:         from the source package, with pbuilder in a fresh Debian 12 chroot holding
#                    nothing but the build essentials and debian/control's Build-Depends, into
#                    build/package/clean/. The chroot's base is kept in build/chroot/ and
#                    brought up to date on each run; the first run downloads it (a few minutes).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/setup.sh"

clean=0
case "${1:-}" in
    "") ;;
    --clean) clean=1 ;;
    *) echo "package.sh: unknown option '$1' (usage: tools/package.sh [--clean])" >&2; exit 2 ;;
esac

root=$(cd "$here/.." && pwd)
version=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)
arch=$(dpkg-architecture -q DEB_HOST_ARCH)
out="$root/build/package"
((clean)) && out="$out/clean"
source_copy="$out/zamiroka-$version"
deb="$out/zamiroka_${version}_${arch}.deb"
log="$out/zamiroka_${version}_${arch}.build"
started=$SECONDS

if ((clean)); then
    zamiroka_setup package-clean >&2
else
    zamiroka_setup package >&2
fi

# dpkg-buildpackage writes the packages beside the source folder: a fresh copy in build/package
# keeps earlier builds and the developer's own build folders out of it.
rm -rf "$source_copy" "$out"/zamiroka*_"$version"*
mkdir -p "$source_copy"
tar -C "$root" --exclude=./build --exclude=./.git -cf - . | tar -C "$source_copy" -xf -

if ((!clean)); then
    (cd "$source_copy" && nice -n 10 dpkg-buildpackage --build=binary --no-sign) 2>&1 | tee "$log" >&2
else
    sudo=()
    ((EUID != 0)) && sudo=(sudo)
    chroots="$root/build/chroot"
    base="$chroots/bookworm-$arch.tgz"
    mkdir -p "$chroots/aptcache" "$chroots/place"
    places=(--aptcache "$chroots/aptcache" --buildplace "$chroots/place")
    if [[ ! -s "$base" ]]; then
        # Debian 12 as its build daemons have it: the build essentials alone, and /bin, /lib and
        # /sbin real folders rather than links into /usr, so nothing taints the build.
        "${sudo[@]}" pbuilder create "${places[@]}" --basetgz "$base" --distribution bookworm --architecture "$arch" \
            --mirror http://deb.debian.org/debian \
            --othermirror "deb http://deb.debian.org/debian bookworm-updates main|deb http://deb.debian.org/debian-security bookworm-security main" \
            --debootstrapopts --variant=buildd --debootstrapopts --no-merged-usr \
            --debootstrapopts --keyring=/usr/share/keyrings/debian-archive-keyring.gpg >&2
    else
        "${sudo[@]}" pbuilder update "${places[@]}" --basetgz "$base" >&2
    fi
    # The source package, as the archive would get it; pbuilder installs its Build-Depends into
    # a throwaway copy of the base, builds without network and keeps the results and the log.
    (cd "$out" && dpkg-source --build "zamiroka-$version") >&2
    "${sudo[@]}" pbuilder build "${places[@]}" --basetgz "$base" --buildresult "$out" --logfile "$log" \
        "$out/zamiroka_$version.dsc" >&2
    taint=$(zamiroka_build_taint "$out/zamiroka_${version}_${arch}.buildinfo")
    if [[ -n "$taint" ]]; then
        echo "package.sh: the clean build is tainted by: $taint" >&2
        exit 1
    fi
fi
rm -rf "$source_copy"

elapsed=$((SECONDS - started))
echo "ザミロカ: built $deb ($(du -k "$deb" | cut -f1) KiB, debug symbols $(du -k "$out/zamiroka-dbgsym_${version}_${arch}.deb" | cut -f1) KiB)" \
    "in $((elapsed / 60)) min $((elapsed % 60)) s; install it with: sudo apt install $deb" >&2
echo "$deb"

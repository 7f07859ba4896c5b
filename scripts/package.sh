#!/usr/bin/env bash
# Makes the three Debian packages from one build tree, as Debian names them:
#   keystrel        the program, its fetch helper, resources, desktop files, udev rule
#   libkorinui1     the shared toolkit library (multiarch folder, shlibs, ldconfig trigger)
#   libkorinui-dev  its headers, the .so link and korinui.pc
#   scripts/package.sh [BUILD_DIR [OUT_DIR]]   (default build/normal, the build folder)
# Each package is the matching install component, stripped, owned by root, with
# its copyright and changelog; dependencies come from dpkg-shlibdeps.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/normal}" && pwd)
out=$(mkdir -p "${2:-$build}" && cd "${2:-$build}" && pwd)
version=$(sed -n 's/^project(Keystrel VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
arch=$(dpkg --print-architecture)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
maintainer="Keystrel developers <developers@keystrel.io>"
work=$(mktemp -d "${TMPDIR:-/tmp}/keystrel-package.XXXXXX")
trap 'rm -rf "$work"' EXIT

stage() {  # component package
  local dir=$work/debian/$2
  DESTDIR=$dir cmake --install "$build" --component "$1" --prefix /usr --strip >/dev/null
  # Every package carries Debian's two documents under its own name.
  mkdir -p "$dir/usr/share/doc/$2"
  install -m 0644 "$root/resources/desktop/copyright" "$dir/usr/share/doc/$2/copyright"
  gzip -n -9 -c "$root/resources/desktop/changelog" >"$dir/usr/share/doc/$2/changelog.gz"
  chmod 0644 "$dir/usr/share/doc/$2/changelog.gz"
}
stage library libkorinui1
stage development libkorinui-dev
stage program keystrel

# What dependants of the library need: its shlibs entry, and the dynamic
# linker's cache refreshed through dpkg's trigger (no maintainer script).
lib=$work/debian/libkorinui1
mkdir -p "$lib/DEBIAN"
echo "libkorinui 1 libkorinui1 (>= $version)" >"$lib/DEBIAN/shlibs"
echo "activate-noawait ldconfig" >"$lib/DEBIAN/triggers"

# dpkg-shlibdeps reads the library's shlibs from debian/<package>/DEBIAN.
: >"$work/debian/control"
# libkorinui1 is left out of the program's list: it gets the exact version below.
depends() {  # files...
  (cd "$work" && dpkg-shlibdeps -O -l"$lib/usr/lib/$multiarch" -xlibkorinui1 "$@" 2>/dev/null) |
    sed -n 's/^shlibs:Depends=//p'
}
lib_depends=$(depends "$lib/usr/lib/$multiarch/libkorinui.so.1")
program_depends=$(depends "$work/debian/keystrel/usr/bin/keystrel" \
  "$work/debian/keystrel/usr/libexec/keystrel/keystrel-fetch")

control() {  # package section depends summary description [extra field lines]
  local dir=$work/debian/$1
  mkdir -p "$dir/DEBIAN"
  local size
  size=$(du -sk --exclude=DEBIAN "$dir" | cut -f1)
  {
    echo "Package: $1"
    echo "Version: $version"
    echo "Architecture: $arch"
    echo "Maintainer: $maintainer"
    echo "Installed-Size: $size"
    echo "Depends: $3"
    [ -z "${6:-}" ] || echo "$6"
    echo "Section: $2"
    echo "Priority: optional"
    echo "Homepage: https://keystrel.io/"
    echo "Description: $4"
    echo "$5" | sed 's/^/ /'
  } >"$dir/DEBIAN/control"
  (cd "$dir" && find . -path ./DEBIAN -prune -o -type f -printf '%P\0' | sort -z | xargs -0 -r md5sum) \
    >"$dir/DEBIAN/md5sums"
  find "$dir" -type d -exec chmod 0755 {} +
  chmod 0644 "$dir/DEBIAN/"*
  dpkg-deb --build --root-owner-group -Zxz "$dir" "$out/${1}_${version}_${arch}.deb" >/dev/null
  echo "$out/${1}_${version}_${arch}.deb"
}

control libkorinui1 libs "$lib_depends" "skinned user-interface toolkit (shared library)" \
"KorinUI is a C++ toolkit whose windows draw every control themselves from
PNG skin strips: dialogs, buttons, lists, sliders, tab strips, menus and an
on-screen keyboard control. This package holds the shared library." "Multi-Arch: same"
control libkorinui-dev libdevel "libkorinui1 (= $version)" "skinned user-interface toolkit (development files)" \
"KorinUI is a C++ toolkit whose windows draw every control themselves from
PNG skin strips. This package holds the headers, the link to the library and
the pkg-config file (korinui) for building programs against it." "Multi-Arch: same"
control keystrel utils "libkorinui1 (= $version), fonts-open-sans, $program_depends" \
"configuration program for ORVA RGB keyboards" \
"Keystrel sets the lighting of ORVA keyboards (effects, brightness, speed,
per-key user slots, music-reactive lighting), gives keys other functions,
records macros and keeps key profiles. Its udev rule lets the user at the
seat open the keyboards without root."

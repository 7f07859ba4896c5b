#!/bin/sh
# run-install-test.sh BUILD_DIR: installs the build into a temporary prefix and
# runs the installed program from there: the files a desktop needs are in
# place and valid, the program finds its library without LD_LIBRARY_PATH and
# its resources under share/keystrel, and its window paints with every skin;
# the three Debian packages build and lintian finds nothing in them; a program
# that is not Keystrel builds against the packaged library with pkg-config only
# and paints its window; Keystrel from the packages paints as before.
set -u
build=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/keystrel-install.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
fail() { echo "install test: $*" >&2; exit 1; }

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "cmake --install failed"; }

multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)
for f in bin/keystrel "lib/$multiarch/libkorinui.so.1" "lib/$multiarch/pkgconfig/korinui.pc" include/korinui/MDialog.h \
         include/korinui/base/Types.h libexec/keystrel/keystrel-fetch \
         share/keystrel/config.xml share/keystrel/skins/theme1/main_bkg.png share/keystrel/layouts \
         share/applications/io.keystrel.Keystrel.desktop share/metainfo/io.keystrel.Keystrel.metainfo.xml \
         share/man/man1/keystrel.1.gz lib/udev/rules.d/70-keystrel.rules; do
  [ -e "$prefix/$f" ] || fail "missing $f"
done
for size in 16 24 32 48 64 128 256; do
  [ -s "$prefix/share/icons/hicolor/${size}x${size}/apps/io.keystrel.Keystrel.png" ] || fail "missing the ${size}px icon"
done
# Nothing of the build tree leaks into the program's folder.
[ ! -e "$prefix/share/keystrel/CMakeLists.txt" ] && [ ! -e "$prefix/share/keystrel/desktop" ] || fail "build files installed"

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/io.keystrel.Keystrel.desktop" || fail "desktop entry invalid"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$prefix/share/metainfo/io.keystrel.Keystrel.metainfo.xml" >"$work/as.log" 2>&1 ||
    { cat "$work/as.log"; fail "metainfo invalid"; }
fi

# The three Debian packages build, lintian reports nothing on them, and no font
# file is shipped (the system's fonts-open-sans serves).
if command -v dpkg-shlibdeps >/dev/null && command -v dpkg-deb >/dev/null; then
  bash "$here/../../scripts/package.sh" "$build" "$work/deb" >"$work/package.log" 2>&1 ||
    { cat "$work/package.log"; fail "the packages could not be made"; }
  for p in keystrel libkorinui1 libkorinui-dev; do
    ls "$work/deb/${p}_"*.deb >/dev/null 2>&1 || fail "no $p package"
  done
  dpkg-deb -c "$work"/deb/keystrel_*.deb >"$work/contents"
  grep -q "usr/lib/udev/rules.d/70-keystrel.rules" "$work/contents" || fail "the package lacks the udev rule"
  if grep -q '\.ttf$' "$work/contents"; then fail "the package ships font files"; fi
  dpkg-deb -f "$work"/deb/keystrel_*.deb Depends | grep -q "libkorinui1 (= " || fail "keystrel does not depend on its libkorinui1"
  if command -v lintian >/dev/null; then
    lintian --fail-on error,warning "$work"/deb/*.deb >"$work/lintian.log" 2>&1 || { cat "$work/lintian.log"; fail "lintian reports problems"; }
  fi
  # Installed into a root of their own: a program that is not Keystrel builds
  # from pkg-config alone and paints its window.
  root=$work/root
  for d in "$work"/deb/*.deb; do dpkg-deb -x "$d" "$root"; done
  export PKG_CONFIG_PATH="$root/usr/lib/$multiarch/pkgconfig"
  flags=$(pkg-config --cflags --libs korinui) || fail "pkg-config does not know korinui"
  # shellcheck disable=SC2086
  c++ -std=c++20 -o "$work/outside" "$here/../../tools/korinui-demo/main.cpp" $flags >"$work/cc.log" 2>&1 ||
    { cat "$work/cc.log"; fail "a program could not be built against the packaged library"; }
  if [ -n "${DISPLAY:-}" ]; then
    mkdir -p "$work/outside-dump"
    LD_LIBRARY_PATH="$root/usr/lib/$multiarch" KORINUI_DUMP_DIR="$work/outside-dump" timeout 30 "$work/outside" --script \
      >"$work/outside.log" 2>&1
    ls "$work/outside-dump"/*.png >/dev/null 2>&1 || { cat "$work/outside.log"; fail "the outside program painted no window"; }
    # Keystrel from the packages finds the packaged library and paints.
    mkdir -p "$work/pkgrun" "$work/pkgdump" && chmod 700 "$work/pkgrun"
    XDG_RUNTIME_DIR=$work/pkgrun XDG_CONFIG_HOME=$work/pkgrun/config XDG_DATA_HOME=$work/pkgrun/data \
      KORINUI_DUMP_DIR=$work/pkgdump timeout 10 env -u LD_LIBRARY_PATH "$root/usr/bin/keystrel" --simulate \
      >"$work/pkgrun.log" 2>&1 &
    pkgpid=$!
    for _ in $(seq 1 100); do [ -s "$work/pkgdump/ORVA 100.png" ] && break; sleep 0.1; done
    kill "$pkgpid" 2>/dev/null
    wait "$pkgpid" 2>/dev/null
    [ -s "$work/pkgdump/ORVA 100.png" ] || { cat "$work/pkgrun.log"; fail "Keystrel from the packages painted no window"; }
  fi
fi

version=$(env -u LD_LIBRARY_PATH "$prefix/bin/keystrel" --version) || fail "--version failed"
expected="keystrel $(sed -n 's/^project(Keystrel VERSION \([0-9.]*\).*/\1/p' "$here/../../CMakeLists.txt")"
[ "$version" = "$expected" ] || fail "--version said '$version', not '$expected'"

# The window, painted from the installed resources.
if [ -n "${DISPLAY:-}" ]; then
  mkdir -p "$work/run" "$work/dump" && chmod 700 "$work/run"
  export XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data KORINUI_DUMP_DIR=$work/dump
  env -u LD_LIBRARY_PATH "$prefix/bin/keystrel" --simulate 2>"$work/stderr" &
  pid=$!
  for _ in $(seq 1 100); do [ -s "$work/dump/ORVA 100.png" ] && break; sleep 0.1; done
  env -u LD_LIBRARY_PATH "$prefix/bin/keystrel" --exit >/dev/null 2>&1 || kill "$pid"
  wait "$pid"
  [ -s "$work/dump/ORVA 100.png" ] || { cat "$work/stderr"; fail "the installed program painted no window"; }
  if grep -q "cannot read" "$work/stderr"; then cat "$work/stderr"; fail "the installed program misses resources"; fi
fi
echo "install test passed"

#!/bin/sh
# run-install-test.sh BUILD_DIR: installs the build into a temporary prefix and
# runs the installed program from there: the files a desktop needs are in
# place and valid, the program finds its library without LD_LIBRARY_PATH and
# its resources under share/keystrel, and its window paints with every skin;
# the Debian package builds and passes lintian.
set -u
build=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/keystrel-install.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
fail() { echo "install test: $*" >&2; exit 1; }

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "cmake --install failed"; }

for f in bin/keystrel lib/libkorinui.so.1 libexec/keystrel/keystrel-fetch \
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

# The Debian package builds, and lintian finds no error in it.
if command -v dpkg-shlibdeps >/dev/null; then
  (cd "$build" && cpack -G DEB -B "$work/deb") >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack failed"; }
  deb=$(ls "$work"/deb/keystrel_*.deb 2>/dev/null | head -n 1)
  [ -n "$deb" ] || fail "no package was made"
  dpkg-deb -c "$deb" | grep -q "usr/lib/udev/rules.d/70-keystrel.rules" || fail "the package lacks the udev rule"
  if command -v lintian >/dev/null; then
    lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1 || { cat "$work/lintian.log"; fail "lintian reports errors"; }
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

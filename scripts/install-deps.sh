#!/usr/bin/env bash
# Installs the Debian packages Keystrel needs. Runs apt-get update only when
# something is missing; safe to run again.
#   scripts/install-deps.sh run    what building and running the program needs
#   scripts/install-deps.sh [test] that, plus what the tests add (and the optional ones)
#   ... --list                      prints the packages, one per line, and installs nothing
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
purpose=test
list=0
for arg in "$@"; do
  case "$arg" in
    run|test) purpose=$arg ;;
    --list) list=1 ;;
    *) echo "install-deps: unknown argument '$arg'" >&2; exit 2 ;;
  esac
done

# Building and running the program.
PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libcairo2-dev libpango1.0-dev libfontconfig-dev libglib2.0-dev
  libhidapi-dev libudev-dev libsqlite3-dev libcurl4-openssl-dev zlib1g-dev
  libpulse-dev libx11-dev libxtst-dev libxcb1-dev libwayland-dev
  fonts-open-sans fonts-noto-cjk
)
OPTIONAL=()
if [ "$purpose" != run ]; then
  # The tests: their frameworks, a display, a session bus, a sound server and the
  # tools the install and package checks use.
  PACKAGES+=(
    git libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth pulseaudio pulseaudio-utils dbus-x11 sqlite3 desktop-file-utils python3 openssl
    appstream dpkg-dev lintian file
  )
  # The virtual-machine HID test (udev: the rule's check in it), the fuzz run, the
  # soak (xdotool clicks its window) and the Wayland run (sway, as an unprivileged
  # user); those tests skip without them.
  OPTIONAL=(qemu-system-x86 linux-image-amd64 busybox-static cpio udev clang libclang-rt-14-dev xdotool
            sway xwayland passwd)
fi

if [ "$list" = 1 ]; then
  printf '%s\n' "${PACKAGES[@]}" "${OPTIONAL[@]}"
  exit 0
fi

missing=()
for p in "${PACKAGES[@]}" "${OPTIONAL[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then exit 0; fi

export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${PACKAGES[@]}"
if [ ${#OPTIONAL[@]} -gt 0 ]; then
  $SUDO apt-get install -y -q --no-install-recommends "${OPTIONAL[@]}" || \
    echo "install-deps: optional packages for the slow checks could not be installed" >&2
fi

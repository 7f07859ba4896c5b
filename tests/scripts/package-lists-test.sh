#!/usr/bin/env bash
# Running the program installs what building and running it needs, nothing of
# the tests (an emulator, a kernel, test frameworks); the tests install all of it.
set -euo pipefail
root=$1
run=$(bash "$root/scripts/install-deps.sh" run --list)
all=$(bash "$root/scripts/install-deps.sh" --list)
status=0
has() { grep -qx -- "$2" <<<"$1"; }
for p in libsdl2-dev libcairo2-dev libpango1.0-dev libhidapi-dev libsqlite3-dev libcurl4-openssl-dev cmake \
         ninja-build fonts-open-sans; do
  has "$run" "$p" || { echo "run.sh would not install $p, which the program needs"; status=1; }
  has "$all" "$p" || { echo "test.sh would not install $p"; status=1; }
done
for p in qemu-system-x86 linux-image-amd64 busybox-static clang libgtest-dev libbenchmark-dev xvfb lintian sway; do
  has "$run" "$p" && { echo "run.sh would install $p, which only the tests use"; status=1; }
  has "$all" "$p" || { echo "test.sh would not install $p"; status=1; }
done
# The run script builds the program without the test frameworks.
grep -q 'KEYSTREL_PROGRAM_ONLY=1' "$root/scripts/run.sh" || { echo "run.sh builds the tests too"; status=1; }
grep -q 'install-deps.sh" run' "$root/scripts/run.sh" || { echo "run.sh installs the test packages"; status=1; }
exit $status

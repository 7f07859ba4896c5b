#!/usr/bin/env bash
# Configures and builds one flavour of the tree.
#   scripts/build.sh [normal|asan|tsan] [TARGET...]   (default normal, everything) -> build/<flavour>
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
flavour=${1:-normal}
case "$flavour" in
  normal) san="" ;;
  asan) san="address" ;;
  tsan) san="thread" ;;
  *) echo "build.sh: unknown flavour '$flavour'" >&2; exit 2 ;;
esac
werror=OFF
if [ "${CI:-}" = "true" ]; then werror=ON; fi
dir="$root/build/$flavour"
tests=ON
bench=$([ "$flavour" = normal ] && echo ON || echo OFF)
# KEYSTREL_PROGRAM_ONLY=1: configured without the tests and benchmarks, whose
# frameworks a machine that only runs the program need not have.
if [ "${KEYSTREL_PROGRAM_ONLY:-}" = 1 ]; then tests=OFF; bench=OFF; fi
cmake -S "$root" -B "$dir" -G Ninja -DKEYSTREL_SANITIZE="$san" -DKEYSTREL_WERROR="$werror" \
  -DKEYSTREL_BUILD_TESTS=$tests -DKEYSTREL_BUILD_BENCH=$bench >/dev/null
shift || true
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$dir" -j "$(nproc)" "${targets[@]}"

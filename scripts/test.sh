#!/usr/bin/env bash
# Installs what is missing, builds the normal, ASan+UBSan and TSan flavours and runs
# the whole suite in each. Exits non-zero when any build or test fails.
#   scripts/test.sh [normal|asan|tsan ...]   (default: all three)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
. "$root/scripts/services.sh"
keystrel_start_services
trap keystrel_stop_services EXIT

flavours=("$@")
[ ${#flavours[@]} -gt 0 ] || flavours=(normal asan tsan)

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1 second_deadlock_stack=1 suppressions=$root/tests/tsan.supp}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/lsan.supp}

# Each phase says when it starts, so a run that grows towards its time budget shows where.
started=$SECONDS
phase() { echo "=== $1 (at $(( (SECONDS - started) / 60 )) min $(( (SECONDS - started) % 60 )) s)"; }

status=0
failed_lists=()
for f in "${flavours[@]}"; do
  phase "build $f"
  "$root/scripts/build.sh" "$f"
  phase "test $f"
  label_args=()
  # The slow whole-program checks (crash, VM, soak, fuzz, install) run in the normal
  # flavour only; the sanitizer flavours run the rest.
  if [ "$f" = tsan ]; then label_args=(-LE "no_tsan"); fi
  if [ "$f" = asan ]; then label_args=(-LE "no_asan"); fi
  if ! ctest --test-dir "$root/build/$f" --output-on-failure -j "$(nproc)" "${label_args[@]}"; then
    status=1
    failed_lists+=("$f")
  fi
done
phase "end"
# A long log is often read from its tail only: run what failed once more (to tell a flake from
# a fault; the status stays failed either way), then name it last.
for f in "${failed_lists[@]}"; do
  echo "=== once more, what failed in $f:"
  ctest --test-dir "$root/build/$f" --rerun-failed --output-on-failure --timeout 300 2>&1 | tail -n 60 || true
done
for f in "${failed_lists[@]}"; do
  echo "=== failed in $f:"
  sed 's/^/    /' "$root/build/$f/Testing/Temporary/LastTestsFailed.log" 2>/dev/null || echo "    (the build or ctest itself)"
done
exit $status

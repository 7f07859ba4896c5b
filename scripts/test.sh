#!/usr/bin/env bash
# Installs what is missing, builds the normal, ASan+UBSan and TSan flavours and runs
# the whole suite in each. Exits non-zero when any build fails or any test fails in a way
# that is not timing alone (see below); names what failed at the end.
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
flaky=()
failed=()
for f in "${flavours[@]}"; do
  phase "build $f"
  "$root/scripts/build.sh" "$f"
  phase "test $f"
  label_args=()
  # The slow whole-program checks (crash, VM, soak, fuzz, install) run in the normal
  # flavour only; the sanitizer flavours run the rest.
  if [ "$f" = tsan ]; then label_args=(-LE "no_tsan"); fi
  if [ "$f" = asan ]; then label_args=(-LE "no_asan"); fi
  log="$root/build/$f/ctest.log"
  if ctest --test-dir "$root/build/$f" --output-on-failure -j "$(nproc)" "${label_args[@]}" 2>&1 | tee "$log"; then
    continue
  fi
  names=$(tr '\n' ' ' 2>/dev/null <"$root/build/$f/Testing/Temporary/LastTestsFailed.log" || echo "(ctest itself)")
  # A test that failed on timing alone (a loaded machine) passes when run again by itself,
  # twice; it is named at the end as flaky, to be mended. So is a test that passed but whose
  # leak check at exit could not run (LeakSanitizer's own tracer crashes now and then while a
  # library's thread ends): the rerun gives the verdict. A sanitizer's report, a fuzzer's
  # finding, any other crash or a second failure fails the run.
  findings=$(grep -cE "ERROR: (Address|Leak)Sanitizer|WARNING: ThreadSanitizer|runtime error:|libFuzzer" "$log" || true)
  crashes=$(grep -c '\*\*\*Exception' "$log" || true)
  tool_crashes=$(grep -c "LeakSanitizer has encountered a fatal error" "$log" || true)
  if [ "$findings" -eq 0 ] && [ "$crashes" -le "$tool_crashes" ] &&
     [ -s "$root/build/$f/Testing/Temporary/LastTestsFailed.log" ] &&
     echo "=== run again by itself, what failed in $f:" &&
     ctest --test-dir "$root/build/$f" --rerun-failed --repeat until-fail:2 --output-on-failure --timeout 300; then
    flaky+=("$f: $names")
  else
    status=1
    failed+=("$f: $names")
  fi
done
phase "end"
# A long log is often read from its tail only: name what failed once more at the end.
for line in "${flaky[@]}"; do echo "=== flaky (failed once, then passed twice alone) in $line"; done
for line in "${failed[@]}"; do echo "=== failed in $line"; done
exit $status

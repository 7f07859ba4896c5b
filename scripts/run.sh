#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it with a simulated
# keyboard of each shipped model.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" run
# Only what runs: the program, its library, fetcher and resources (the tests
# and benchmarks, and the packages they need, are left for scripts/test.sh).
KEYSTREL_PROGRAM_ONLY=1 "$root/scripts/build.sh" normal keystrel
exec "$root/build/normal/bin/keystrel" --simulate "$@"

#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it with a simulated
# keyboard of each shipped model.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
# Only what runs: the program, its library, fetcher and resources (the tests
# and benchmarks are left for scripts/test.sh).
"$root/scripts/build.sh" normal keystrel
exec "$root/build/normal/bin/keystrel" --simulate "$@"

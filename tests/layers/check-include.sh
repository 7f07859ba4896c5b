#!/usr/bin/env bash
# check-include.sh <compiler> <allowed header> <forbidden header> -I... 
# A layer's include path must find a header of a layer it links and must not
# find one it does not: the allowed probe compiles, the forbidden one stops at
# "No such file".
set -u
cxx=$1 allowed=$2 forbidden=$3
shift 3
probe() { local header=$1; shift; printf '#include "%s"\n' "$header" | "$cxx" -std=c++20 -fsyntax-only -x c++ "$@" - 2>&1; }
if ! out=$(probe "$allowed" "$@"); then
  echo "allowed include $allowed does not compile:"; echo "$out"; exit 1
fi
if out=$(probe "$forbidden" "$@"); then
  echo "forbidden include $forbidden compiles"; exit 1
fi
if ! grep -q "No such file" <<<"$out"; then
  echo "forbidden include $forbidden failed for another reason:"; echo "$out"; exit 1
fi
echo "ok: $allowed found, $forbidden not"

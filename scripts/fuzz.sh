#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, ASan + UBSan) and runs each for
# a while from its seed corpus.
#   scripts/fuzz.sh [seconds per target, default 60] [target ...]
# Exits 77 where clang or its fuzzer runtime is missing; non-zero on a finding.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(zip xml description language import gif input)
command -v clang++ >/dev/null || { echo "fuzz: no clang++" >&2; exit 77; }
out="$root/build/fuzz"
mkdir -p "$out"
flags=(-std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I"$root/tests/fuzz"
       -I"$root" -I"$root/base/include" -I"$root/toolkit/include")
xml=("$root/app/data/XmlDocument.cpp" "$root/app/data/XmlEncoding.cpp" "$root/app/data/XmlEntities.cpp"
     "$root/base/src/TextCodec.cpp" "$root/platform/Charset.cpp" "$root/platform/AtomicFile.cpp")
for t in "${targets[@]}"; do
  dict=""
  flags_extra=()
  case "$t" in
    zip) sources=("$root/tests/fuzz/ZipExtract_fuzz.cpp" "$root/app/data/ZipExtract.cpp"); libs=(-lz) ;;
    xml) sources=("$root/tests/fuzz/XmlDocument_fuzz.cpp" "${xml[@]}"); libs=(); dict=xml ;;
    description)
      sources=("$root/tests/fuzz/Description_fuzz.cpp" "${xml[@]}" "$root/app/data/ConfigReader.cpp"
               "$root/app/data/LayoutReader.cpp" "$root/app/data/NumberText.cpp"); libs=(); dict=xml ;;
    language)
      sources=("$root/tests/fuzz/LanguageFile_fuzz.cpp" "$root/app/data/LanguageFile.cpp"
               "$root/base/src/TextCodec.cpp" "$root/platform/AtomicFile.cpp"); libs=() ;;
    import)
      sources=("$root/tests/fuzz/ProfileImport_fuzz.cpp" "${xml[@]}" "$root/app/data/ProfileExchange.cpp"
               "$root/app/data/ProfileDatabase.cpp" "$root/app/data/SQLiteAutoTransaction.cpp"
               "$root/app/data/SQLiteDB.cpp" "$root/app/data/SQLiteFileDB.cpp" "$root/app/data/SQLiteQuery.cpp"
               "$root/app/data/SQLiteStatement.cpp"); libs=(-lsqlite3); dict=xml ;;
    gif)
      sources=("$root/tests/fuzz/GifDecoder_fuzz.cpp" "$root/tests/fuzz/GifImageStub.cpp"
               "$root/toolkit/platform/GifDecoder.cpp" "$root/base/src/TextCodec.cpp")
      flags_extra=(-I"$root/toolkit/platform" $(pkg-config --cflags cairo)); libs=($(pkg-config --libs cairo)) ;;
    input)
      sources=("$root/tests/fuzz/DeviceInput_fuzz.cpp" "$root/app/device/InputReader.cpp"
               "$root/platform/HidInterfaceName.cpp" "$root/platform/HidReportDescriptor.cpp"); libs=() ;;
    *) echo "fuzz: unknown target $t" >&2; exit 2 ;;
  esac
  if ! clang++ "${flags[@]}" "${flags_extra[@]}" "${sources[@]}" "${libs[@]}" -o "$out/$t" 2>"$out/$t.build.log"; then
    if grep -q "libclang_rt.fuzzer\|cannot find -l" "$out/$t.build.log"; then
      echo "fuzz: no fuzzer runtime" >&2; exit 77
    fi
    cat "$out/$t.build.log" >&2; exit 1
  fi
  corpus="$out/$t-corpus"
  mkdir -p "$corpus"
  cp -n "$root/tests/fuzz/$t/"* "$corpus/" 2>/dev/null || true
  echo "=== fuzz $t for ${seconds}s"
  dict_args=()
  [ -n "$dict" ] && dict_args=(-dict="$root/tests/fuzz/$dict.dict")
  status=0
  "$out/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "${dict_args[@]}" \
    "$corpus" >"$out/$t.log" 2>&1 || status=$?
  # The coverage reached (the last status line) and the run's figures; a
  # finding's report in full.
  grep -E '^#[0-9]+' "$out/$t.log" | tail -n 1
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$out/$t.log"
    exit "$status"
  fi
  grep '^stat::' "$out/$t.log"
done

#!/usr/bin/env bash
# Builds the libFuzzer harnesses under tests/fuzz with clang, seeds each from
# the project's own writers and runs each for SECONDS (default 60).
# Corpora grow in build-fuzz/corpus/<harness>; a finding stops the script
# with its input saved in build-fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
if ! command -v clang++ >/dev/null 2>&1; then bash scripts/install-deps.sh; fi

build=build-fuzz
launcher=()
if command -v ccache >/dev/null 2>&1; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S tests/fuzz -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" >/dev/null
if ! cmake --build "$build" -j"$(( $(nproc) < 8 ? $(nproc) : 8 ))" >"$build/build.log" 2>&1; then
  grep -E "error|FAILED" -A3 "$build/build.log" | head -40
  echo "fuzz: the harnesses did not build (full log $build/build.log)"
  exit 1
fi

rm -rf "$build/seeds"
"$build/fuzz_seeds" "$build/seeds" content
mkdir -p "$build/findings"

harnesses=(LevelReader XmlStore StoreLoad JsonField Template Format Preferences HeadlessClock
  RemoteDocument RemoteCache)
for h in "${harnesses[@]}"; do
  corpus="$build/corpus/$h"
  mkdir -p "$corpus"
  log="$build/fuzz-$h.log"
  dict=()
  if [ -f "tests/fuzz/$h.dict" ]; then dict=(-dict="tests/fuzz/$h.dict"); fi
  # 512 MB for one allocation or the whole process: a decoder that wants more
  # for a small input is a finding.
  if ! "$build/fuzz_$h" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 \
      -malloc_limit_mb=512 -max_len=65536 -print_final_stats=1 \
      -artifact_prefix="$build/findings/$h-" "${dict[@]}" "$corpus" "$build/seeds/$h" >"$log" 2>&1; then
    tail -n 40 "$log"
    echo "fuzz: $h found a problem (input in $build/findings/)" >&2
    exit 1
  fi
  runs="$(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')"
  cov="$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | grep -o '[0-9]*' || echo '?')"
  echo "fuzz: $h clean, $runs executions in ${seconds} s, coverage $cov, corpus $(ls "$corpus" | wc -l) inputs"
done

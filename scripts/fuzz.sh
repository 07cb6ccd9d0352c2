#!/usr/bin/env bash
# Builds the fuzz targets of the readers (config.json, storia.json, the providers' and the account
# service's answers, the update manifest, the local corrections) with clang and libFuzzer, then runs
# each for a bounded time from its seeds in tests/fuzz/semi/. An input that crashes a reader, trips
# a sanitizer or breaks a promise of the target stops the script; it is kept in
# <build>/reperti/ to become a case of the unit tests.
#   scripts/fuzz.sh [build-folder] [seconds per target, default 20]
set -euo pipefail
radice=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$radice/build-fuzz}
secondi=${2:-20}
bersagli=(config storia risposte_stt risposte_llm risposte_account manifest correzioni)

# -O1 and line tables only: the usual build for fuzzing, and the cheapest one that still names the
# source line of a fault.
CC=clang CXX=clang++ cmake -S "$radice" -B "$build" -G Ninja -DVOCARA_FUZZ=ON -DVOCARA_GUI=OFF \
  -DVOCARA_BENCH=OFF -DCMAKE_BUILD_TYPE=Fuzz -DCMAKE_CXX_FLAGS_FUZZ="-O1 -gline-tables-only" \
  >/dev/null
cmake --build "$build" --target "${bersagli[@]/#/fuzz_}"

# The history and the configuration are saved with a flush to disk on every input: in memory the
# targets run many times faster.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
mkdir -p "$build/reperti"
for b in "${bersagli[@]}"; do
  # New inputs go to the build folder's corpus; the seeds in the tree stay as they are.
  mkdir -p "$build/corpus/$b"
  echo "fuzz: $b for ${secondi}s"
  registro="$build/fuzz-$b.log"
  if ! "$build/tests/fuzz/fuzz_$b" -max_total_time="$secondi" -timeout=10 -rss_limit_mb=2048 \
    -max_len=16384 -print_final_stats=1 -artifact_prefix="$build/reperti/$b-" \
    "$build/corpus/$b" "$radice/tests/fuzz/semi/$b" >"$registro" 2>&1; then
    tail -n 60 "$registro"
    echo "fuzz: $b found a fault, the input is in $build/reperti/"
    exit 1
  fi
  grep -E '^stat::(number_of_executed_units|peak_rss_mb)' "$registro"
done
echo "fuzz: no fault found"

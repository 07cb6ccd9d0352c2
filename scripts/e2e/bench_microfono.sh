#!/usr/bin/env bash
# Runs the recorder's press benchmark (bench_audio's BM_pressione_fino_al_primo_campione) with a
# microphone of its own: the end-to-end tests' PulseAudio null sink, a quiet floor playing into it
# so that it flows from the first moment, as a real microphone does. Prints the benchmark's table;
# asserts nothing.
#
#   bench_microfono.sh [--build DIR] [benchmark options...]
set -euo pipefail

radice=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=${VOCARA_BUILD:-$radice/build}
if [ "${1:-}" = "--build" ]; then
  BUILD=$2
  shift 2
fi
BUILD=$(cd "$BUILD" && pwd)
[ -x "$BUILD/bench/bench_audio" ] || { echo "build bench_audio in $BUILD first (scripts/build.sh)" >&2; exit 1; }

# shellcheck source=comune.sh
source "$(dirname "$0")/comune.sh"
prepara_lavoro "$BUILD/bench/bench_microfono.run"
trap ferma_tutto EXIT
avvia_audio
XDG_RUNTIME_DIR="$LAVORO/run" "$BUILD/bench/bench_audio" \
  --benchmark_filter=BM_pressione_fino_al_primo_campione "$@"

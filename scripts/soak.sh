#!/usr/bin/env bash
# The long fault soak: a thousand dictations (or as many as the first argument says) through the
# real controller against fake providers on 127.0.0.1 failing at random from a fixed seed (second
# argument, default 15). The test suite runs the same program on 200 dictations. Prints the
# outcome of each failure, the resident memory after the warm-up and at the end, the open files and
# the time; ends with the test's verdict.
# Usage: scripts/soak.sh [dictations] [seed]
set -euo pipefail
radice=$(cd "$(dirname "$0")/.." && pwd)
build=${VOCARA_BUILD:-$radice/build}
cmake -S "$radice" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target test_soak_dettatura
casa=$(mktemp -d)
trap 'rm -rf "$casa"' EXIT
mkdir -p "$casa/config" "$casa/run"
chmod 700 "$casa/run"
# A fresh home, so that no real configuration is read or written; the debug log on, into it.
HOME=$casa XDG_CONFIG_HOME=$casa/config XDG_RUNTIME_DIR=$casa/run \
  VOCARA_DEBUG=1 VOCARA_DEBUG_FILE=$casa/vocara_debug.log \
  VOCARA_SOAK_DETTATURE=${1:-1000} VOCARA_SOAK_SEME=${2:-15} \
  "$build/tests/dettatura/test_soak_dettatura"

#!/usr/bin/env bash
# Configures and builds Vocara. Usage: scripts/build.sh [build-folder] [extra cmake options...]
set -euo pipefail
radice=$(cd "$(dirname "$0")/.." && pwd)
cartella=${1:-$radice/build}
shift || true
cmake -S "$radice" -B "$cartella" -G Ninja "$@" >/dev/null
cmake --build "$cartella"

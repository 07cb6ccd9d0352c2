#!/usr/bin/env bash
# Configures and builds Vocara. Usage: scripts/build.sh [build-folder] [extra cmake options...]
set -euo pipefail
radice=$(cd "$(dirname "$0")/.." && pwd)
cartella=${1:-$radice/build}
shift || true
# The project's own version unless the options ask for another (scripts/package.sh --versione
# leaves its choice in the build folder's cache).
cmake -S "$radice" -B "$cartella" -G Ninja -DVOCARA_VERSIONE_FORZATA= "$@" >/dev/null
cmake --build "$cartella"

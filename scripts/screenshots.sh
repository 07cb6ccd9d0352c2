#!/usr/bin/env bash
# Renders the interface to PNG files under a virtual display: the main window on each page in the
# light and dark themes, in English, Italian and Hindi, the tray menu, a toast, an error toast, the
# update pop-up and frames of every scene of the onboarding presentation (also at twice the scale).
# Usage: scripts/screenshots.sh [output-folder] (default: <build>/schermate)
set -euo pipefail
radice=$(cd "$(dirname "$0")/.." && pwd)
build=${VOCARA_BUILD:-$radice/build}
uscita=${1:-$build/schermate}
cmake -S "$radice" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target gui_schermate
casa=$(mktemp -d)
trap 'rm -rf "$casa"' EXIT
mkdir -p "$casa/config" "$casa/run"
chmod 700 "$casa/run"
# A fresh home, so that no real configuration is read or written.
HOME=$casa XDG_CONFIG_HOME=$casa/config XDG_RUNTIME_DIR=$casa/run QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-screen 0 1920x1080x24 -dpi 96" \
  "$build/tests/gui/gui_schermate" "$uscita"

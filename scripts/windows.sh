#!/usr/bin/env bash
# Cross-compiles the Win32 side of the platform modules with mingw-w64 and runs its test program
# under Wine, in a throw-away Wine prefix, on a virtual X display when xvfb-run is there (the
# checks that need windows are skipped without one). Usage: scripts/windows.sh [build-folder]
set -euo pipefail
radice=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$radice/build-win32}
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
limite_s=${VOCARA_WINE_TIMEOUT_S:-600}

inizio=$(date +%s)
cmake -S "$radice/src/platform/windows" -B "$build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$radice/cmake/mingw-w64.cmake" >/dev/null
cmake --build "$build"
programma="$build/vocara_win32_test.exe"

if [ ! -x "$wine" ]; then
  echo "windows: $wine is missing (scripts/install-deps.sh installs wine64)" >&2
  exit 1
fi

prefisso=$(mktemp -d "${TMPDIR:-/tmp}/vocara-wine-XXXXXX")
pulisci() {
  # Only this prefix's wineserver, by its own command; then the prefix itself.
  WINEPREFIX="$prefisso" "$wineserver" -k 2>/dev/null || true
  rm -rf "$prefisso"
}
trap pulisci EXIT

export WINEPREFIX="$prefisso" WINEDEBUG=-all
# No Mono or Gecko installer prompts, no menu entries written into the user's desktop.
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d"
unset WAYLAND_DISPLAY

# Runs inside the display: the prefix is created, the program runs, and the prefix's wineserver
# is stopped before the display goes away.
esegui='
  "$1" wineboot --init >/dev/null 2>&1 || true
  rc=0
  env LC_ALL=de_DE.UTF-8 VOCARA_LOCALE_ATTESO=de-DE "$1" "$2" || rc=$?
  "$3" -k 2>/dev/null || true
  exit "$rc"'

rc=0
if command -v xvfb-run >/dev/null; then
  timeout --kill-after=10 "$limite_s" xvfb-run -a -s "-screen 0 1280x800x24" \
    bash -c "$esegui" _ "$wine" "$programma" "$wineserver" || rc=$?
else
  echo "windows: xvfb-run not found: the checks that need windows are skipped"
  (unset DISPLAY; timeout --kill-after=10 "$limite_s" bash -c "$esegui" _ "$wine" "$programma" \
    "$wineserver") || rc=$?
fi

echo "windows: cross build and Wine run took $(( $(date +%s) - inizio )) s"
if [ "$rc" -eq 124 ]; then echo "windows: the test program did not end within $limite_s s" >&2; fi
exit "$rc"

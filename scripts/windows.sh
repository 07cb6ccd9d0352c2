#!/usr/bin/env bash
# The Windows program, built from the same sources and CMake targets as the Linux one with the
# mingw-w64 cross compiler (posix threads), and checked under Wine:
#   1. the cross-built static libraries (Qt 6, libcurl with Schannel, PCRE2, PortAudio, nlohmann
#      JSON), checked against their SHA256SUMS and unpacked under the build folder (again only
#      when they change);
#   2. Vocara.exe, the test program of the Win32 bindings and the setup program
#      VocaraSetup-v<version>.exe (NSIS);
#   3. under Wine on a virtual display (scripts/e2e/wine.sh): the bindings' test program, the
#      program's window and tray menu, a dictation, the setup with the updater's switches.
#
# Usage: scripts/windows.sh [build-folder]     (default: build-win32 in the sources)
# VOCARA_LIBRERIE_WINDOWS names the folder of the libraries (default: shared/windows beside the
# repository); without them the Windows part is skipped with a message, and the script succeeds.
# VOCARA_BUILD_LINUX names the Linux build whose test helpers (the fake provider) the Wine runs
# use (default: build in the sources; the helpers are built there when missing).
set -euo pipefail
radice=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$radice/build-win32}
inizio=$(date +%s)
passo() { printf 'windows [%4d s] %s\n' "$(($(date +%s) - inizio))" "$*"; }

# --- the libraries ---------------------------------------------------------------------------
librerie=${VOCARA_LIBRERIE_WINDOWS:-}
if [ -z "$librerie" ]; then
  for candidata in "$radice/../shared/windows" "$radice/../../shared/windows"; do
    if [ -f "$candidata/SHA256SUMS" ]; then librerie=$(cd "$candidata" && pwd); break; fi
  done
fi
if [ -z "$librerie" ] || [ ! -f "$librerie/SHA256SUMS" ]; then
  echo "windows: SKIPPED: the cross-built Windows libraries are not there (no SHA256SUMS in" \
    "${librerie:-shared/windows beside the repository}; set VOCARA_LIBRERIE_WINDOWS)." \
    "Vocara.exe, its setup and the Wine checks were not built or run."
  exit 0
fi
(cd "$librerie" && sha256sum --quiet -c SHA256SUMS) ||
  { echo "windows: the libraries in $librerie do not match their SHA256SUMS" >&2; exit 1; }

mkdir -p "$build"
scompattate="$build/librerie"
if ! cmp -s "$librerie/SHA256SUMS" "$scompattate/SHA256SUMS"; then
  passo "unpacking the libraries from $librerie"
  rm -rf "$scompattate"
  mkdir -p "$scompattate"
  while read -r _ archivio; do
    tar -xJf "$librerie/$archivio" -C "$scompattate"
  done <"$librerie/SHA256SUMS"
  bash "$librerie/relocate.sh" "$scompattate" >/dev/null
  cp "$librerie/SHA256SUMS" "$scompattate/SHA256SUMS"
fi

# --- the program, its test program, its setup -------------------------------------------------
passo "building Vocara.exe"
cmake -S "$radice" -B "$build/vocara" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$scompattate/qt6-win/lib/cmake/Qt6/qt.toolchain.cmake" \
  -DQT_CHAINLOAD_TOOLCHAIN_FILE="$radice/cmake/mingw-w64.cmake" \
  -DQT_HOST_PATH=/usr -DVOCARA_LIBRERIE_WINDOWS="$scompattate" \
  -DCMAKE_BUILD_TYPE=Release -DVOCARA_BENCH=OFF >/dev/null
cmake --build "$build/vocara"
programma="$build/vocara"

versione=$(sed -n 's/^project(Vocara VERSION \([0-9.]*\).*/\1/p' "$radice/CMakeLists.txt")
setup="$build/VocaraSetup-v$versione.exe"
passo "building $(basename "$setup")"
command -v makensis >/dev/null ||
  { echo "windows: makensis is missing (scripts/install-deps.sh installs nsis)" >&2; exit 1; }
# The setup carries the program stripped of its debugging symbols, which the build keeps.
distribuzione="$build/distribuzione"
rm -rf "$distribuzione"
mkdir -p "$distribuzione"
x86_64-w64-mingw32-strip -o "$distribuzione/Vocara.exe" "$programma/Vocara.exe"
cp -r "$programma/assets" "$distribuzione/assets"
makensis -V2 -DVERSIONE="$versione" -DPROGRAMMA="$distribuzione" -DUSCITA="$setup" \
  "$radice/scripts/windows/setup.nsi"
passo "Vocara.exe $(($(stat -c %s "$distribuzione/Vocara.exe") / 1048576)) MB stripped," \
  "setup $(($(stat -c %s "$setup") / 1048576)) MB"

# --- under Wine --------------------------------------------------------------------------------
esito=0
"$radice/scripts/e2e/wine.sh" --programma "$programma" --setup "$setup" \
  --lavoro "$build/wine" || esito=$?
passo "cross build and Wine checks took $(($(date +%s) - inizio)) s"
exit "$esito"

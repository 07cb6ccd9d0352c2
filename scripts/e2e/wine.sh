#!/usr/bin/env bash
# The Windows program under Wine, on an X server, a PulseAudio server and a Wine prefix of the run's
# own (scripts/windows.sh runs it after the cross build):
#
#   wine.sh --programma DIR --setup FILE --lavoro DIR
#
# --programma is the Windows build folder (Vocara.exe, assets\, the test programs); --setup the
# setup program; --lavoro the run's own folder, emptied first and left behind with every log and
# the screenshots (schermate/) for a look after the run. The helpers of the Linux end-to-end test
# (the fake provider) come from $VOCARA_BUILD_LINUX/tests/e2e, built there when missing.
#
# In this order:
# 1. the test program of the Win32 bindings (tests/platform/windows/win32_test.cpp);
# 2. Vocara.exe starts; screenshots of its main window and of its tray menu; Quit from the menu
#    ends it;
#
# Every wait polls an observed condition and is bounded; every process started is stopped by its
# process id at the end, and the prefix's Wine server with it.
set -euo pipefail

PROGRAMMA=
SETUP=
LAVORO_RICHIESTO=
while [ $# -gt 0 ]; do
  case "$1" in
    --programma) PROGRAMMA=$2; shift 2 ;;
    --setup) SETUP=$2; shift 2 ;;
    --lavoro) LAVORO_RICHIESTO=$2; shift 2 ;;
    *) echo "usage: $0 --programma DIR --setup FILE --lavoro DIR" >&2; exit 2 ;;
  esac
done
[ -f "$PROGRAMMA/Vocara.exe" ] && [ -f "$SETUP" ] && [ -n "$LAVORO_RICHIESTO" ] ||
  { echo "usage: $0 --programma DIR --setup FILE --lavoro DIR" >&2; exit 2; }
PROGRAMMA=$(cd "$PROGRAMMA" && pwd)

# shellcheck source=comune.sh
source "$(dirname "$0")/comune.sh"
RADICE=$(cd "$E2E_SCRIPT/../.." && pwd)

WINE=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver
for programma in "$WINE" "$WINESERVER"; do
  [ -x "$programma" ] || { echo "missing program: $programma (scripts/install-deps.sh installs wine64)" >&2; exit 1; }
done
for programma in Xvfb xdotool xwd xwdtopnm pnmtopng espeak-ng sox paplay pactl pulseaudio jq; do
  command -v "$programma" >/dev/null || { echo "missing program: $programma (scripts/install-deps.sh)" >&2; exit 1; }
done

inizio_totale=$(ora_ms)
prepara_lavoro "$LAVORO_RICHIESTO"
mkdir -p "$LAVORO/schermate"
export WINEPREFIX="$LAVORO/prefisso" WINEDEBUG=-all
# No Mono or Gecko installer prompts, no menu entries written into the desktop running the tests.
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d"
unset WAYLAND_DISPLAY
ferma_wine() {
  # The prefix's own Wine server (and every Windows process of the prefix) goes first.
  if [ -d "$WINEPREFIX" ]; then "$WINESERVER" -k 2>/dev/null || true; fi
  ferma_tutto
}
trap ferma_wine EXIT
trap 'exit 1' INT TERM

passo() { printf '[wine %6.1f s] %s\n' "$(( $(ora_ms) - inizio_totale ))e-3" "$*"; }
controlla() {
  local cosa=$1
  shift
  "$@" || fallito "$cosa"
}
uguale() { [ "$2" = "$3" ] || fallito "$1: expected '$3', got '$2'"; }

schermata() {
  xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$LAVORO/schermate/$1.png"
  passo "screenshot schermate/$1.png"
}

# A Windows program of the prefix, in the background, output in $LAVORO/NAME.out.
avvia_windows() {
  local nome=$1
  shift
  avvia_processo "$nome" "$WINE" "$@"
}

# The first visible window of WM_CLASS CLASS whose name matches NAME (a regular expression).
finestra_di() {
  local classe=$1 nome=$2 w
  for w in $(xdotool search --onlyvisible --classname "^$classe\$" 2>/dev/null); do
    if xdotool getwindowname "$w" 2>/dev/null | grep -qE -- "$nome"; then echo "$w"; return 0; fi
  done
  return 1
}
trovata() { FINESTRA=$(finestra_di "$1" "$2"); }

# --- the desktop and the prefix -------------------------------------------------------------------
passo "starting Xvfb"
avvia_processo xvfb Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1280x800x24 3>"$LAVORO/display"
aspetta 20 "Xvfb to accept connections" grep -q '^[0-9]' "$LAVORO/display"
export DISPLAY=":$(head -n 1 "$LAVORO/display")"

passo "creating the Wine prefix"
timeout 120 "$WINE" wineboot --init >"$LAVORO/wineboot.out" 2>&1 || fallito "wineboot failed"
"$WINESERVER" -w
UTENTE_WIN="$WINEPREFIX/drive_c/users/${USER:-$(id -un)}"
controlla "the prefix has the user's folders" test -d "$UTENTE_WIN"
APPDATA_WIN="$UTENTE_WIN/AppData/Roaming"

# --- 1. the Win32 bindings ------------------------------------------------------------------------
passo "the Win32 bindings' test program"
esito=0
env LC_ALL=de_DE.UTF-8 VOCARA_LOCALE_ATTESO=de-DE timeout 600 \
  "$WINE" "$PROGRAMMA/tests/platform/windows/vocara_win32_test.exe" >"$LAVORO/win32_test.out" 2>&1 ||
  esito=$?
cat "$LAVORO/win32_test.out"
uguale "failed checks of the Win32 bindings" "$esito" 0

# --- 2. window and tray menu ----------------------------------------------------------------------
passo "Vocara.exe: main window"
avvia_windows vocara "$PROGRAMMA/Vocara.exe"
VOCARA_PID=$ULTIMO_PID
finestra_vocara() { in_vita "$VOCARA_PID" || fallito "Vocara.exe ended during start-up"; trovata vocara.exe '^Vocara$'; }
aspetta 60 "the main window" finestra_vocara
PRINCIPALE=$FINESTRA
aspetta 30 "the start-up lines" grep -qF "Pronto. Tieni premuto SHIFT+WINDOWS" "$LAVORO/vocara.out"
controlla "the data folder is under APPDATA" test -s "$APPDATA_WIN/Vocara/config.json"
# The window paints within a moment of mapping; the screenshot is for a person to look at.
sleep 2
schermata finestra_principale

passo "Vocara.exe: tray menu"
# No window manager here to draw a close button: Alt+F4 is what the window receives from one.
xdotool windowfocus --sync "$PRINCIPALE" key --clearmodifiers alt+F4
nascosta() { ! xdotool getwindowname "$PRINCIPALE" >/dev/null 2>&1 || ! finestra_di vocara.exe '^Vocara$' >/dev/null; }
aspetta 15 "the main window to go to the tray" nascosta
trovata explorer.exe 'Wine System Tray' || fallito "Wine's notification area is not there"
TRAY=$FINESTRA
eval "$(xdotool getwindowgeometry --shell "$TRAY")"
# The first icon of Wine's notification area sits at its left end.
xdotool mousemove "$((X + 10))" "$((Y + 10))" click 3
menu_aperto() { [ -n "$(xdotool search --onlyvisible --classname '^vocara.exe$' 2>/dev/null)" ]; }
aspetta 15 "the tray menu" menu_aperto
sleep 1
schermata menu_tray
# The last entry is Quit: Up from the top wraps to it.
xdotool key Up Return
finito() { ! in_vita "$VOCARA_PID"; }
aspetta 30 "Vocara.exe to end after Quit" finito
esito=0
wait "$VOCARA_PID" || esito=$?
uguale "Vocara.exe's exit status after Quit" "$esito" 0

passo "all Wine checks passed in $(( ($(ora_ms) - inizio_totale) / 1000 )) s"

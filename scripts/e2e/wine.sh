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
# 3. a dictation: a window with a classic edit control (tests/e2e/windows/bersaglio.cpp) has the
#    focus, Vocara.exe --tray runs with a scripted Groq on 127.0.0.1, Shift+Windows is held with
#    xdotool while espeak-ng speech plays into a PulseAudio null sink that Wine's audio driver
#    records, and the processed text arrives in the edit control through the clipboard and Ctrl+V;
#    the keys are held past ten seconds, so the take goes up as FLAC, decoded here to the 16 kHz
#    mono take;
#    a second Vocara.exe started meanwhile shows its message in the interface language of the
#    settings (Hindi) and ends;
# 4. the updater's Windows path (tests/e2e/windows/aggiorna_e_installa.cpp) downloads the setup
#    from a local site, verifies it and runs it with /VERYSILENT /SUPPRESSMSGBOXES /NORESTART: the
#    program is installed for the user with its Start-menu entry and uninstaller, and the
#    installed copy starts; the silent uninstaller then removes it and leaves the user's data.
#
# The prefix's Windows user has a Chinese name, outside every ANSI code page (Wine names the
# profile after $USER): the data folder, the takes, the installed copy and the updater's downloads
# all live under it, as for such a user on Windows.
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

AIUTANTI=${VOCARA_BUILD_LINUX:-}/tests/e2e

# shellcheck source=comune.sh
source "$(dirname "$0")/comune.sh"
RADICE=$(cd "$E2E_SCRIPT/../.." && pwd)

WINE=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver
for programma in "$WINE" "$WINESERVER"; do
  [ -x "$programma" ] || { echo "missing program: $programma (scripts/install-deps.sh installs wine64)" >&2; exit 1; }
done
for programma in Xvfb xdotool xclip xwd xwdtopnm pnmtopng espeak-ng sox paplay pactl pulseaudio jq; do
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

ETICHETTA="wine"
controlla() {
  local cosa=$1
  shift
  "$@" || fallito "$cosa"
}

# A picture for a person to look at, not a check: when the X server refuses the grab (xwd's
# BadMatch while a translucent floating window is up), the run goes on without it.
schermata() {
  if xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$LAVORO/schermate/$1.png"; then
    passo "screenshot schermate/$1.png"
  else
    rm -f "$LAVORO/schermate/$1.png"
    passo "screenshot $1 not taken: the X server refused the grab"
  fi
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
DISPLAY=":$(head -n 1 "$LAVORO/display")"
export DISPLAY

passo "creating the Wine prefix"
NOME_UTENTE_WIN=张伟
export USER=$NOME_UTENTE_WIN
# Wine names a Windows file on disk in the Unix locale's character set: UTF-8, or no file under
# the user's name could be reached at all (Windows itself has no such step).
export LC_ALL=C.UTF-8
timeout 120 "$WINE" wineboot --init >"$LAVORO/wineboot.out" 2>&1 || fallito "wineboot failed"
"$WINESERVER" -w
UTENTE_WIN="$WINEPREFIX/drive_c/users/$NOME_UTENTE_WIN"
controlla "the prefix has the user's folders, under the user's name" test -d "$UTENTE_WIN"
APPDATA_WIN="$UTENTE_WIN/AppData/Roaming"

# --- 1. the Win32 bindings ------------------------------------------------------------------------
passo "the Win32 bindings' test program"
esito=0
VOCARA_LOCALE_ATTESO=en-US timeout 600 \
  "$WINE" "$PROGRAMMA/tests/platform/windows/vocara_win32_test.exe" >"$LAVORO/win32_test.out" 2>&1 ||
  esito=$?
cat "$LAVORO/win32_test.out"
uguale "failed checks of the Win32 bindings" "$esito" 0
# Another language of the system: a German Unix locale, not installed here, which Wine maps to
# de-DE all the same.
esito=0
env LC_ALL=de_DE.UTF-8 VOCARA_LOCALE_ATTESO=de-DE timeout 60 \
  "$WINE" "$PROGRAMMA/tests/platform/windows/vocara_win32_test.exe" --solo-lingua \
  >"$LAVORO/win32_lingua.out" 2>&1 || esito=$?
cat "$LAVORO/win32_lingua.out"
uguale "failed checks of the system's language" "$esito" 0

# --- 2. window and tray menu ----------------------------------------------------------------------
passo "Vocara.exe: main window"
# The activity log reaches standard output only in debug mode.
VOCARA_DEBUG=1 avvia_windows vocara "$PROGRAMMA/Vocara.exe"
VOCARA_PID=$ULTIMO_PID
finestra_vocara() { in_vita "$VOCARA_PID" || fallito "Vocara.exe ended during start-up"; trovata vocara.exe '^Vocara$'; }
aspetta 60 "the main window" finestra_vocara
PRINCIPALE=$FINESTRA
aspetta 30 "the start-up lines" grep -qF "Pronto. Tieni premuto SHIFT+WINDOWS" "$LAVORO/vocara.out"
controlla "the data folder is under APPDATA" test -s "$APPDATA_WIN/Vocara/config.json"
# The window paints within a moment of mapping; the screenshot is for a person to look at.
sleep 2
schermata finestra_principale

passo "Vocara.exe: the onboarding presentation, skipped with the keyboard"
# The first start opens it over the main window. Once the user comes to that window it takes the
# keys, as a dialog of the window would, and Escape skips it; a click carries its own time where a
# focus given by xdotool would make the program's own request look old.
TITOLO_PRESENTAZIONE=$(titolo_presentazione "$APPDATA_WIN/Vocara/config.json")
presentazione() { trovata vocara.exe "^${TITOLO_PRESENTAZIONE}\$"; }
aspetta 30 "the presentation" presentazione
vieni_alla_finestra "$PRINCIPALE"
sleep 1
xdotool key Escape
presentazione_via() { ! presentazione; }
aspetta 15 "Escape to close the presentation" presentazione_via

passo "Vocara.exe: tray menu"
# No window manager here to draw a close button: Alt+F4 is what the window receives from one.
vieni_alla_finestra "$PRINCIPALE"
xdotool key --clearmodifiers alt+F4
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

# --- 3. a dictation -------------------------------------------------------------------------------
TRASCRIZIONE="questa è una prova di dettatura con vocara"
ELABORATO="Perché è già così: una prova di dettatura sotto Wine."
FRASE="Questa è una prova di dettatura con il microfono virtuale."
if [ -z "${VOCARA_BUILD_LINUX:-}" ]; then
  AIUTANTI="$RADICE/build/tests/e2e"
fi
if [ ! -x "$AIUTANTI/fornitore_finto" ] || [ ! -x "$AIUTANTI/esamina_wav" ]; then
  passo "building the Linux helpers of the end-to-end tests"
  linux=$(dirname "$(dirname "$AIUTANTI")")
  cmake -S "$RADICE" -B "$linux" -G Ninja >/dev/null
  cmake --build "$linux" --target fornitore_finto esamina_wav >/dev/null
fi

passo "dictation: speech, PulseAudio, the fake provider"
espeak-ng -v it -w "$LAVORO/voce_nuda.wav" "$FRASE" || fallito "espeak-ng could not synthesise"
sox "$LAVORO/voce_nuda.wav" "$LAVORO/voce.wav" pad 0.3 0.8
VOCE_S=$("$AIUTANTI/esamina_wav" "$LAVORO/voce_nuda.wav" | sed -E 's/.*voce_s=([0-9.]+).*/\1/')
uscita=$(XDG_RUNTIME_DIR="$LAVORO/run" "$E2E_SCRIPT/pulse_null_sink.sh" start "$$") ||
  fallito "the PulseAudio null sink did not start"
PULSE_SERVER=$(sed -n 's/^PULSE_SERVER=//p' <<<"$uscita")
VOCARA_SINK=$(sed -n 's/^VOCARA_SINK=//p' <<<"$uscita")
export PULSE_SERVER VOCARA_SINK
pid_pulse=$(cat "$LAVORO/run/vocara-pulse/pid" 2>/dev/null || true)
[ -n "$pid_pulse" ] && echo "$pid_pulse $(inizio_processo "$pid_pulse" || echo 0)" >>"$LAVORO/processi"
avvia_processo fornitore "$AIUTANTI/fornitore_finto" --cartella "$LAVORO/fornitore" \
  --trascrizione "$TRASCRIZIONE" --elaborato "$ELABORATO"
aspetta 10 "the fake provider to listen" test -s "$LAVORO/fornitore/porta"
URL_FORNITORE="http://127.0.0.1:$(head -n 1 "$LAVORO/fornitore/porta")"
for v in VOCARA_URL_API VOCARA_URL_SITO VOCARA_URL_GROQ VOCARA_URL_OPENAI VOCARA_URL_DEEPGRAM \
  VOCARA_URL_ANTHROPIC VOCARA_URL_DEEPSEEK VOCARA_URL_QWEN; do
  export "$v=$URL_FORNITORE"
done
export NO_PROXY=127.0.0.1 no_proxy=127.0.0.1
# The same configuration as the Linux end-to-end test, in the Windows data folder.
scrivi_config
cp "$LAVORO/casa/config/Vocara/config.json" "$APPDATA_WIN/Vocara/config.json"

avvia_windows bersaglio "$PROGRAMMA/tests/e2e/windows/bersaglio.exe" 'C:\bersaglio.txt'
TESTO_BERSAGLIO="$WINEPREFIX/drive_c/bersaglio.txt"
aspetta 30 "the target window" trovata bersaglio.exe '^Bersaglio$'
BERSAGLIO=$FINESTRA
aspetta 10 "the target's text file" test -e "$TESTO_BERSAGLIO"

# The session log reaches standard output only in debug mode, and the checks below read it there.
VOCARA_DEBUG=1 avvia_windows vocara_tray "$PROGRAMMA/Vocara.exe" --tray
VOCARA_PID=$ULTIMO_PID
pronto() { in_vita "$VOCARA_PID" || fallito "Vocara.exe ended during start-up"; grep -qF "Pronto. Tieni premuto SHIFT+WINDOWS" "$LAVORO/vocara_tray.out"; }
aspetta 60 "Vocara.exe --tray to be ready" pronto
xdotool windowfocus --sync "$BERSAGLIO"
sleep 1
schermata dettatura_prima
segno=$(righe "$LAVORO/vocara_tray.out")
giu=$(ora_ms)
xdotool keydown shift+super
registra() { riga_dopo "$LAVORO/vocara_tray.out" "$segno" "[REC] Sto registrando"; }
if ! ( aspetta 15 "the recording to start ([REC] line)" registra ); then
  xdotool keyup shift+super
  fallito "Vocara.exe did not start recording while Shift+Windows was held"
fi
timeout 30 paplay --device="$VOCARA_SINK" "$LAVORO/voce.wav" || { xdotool keyup shift+super; fallito "paplay failed"; }
# Held past the length from which a take goes up as FLAC (ten seconds), as on Linux.
resto_ms=$((12000 - ($(ora_ms) - giu)))
[ "$resto_ms" -le 0 ] || sleep "$((resto_ms / 1000)).$(printf '%03d' $((resto_ms % 1000)))"
xdotool keyup shift+super
arrivato() { [ "$(cat "$TESTO_BERSAGLIO" 2>/dev/null)" = "$ELABORATO" ]; }
aspetta 60 "the processed text in the target window" arrivato
schermata dettatura_dopo
TRASCRIZIONI=$(grep -l '"/openai/v1/audio/transcriptions"' "$LAVORO/fornitore/richieste/"*.json | head -n 1)
controlla "a transcription request reached the fake provider" test -n "$TRASCRIZIONI"
CARICATO="$LAVORO/fornitore/richieste/$(jq -r '.campi[] | select(.nome == "file") | .salvato' "$TRASCRIZIONI")"
case "$CARICATO" in
  *.flac) ;;
  *) fallito "a take held for 12 s did not go up as FLAC: $(basename "$CARICATO")" ;;
esac
controlla "the uploaded take is a FLAC stream" test "$(head -c 4 "$CARICATO")" = fLaC
sox "$CARICATO" "$LAVORO/presa_caricata.wav" || fallito "the uploaded FLAC does not decode"
esame=$("$AIUTANTI/esamina_wav" "$LAVORO/presa_caricata.wav") || fallito "the decoded take is not a WAV file"
passo "uploaded take: $esame"
case "$esame" in
  "formato=1 canali=1 frequenza_hz=16000 bit=16 "*) ;;
  *) fallito "the uploaded take is not 16 kHz mono 16-bit PCM: $esame" ;;
esac
voce=$(sed -E 's/.*voce_s=([0-9.]+).*/\1/' <<<"$esame")
controlla "the take is loud for $voce s, the phrase for $VOCE_S s: the speech did not arrive whole" \
  awk -v a="$voce" -v b="$VOCE_S" 'BEGIN { exit !(a >= 0.8 * b) }'
uguale "history entries" "$(jq length "$APPDATA_WIN/Vocara/storia.json")" 1

passo "a second Vocara.exe: the message in the interface language, then it ends"
# Hindi: the language of the running copy's settings, in a script of its own.
jq '.lingua_ui = "hi"' "$APPDATA_WIN/Vocara/config.json" >"$LAVORO/config_hi.json"
cp "$LAVORO/config_hi.json" "$APPDATA_WIN/Vocara/config.json"
ATTESO=$(jq -r .gia_in_esecuzione "$RADICE/src/traduzioni/catalogo/hi.json")
avvia_windows seconda "$PROGRAMMA/Vocara.exe"
SECONDA_PID=$ULTIMO_PID
messaggio() {
  in_vita "$SECONDA_PID" || fallito "the second Vocara.exe ended without showing its message"
  MESSAGGIO=$(xdotool search --onlyvisible --pid "$SECONDA_PID" 2>/dev/null | head -n 1)
  [ -n "$MESSAGGIO" ]
}
aspetta 60 "the second copy's message" messaggio
sleep 1
schermata seconda_istanza
# A Qt message box copies its title and text on Ctrl+C; Wine hands the clipboard to X.
xdotool windowfocus --sync "$MESSAGGIO" key --clearmodifiers ctrl+c
copiato() { xclip -o -selection clipboard 2>/dev/null | grep -qF -- "$ATTESO"; }
aspetta 15 "the message's text, in Hindi, on the clipboard" copiato
xdotool windowfocus --sync "$MESSAGGIO" key --clearmodifiers Return
finita_seconda() { ! in_vita "$SECONDA_PID"; }
aspetta 30 "the second copy to end after its message" finita_seconda
esito=0
wait "$SECONDA_PID" || esito=$?
uguale "the second copy's exit status" "$esito" 0
controlla "the first copy still runs" in_vita "$VOCARA_PID"
ferma_pid "$VOCARA_PID"
"$WINESERVER" -k 2>/dev/null || true
"$WINESERVER" -w 2>/dev/null || true

# --- 4. the setup through the updater's Windows path, then the uninstaller -------------------------
passo "updater: a local site with the setup and its manifest"
mkdir -p "$LAVORO/sito/download"
cp "$SETUP" "$LAVORO/sito/download/VocaraSetup.exe"
avvia_processo sito python3 -u -m http.server --bind 127.0.0.1 --directory "$LAVORO/sito" 0
porta_sito() { PORTA_SITO=$(sed -n 's/.* port \([0-9]*\).*/\1/p' "$LAVORO/sito.out" | head -n 1); [ -n "$PORTA_SITO" ]; }
aspetta 15 "the local site to listen" porta_sito
URL_SITO="http://127.0.0.1:$PORTA_SITO"
jq -n --arg url "$URL_SITO/download/VocaraSetup.exe" --arg sha "$(sha256sum <"$SETUP" | cut -d' ' -f1)" \
  '{versione: "99.0", url: $url, sha256: $sha}' >"$LAVORO/sito/download/latest.json"

INSTALLATO="$UTENTE_WIN/AppData/Local/Programs/Vocara"
MENU="$APPDATA_WIN/Microsoft/Windows/Start Menu/Programs/Vocara.lnk"
CHIAVE='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vocara'
passo "updater: check, download, verify, run the setup silently"
esito=0
VOCARA_URL_SITO="$URL_SITO" timeout 180 "$WINE" "$PROGRAMMA/tests/e2e/windows/aggiorna_e_installa.exe" 1.19 \
  >"$LAVORO/aggiorna.out" 2>&1 || esito=$?
cat "$LAVORO/aggiorna.out"
uguale "the updater's exit status after starting the setup" "$esito" 0
controlla "the updater verified and ran the downloaded setup" grep -q '^pronto 99.0 .*VocaraSetup-v99.0.exe' "$LAVORO/aggiorna.out"
aspetta 120 "the silent setup to install Vocara.exe" test -s "$INSTALLATO/Vocara.exe"
aspetta 60 "the installed copy to start (its diagnostics file)" test -s "$INSTALLATO/diagnostica_ui.txt"
controlla "the assets are installed" test -s "$INSTALLATO/assets/logo.ico"
controlla "the uninstaller is installed" test -s "$INSTALLATO/Uninstall.exe"
controlla "the Start-menu entry exists" test -s "$MENU"
"$WINE" reg query "$CHIAVE" >"$LAVORO/chiave_disinstalla.out" 2>&1 || fallito "the uninstall key is missing"
controlla "the uninstall key names the version" grep -q "DisplayVersion.*$(sed -n 's/^project(Vocara VERSION \([0-9.]*\).*/\1/p' "$RADICE/CMakeLists.txt")" "$LAVORO/chiave_disinstalla.out"
sleep 2
schermata installato
# The installed copy and everything else of the prefix stop before the uninstaller runs.
"$WINESERVER" -k 2>/dev/null || true
"$WINESERVER" -w 2>/dev/null || true

passo "uninstaller, silent"
timeout 60 "$WINE" "$INSTALLATO/Uninstall.exe" /S >"$LAVORO/disinstalla.out" 2>&1 || true
# NSIS's uninstaller runs from a copy of itself in the temporary folder and returns at once.
rimosso() { [ ! -e "$INSTALLATO/Vocara.exe" ] && [ ! -e "$INSTALLATO/Uninstall.exe" ] && [ ! -e "$MENU" ]; }
aspetta 60 "the uninstaller to remove the program and its Start-menu entry" rimosso
"$WINESERVER" -w 2>/dev/null || true
controlla "the program folder is gone" test ! -e "$INSTALLATO"
if "$WINE" reg query "$CHIAVE" >/dev/null 2>&1; then fallito "the uninstall key is still there"; fi
controlla "the user's data stays" test -s "$APPDATA_WIN/Vocara/config.json"
controlla "the user's history stays" test -s "$APPDATA_WIN/Vocara/storia.json"

passo "all Wine checks passed in $(( ($(ora_ms) - inizio_totale) / 1000 )) s"

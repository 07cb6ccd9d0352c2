#!/usr/bin/env bash
# The real `vocara --tray` with a sound server that accepts connections and never answers.
#
#   server_audio_muto.sh --vocara PATH --programmi DIR --lavoro DIR
#
# PULSE_SERVER names a socket of this script's own: a listener that takes every connection and
# says nothing, as a PulseAudio or PipeWire that hangs does. Through ALSA's pulse plugin every
# PortAudio call that touches the server then waits for libpulse's own time-outs (half a minute
# each, two minutes for one initialisation). The cases, in order:
# 1. The combination held: the hotkey listener is back for the release at once, and within a few
#    seconds the user is told that the sound server does not answer (the toast in the interface
#    language, the log line), not that there is no microphone.
# 2. Meanwhile `vocara --ptt toggle`, twice, is carried out and answered, each time at once.
# 3. The server comes back: the silent listener ends (its connections close) and the socket's path
#    now leads to the real PulseAudio server. Once the held start is over, the next press records,
#    and the take reaches the fake provider.
set -euo pipefail

# shellcheck source=comune.sh
source "$(dirname "$0")/comune.sh"
leggi_argomenti "$@"

richiedi_programmi Xvfb xdotool espeak-ng sox paplay pactl pulseaudio jq python3

prepara_lavoro "$LAVORO_RICHIESTO"
trap ferma_tutto EXIT
trap 'exit 1' INT TERM

OUT="$LAVORO/vocara.out"
DEBUG="$LAVORO/debug.log"
RICHIESTE="$LAVORO/fornitore/richieste"
inizio_totale=$(ora_ms)
ETICHETTA="e2e"

espeak-ng -v it -w "$LAVORO/voce_nuda.wav" "Questa è una prova di dettatura." ||
  fallito "espeak-ng could not synthesise"
sox "$LAVORO/voce_nuda.wav" "$LAVORO/voce.wav" pad 0.3 0.8

passo "starting Xvfb, the notification area, PulseAudio and the fake provider"
avvia_desktop "$PROGRAMMI" --trascrizione "prova" --elaborato "Prova."
REALE=${PULSE_SERVER#unix:}
scrivi_config

# The silent server: accepts, holds every connection open, never writes a byte.
MUTO="$LAVORO/run/muto/native"
mkdir -p "$(dirname "$MUTO")"
avvia_processo muto python3 -c '
import os, socket, sys
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
s.bind(sys.argv[1])
s.listen(64)
open(sys.argv[2], "w").close()
tenute = []
while True:
    c, _ = s.accept()
    tenute.append(c)
' "$MUTO" "$LAVORO/muto.pronto"
MUTO_PID=$ULTIMO_PID
aspetta 10 "the silent sound server to listen" test -e "$LAVORO/muto.pronto"
PULSE_SERVER="unix:$MUTO"

passo "starting vocara --tray against the silent server"
avvia_vocara vocara "$VOCARA" --tray
VOCARA_PID_1=$VOCARA_PID
ascolta() {
  in_vita "$VOCARA_PID_1" || fallito "vocara ended during start-up"
  grep -qF "listener avviato" "$DEBUG" 2>/dev/null
}
aspetta 30 "the hotkey listener to start (debug log)" ascolta
sonda_tasto() {
  in_vita "$VOCARA_PID_1" || fallito "vocara ended during start-up"
  xdotool key shift
  grep -qE "\[HOTKEY\] press Shift_L combo='shift\+windows'" "$DEBUG"
}
aspetta 30 "the hotkey listener to hear keys" sonda_tasto

# --- 1. the press ---------------------------------------------------------------------------------
passo "press: the combination held"
segno=$(righe "$DEBUG")
xdotool keydown shift+super
aspetta 10 "the press to reach vocara" riga_dopo "$DEBUG" "$segno" "COMBO ATTIVA"
xdotool keyup shift+super
# The listener calls the press handler and only then hears the next key: the release is heard at
# once only if the press returned.
aspetta 5 "the release to be heard while the sound server hangs" \
  riga_dopo "$DEBUG" "$segno" "COMBO RILASCIATA"
TOAST=$(jq -r .err_audio_muto "$E2E_SCRIPT/../../src/traduzioni/catalogo/it.json")
aspetta 10 "the message that the sound server does not answer" \
  riga_dopo "$DEBUG" "$segno" "[TOAST] $TOAST"
controlla() { local cosa=$1; shift; "$@" || fallito "$cosa"; }
controlla "the log line says the sound server does not answer" \
  grep -qF "[MICROFONO] Il server audio non risponde" "$OUT"
TOAST_MICROFONO=$(jq -r .err_audio "$E2E_SCRIPT/../../src/traduzioni/catalogo/it.json")
controlla "no wrong 'no microphone' message" \
  bash -c '! grep -qF -- "$1" "$2"' _ "[TOAST] $TOAST_MICROFONO" "$DEBUG"
passo "told: $TOAST"

# --- 2. the control command -------------------------------------------------------------------------
for volta in 1 2; do
  inizio=$(ora_ms)
  esito=0
  timeout 30 env -i "HOME=$LAVORO/casa" "XDG_RUNTIME_DIR=$LAVORO/run" "LANG=C.UTF-8" \
    "$VOCARA" --ptt toggle >"$LAVORO/ptt.$volta.out" 2>&1 || esito=$?
  [ "$esito" -eq 0 ] || fallito "vocara --ptt toggle ($volta) ended with $esito: $(cat "$LAVORO/ptt.$volta.out")"
  passo "vocara --ptt toggle ($volta) answered in $(($(ora_ms) - inizio)) ms"
done

# --- 3. the server back -------------------------------------------------------------------------------
passo "the sound server comes back"
ferma_pid "$MUTO_PID"
rm -f "$MUTO"
ln -s "$REALE" "$MUTO"
fine_avvio() {
  grep -qE "\[REC\] Il microfono e' partito solo dopo|\[MICROFONO\] Dopo " "$OUT"
}
aspetta 60 "the held start of the microphone to end" fine_avvio
segno_out=$(righe "$OUT")
xdotool keydown shift+super
aspetta 15 "the next press to record" riga_dopo "$OUT" "$segno_out" "[REC] Sto registrando"
timeout 30 paplay --device="$VOCARA_SINK" "$LAVORO/voce.wav" || { xdotool keyup shift+super; fallito "paplay failed"; }
xdotool keyup shift+super
trascrizione_arrivata() {
  local f
  for f in "$RICHIESTE"/[0-9][0-9][0-9].json; do
    [ -e "$f" ] || continue
    [ "$(jq -r .percorso "$f")" = /openai/v1/audio/transcriptions ] && return 0
  done
  return 1
}
aspetta 30 "the take to reach the provider" trascrizione_arrivata
passo "the next press recorded and its take reached the provider"

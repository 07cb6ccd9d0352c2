#!/usr/bin/env bash
# The real vocara asked to end by the system.
#
#   scripts/e2e/chiusura.sh --vocara PATH --programmi DIR --lavoro DIR
#
# 1. On a desktop without a tray host and with an empty data folder, SIGTERM and then SIGINT (each
#    to a fresh start, by its process id) end it with status 0, config.json whole, no temporary
#    copy left behind, and neither the instance lock nor the control command's socket left on disk.
# 2. With a history of 40 MB, SIGTERM sent the moment a dictation's text arrives in the target
#    window: vocara waits for that dictation, so storia.json holds its entry, whole, and no
#    half-written copy of the history is left.
set -euo pipefail

# shellcheck source=comune.sh
source "$(dirname "$0")/comune.sh"
leggi_argomenti "$@"
richiedi_programmi Xvfb xdotool espeak-ng sox paplay pactl pulseaudio jq python3
prepara_lavoro "$LAVORO_RICHIESTO"
trap ferma_tutto EXIT

avvia_processo xvfb Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1280x1024x24 3>"$LAVORO/display"
aspetta 20 "Xvfb to accept connections" grep -q '^[0-9]' "$LAVORO/display"
DISPLAY=":$(head -n 1 "$LAVORO/display")"
export DISPLAY
# No sound server and no provider for the first part: nothing is dictated there; the addresses
# lead nowhere.
# shellcheck disable=SC2034  # both read by ambiente_vocara
PULSE_SERVER="unix:$LAVORO/run/nessun-pulse"
# shellcheck disable=SC2034
URL_FORNITORE="http://127.0.0.1:9"

DATI="$LAVORO/casa/config/Vocara"
LOCK="$LAVORO/run/vocara_istanza.lock"
SOCKET="$LAVORO/run/vocara_comando.sock"
DEBUG="$LAVORO/debug.log"

for segnale in TERM INT; do
  : >"$DEBUG"
  avvia_vocara "vocara-$segnale" "$VOCARA"
  pid=$VOCARA_PID
  pronto() {
    in_vita "$pid" || fallito "vocara ended during start-up"
    grep -qF "listener avviato" "$DEBUG" 2>/dev/null
  }
  aspetta 30 "vocara to start (debug log)" pronto
  flock -n "$LOCK" true && fallito "the instance lock is free while vocara runs"

  kill "-$segnale" "$pid"
  # Ended: gone, or a zombie waiting for this shell to collect its status.
  fine() {
    local stat
    stat=$(cat "/proc/$pid/stat" 2>/dev/null) || return 0
    set -- ${stat##*) }
    [ "$1" = Z ]
  }
  aspetta 15 "vocara to end after SIG$segnale" fine
  stato=0
  wait "$pid" || stato=$?
  [ "$stato" -eq 0 ] || fallito "SIG$segnale: exit status $stato, expected 0"
  [ ! -e "$LOCK" ] || fallito "SIG$segnale: the instance lock file is left behind"
  [ ! -e "$SOCKET" ] || fallito "SIG$segnale: the control command's socket is left behind"
  jq -e 'type == "object" and has("hotkey_dettatura")' "$DATI/config.json" >/dev/null ||
    fallito "SIG$segnale: config.json is not whole"
  rimasti=$(find "$DATI" -name '*.tmp[0-9]*' | head -n 5)
  [ -z "$rimasti" ] || fallito "SIG$segnale: temporary copies left: $rimasti"
  echo "SIG$segnale: vocara ended with status 0, lock and socket removed, config.json whole"
done

# --- 2. SIGTERM right after a paste, with a large history -------------------------------------------
ELABORATO="Dettatura salvata prima della chiusura."
# A tray host now, so that vocara --tray stays out of the way of the target window's focus.
avvia_processo area_notifica "$PROGRAMMI/area_notifica_finta" \
  --agganci "$LAVORO/tray.agganci" --pronta "$LAVORO/tray.pronta"
aspetta 10 "the notification area" test -s "$LAVORO/tray.pronta"
avvia_audio
avvia_fornitore "$PROGRAMMI" --trascrizione "dettatura salvata prima della chiusura" \
  --elaborato "$ELABORATO"
avvia_processo bersaglio "$PROGRAMMI/finestra_bersaglio" \
  --testo "$LAVORO/bersaglio.testo" --pronta "$LAVORO/bersaglio.pronta"
aspetta 10 "the target window to map and take the focus" test -s "$LAVORO/bersaglio.pronta"
espeak-ng -v it -w "$LAVORO/voce_nuda.wav" "Dettatura salvata prima della chiusura." ||
  fallito "espeak-ng could not synthesise"
sox "$LAVORO/voce_nuda.wav" "$LAVORO/voce.wav" pad 0.3 0.8
scrivi_config
# 100 entries of 400 kB each: all of them are kept, and every write of the history takes a while.
python3 - "$DATI/storia.json" <<'PY'
import json, sys
voci = [{"ora": "10:00", "data": "01/01/2026 · 10:00", "testo": ("parola %d " % i) * 20000,
         "grezzo": ("grezzo %d " % i) * 22000, "lingua": "it", "elaborazione": "pulizia",
         "stile": "", "scrivi_in": "", "stt": "groq", "llm": "groq", "durata_s": "3.0",
         "istruzione": "", "sorgente": ""} for i in range(100)]
with open(sys.argv[1], "w", encoding="utf-8") as f:
    json.dump(voci, f, ensure_ascii=False, indent=1)
PY
dimensione=$(stat -c %s "$DATI/storia.json")
[ "$dimensione" -ge 40000000 ] || fallito "the history made is only $dimensione bytes"
: >"$DEBUG"
avvia_vocara vocara-storia "$VOCARA" --tray
pid=$VOCARA_PID
aspetta 30 "vocara to start (debug log)" grep -qF "listener avviato" "$DEBUG"
sonda_tasto() {
  in_vita "$pid" || fallito "vocara ended during start-up"
  xdotool key shift
  grep -qE "\[HOTKEY\] press Shift_L combo='shift\+windows'" "$DEBUG"
}
aspetta 30 "the hotkey listener to hear keys" sonda_tasto
OUT="$LAVORO/vocara-storia.out"
xdotool keydown shift+super
aspetta 15 "the recording to start" grep -qF "[REC] Sto registrando" "$OUT"
timeout 30 paplay --device="$VOCARA_SINK" "$LAVORO/voce.wav" || { xdotool keyup shift+super; fallito "paplay failed"; }
xdotool keyup shift+super
incollato() { [ "$(cat "$LAVORO/bersaglio.testo" 2>/dev/null)" = "$ELABORATO" ]; }
aspetta 60 "the dictation's text in the target window" incollato
kill -TERM "$pid"
aspetta 30 "vocara to end after SIGTERM" fine
stato=0
wait "$pid" || stato=$?
[ "$stato" -eq 0 ] || fallito "SIGTERM after a paste: exit status $stato, expected 0"
ultima=$(jq -r '.[-1].testo' "$DATI/storia.json") || fallito "storia.json is not whole"
[ "$ultima" = "$ELABORATO" ] || fallito "the dictation's entry is not in storia.json (last: ${ultima:0:60})"
uguale_voci=$(jq length "$DATI/storia.json")
[ "$uguale_voci" -eq 100 ] || fallito "storia.json holds $uguale_voci entries, expected 100"
rimasti=$(find "$DATI" -name '*.tmp[0-9]*' | head -n 5)
[ -z "$rimasti" ] || fallito "SIGTERM after a paste: temporary copies left: $rimasti"
echo "SIGTERM after a paste: the entry is in storia.json (40 MB), no temporary copy left"

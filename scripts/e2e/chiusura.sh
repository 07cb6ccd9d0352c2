#!/usr/bin/env bash
# The real vocara asked to end by the system: on a desktop without a tray host and with an empty
# data folder, SIGTERM and then SIGINT (each to a fresh start, by its process id) must end it with
# status 0, the instance lock released, config.json whole and no temporary copy left behind.
#   scripts/e2e/chiusura.sh --vocara PATH --lavoro DIR
set -euo pipefail

VOCARA=
LAVORO_RICHIESTO=
while [ $# -gt 0 ]; do
  case "$1" in
    --vocara) VOCARA=$2; shift 2 ;;
    --lavoro) LAVORO_RICHIESTO=$2; shift 2 ;;
    *) echo "usage: $0 --vocara PATH --lavoro DIR" >&2; exit 2 ;;
  esac
done
[ -x "$VOCARA" ] && [ -n "$LAVORO_RICHIESTO" ] || { echo "usage: $0 --vocara PATH --lavoro DIR" >&2; exit 2; }

# shellcheck source=comune.sh
source "$(dirname "$0")/comune.sh"
prepara_lavoro "$LAVORO_RICHIESTO"
trap ferma_tutto EXIT

avvia_processo xvfb Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1280x1024x24 3>"$LAVORO/display"
aspetta 20 "Xvfb to accept connections" grep -q '^[0-9]' "$LAVORO/display"
export DISPLAY=":$(head -n 1 "$LAVORO/display")"
# No sound server and no provider: nothing is dictated here; the addresses lead nowhere.
PULSE_SERVER="unix:$LAVORO/run/nessun-pulse"
URL_FORNITORE="http://127.0.0.1:9"

DATI="$LAVORO/casa/config/Vocara"
LOCK="$LAVORO/run/vocara_istanza.lock"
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
  flock -n "$LOCK" true || fallito "SIG$segnale: the instance lock is still held"
  jq -e 'type == "object" and has("hotkey_dettatura")' "$DATI/config.json" >/dev/null ||
    fallito "SIG$segnale: config.json is not whole"
  rimasti=$(find "$DATI" -name '*.tmp[0-9]*' | head -n 5)
  [ -z "$rimasti" ] || fallito "SIG$segnale: temporary copies left: $rimasti"
  echo "SIG$segnale: vocara ended with status 0, lock released, config.json whole"
done

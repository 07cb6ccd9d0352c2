#!/usr/bin/env bash
# Measures dictations of the real `vocara --tray` on the end-to-end test's private desktop (Xvfb, a
# PulseAudio null sink with a quiet floor as the microphone, the scripted provider answering at
# once on 127.0.0.1, a focused target window): for each dictation
#   - key down to the first captured sample, as the recorder reports it in the debug log, and
#   - key up to the text in the target window: from the moment the hotkey listener saw the keys go
#     up (debug log) to the moment the window received the paste (its own clock);
# the first dictation after each start apart from the others. Prints every figure, the medians and
# the 95th percentiles; asserts nothing.
#
#   misura_dettature.sh [--vocara PATH] [--build DIR] [--avvii N] [--dettature N]
#
# Defaults: the build folder of scripts/build.sh, 3 starts of 7 dictations each. --vocara measures
# another build of the program (an older one, for a comparison) with this build's props.
set -euo pipefail

radice=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=${VOCARA_BUILD:-$radice/build}
VOCARA=
AVVII=3
DETTATURE=7
while [ $# -gt 0 ]; do
  case "$1" in
    --build) BUILD=$2; shift 2 ;;
    --vocara) VOCARA=$2; shift 2 ;;
    --avvii) AVVII=$2; shift 2 ;;
    --dettature) DETTATURE=$2; shift 2 ;;
    *) echo "usage: $0 [--vocara PATH] [--build DIR] [--avvii N] [--dettature N]" >&2; exit 2 ;;
  esac
done
BUILD=$(cd "$BUILD" && pwd)
VOCARA=${VOCARA:-$BUILD/vocara}
PROGRAMMI="$BUILD/tests/e2e"
[ -x "$VOCARA" ] && [ -x "$PROGRAMMI/fornitore_finto" ] ||
  { echo "build vocara and the tests/e2e programs in $BUILD first (scripts/build.sh)" >&2; exit 1; }

# shellcheck source=comune.sh
source "$(dirname "$0")/comune.sh"

# The debug log's "HH:MM:SS.mmm" as milliseconds since the epoch (today).
ms_del_giorno() { date -d "$(date +%F) $1" +%s%3N; }
righe_di() { if [ -f "$1" ]; then wc -l <"$1"; else echo 0; fi; }
arrivati_oltre() { [ "$(righe_di "$1")" -gt "$2" ]; }

# Prints "median p95 min max" of the numbers on standard input (nearest-rank percentile).
statistiche() {
  sort -g | awk '{ v[NR] = $1 } END {
    if (NR == 0) { print "- - - -"; exit }
    m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    k = int(0.95 * NR + 0.999999); if (k < 1) k = 1; if (k > NR) k = NR
    printf "%.1f %.1f %.1f %.1f\n", m, v[k], v[1], v[NR] }'
}

RISULTATI=$(mktemp)
trap 'rm -f "$RISULTATI"' EXIT

misura_un_avvio() {
  local avvio=$1
  prepara_lavoro "$BUILD/tests/e2e/misura_dettature.run"
  trap ferma_tutto EXIT
  avvia_desktop "$PROGRAMMI" --trascrizione "questa è una prova" --elaborato "Questa è una prova." >/dev/null
  espeak-ng -v it -w "$LAVORO/voce_nuda.wav" "Questa è una prova." || fallito "espeak-ng failed"
  sox "$LAVORO/voce_nuda.wav" "$LAVORO/voce.wav" pad 0.2 0.4
  avvia_processo bersaglio "$PROGRAMMI/finestra_bersaglio" \
    --testo "$LAVORO/bersaglio.testo" --pronta "$LAVORO/bersaglio.pronta"
  aspetta 10 "the target window" test -s "$LAVORO/bersaglio.pronta"
  scrivi_config
  avvia_vocara vocara "$VOCARA" --tray
  local debug="$LAVORO/debug.log" out="$LAVORO/vocara.out" arrivi="$LAVORO/bersaglio.testo.arrivi"
  aspetta 30 "the hotkey listener to start" grep -qsF "listener avviato" "$debug"
  sonda() { xdotool key shift; grep -qsF "press Shift_L" "$debug"; }
  aspetta 30 "the hotkey listener to hear a key" sonda
  # The program has started; what it does in the background at start (the microphone made ready)
  # is part of what the first press gets.
  local n segno segno_out incollati rilascio arrivo primo
  for ((n = 1; n <= DETTATURE; n++)); do
    segno=$(righe_di "$debug")
    segno_out=$(righe_di "$out")
    incollati=$(righe_di "$arrivi")
    xdotool keydown shift+super
    aspetta 15 "the recording to start" riga_dopo "$out" "$segno_out" "[REC] Sto registrando"
    timeout 30 paplay --device="$VOCARA_SINK" "$LAVORO/voce.wav" || { xdotool keyup shift+super; fallito "paplay failed"; }
    xdotool keyup shift+super
    aspetta 30 "the text in the window" arrivati_oltre "$arrivi" "$incollati"
    rilascio=$(tail -n "+$((segno + 1))" "$debug" | grep -m 1 -F "COMBO RILASCIATA" | cut -d' ' -f1)
    arrivo=$(tail -n 1 "$arrivi")
    primo=$(tail -n "+$((segno + 1))" "$debug" | grep -m 1 -F "[REC] primo campione" |
      sed -E 's/.*primo campione (-?[0-9.]+) ms.*/\1/' || true)
    printf '%s %s %s %s\n' "$avvio" "$n" "${primo:--}" "$((arrivo - $(ms_del_giorno "$rilascio")))" >>"$RISULTATI"
    printf 'start %d dictation %d: key down to first sample %s ms, key up to text %d ms\n' \
      "$avvio" "$n" "${primo:-(not reported)}" "$((arrivo - $(ms_del_giorno "$rilascio")))"
    # The bar's and the log's own work after the paste settles before the next press.
    sleep 0.5
  done
  ferma_tutto
  trap - EXIT
}

echo "$(basename "$VOCARA") from $(dirname "$VOCARA"); $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
for ((a = 1; a <= AVVII; a++)); do
  (misura_un_avvio "$a")
done

colonna() { awk -v c="$1" -v primo="$2" '($2 == 1) == primo && $c != "-" { print $c }' "$RISULTATI"; }
tutte() { awk -v c="$1" '$c != "-" { print $c }' "$RISULTATI"; }
echo "figures: median p95 min max (ms)"
echo "  key down to first sample, first press after start: $(colonna 3 1 | statistiche)"
echo "  key down to first sample, later presses:           $(colonna 3 0 | statistiche)"
echo "  key up to text in the window, all $(tutte 4 | wc -l) dictations:    $(tutte 4 | statistiche)"

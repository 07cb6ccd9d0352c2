#!/usr/bin/env bash
# Measures `vocara --tray` on the same private desktop as the end-to-end test (Xvfb, a notification
# area, a PulseAudio null sink, the scripted provider on 127.0.0.1): the time from start to the
# tray icon docked and to the hotkey watcher started, the resident memory 10 s after start (and
# where it goes, from /proc/PID/smaps), and, while idle from 10 s on, the CPU it uses and how often
# its threads wake. Prints the figures of each run and their medians; it asserts nothing.
#
#   misura.sh [--build DIR] [--volte N] [--finestra-cpu S] [--presentazione]
#
# Defaults: the build folder of scripts/build.sh, 3 runs, an idle window of 60 s (one clock tick in
# 60 s is 0.017 % of a core).
#
# Wake-ups are counted from the kernel's context-switch counters of every thread
# (/proc/PID/task/TID/status, voluntary and involuntary): a thread that sleeps and is woken
# switches out once when it sleeps again, so the sum of the deltas over the window is an upper
# bound of the wake-ups (a preemption counts too). The threads that woke are listed by name.
#
# --presentazione measures, in as many runs again, vocara started as on a first start (not in the
# tray, the onboarding presentation not seen yet): the CPU it uses while the presentation plays,
# over two turns of its five scenes (32 s) from 2 s after it opened; after a click on Skip, its
# CPU with the main window open; and, for comparison, the same for a start where the presentation
# had been seen already. CPU is the process's own time (user and system, every thread), which a
# busy shared machine does not inflate.
#
# Times to ready come from the programs' own clocks: the notification area writes the moment the
# icon asked to dock, and vocara's debug log (VOCARA_DEBUG) the moment the hotkey listener started;
# "hotkey heard" is when a probe key sent with xdotool was first reported by the listener (an
# upper bound, it includes xdotool's own start).
set -euo pipefail

radice=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=${VOCARA_BUILD:-$radice/build}
VOLTE=3
FINESTRA_CPU_S=60
PRESENTAZIONE=
FINESTRA_PRESENTAZIONE_S=32
while [ $# -gt 0 ]; do
  case "$1" in
    --build) BUILD=$2; shift 2 ;;
    --volte) VOLTE=$2; shift 2 ;;
    --finestra-cpu) FINESTRA_CPU_S=$2; shift 2 ;;
    --presentazione) PRESENTAZIONE=1; shift ;;
    *) echo "usage: $0 [--build DIR] [--volte N] [--finestra-cpu S] [--presentazione]" >&2; exit 2 ;;
  esac
done
BUILD=$(cd "$BUILD" && pwd)
VOCARA="$BUILD/vocara"
PROGRAMMI="$BUILD/tests/e2e"
[ -x "$VOCARA" ] && [ -x "$PROGRAMMI/fornitore_finto" ] ||
  { echo "build vocara and the tests/e2e programs in $BUILD first (scripts/build.sh)" >&2; exit 1; }

# shellcheck source=comune.sh
source "$(dirname "$0")/comune.sh"

TICK_HZ=$(getconf CLK_TCK)
ATTESA_RIPOSO_S=10

# Ticks of user and system CPU the process has used so far (fields 14 and 15 of /proc/PID/stat).
tick_cpu() {
  local stat
  stat=$(cat "/proc/$1/stat")
  # shellcheck disable=SC2086
  set -- ${stat##*) }
  echo $((${12} + ${13}))
}

# The debug log's "HH:MM:SS.mmm" of the first line holding TEXT, as milliseconds since the epoch.
ms_riga_debug() {
  local ora
  ora=$(grep -m 1 -F -- "$1" "$LAVORO/debug.log" | cut -d' ' -f1)
  [ -n "$ora" ] || return 1
  date -d "$(date +%F) $ora" +%s%3N
}

# Percent of one core that process PID uses over the next S seconds.
cpu_per_secondi() {
  local pid=$1 secondi=$2 tick_a t_a tick_b t_b
  tick_a=$(tick_cpu "$pid")
  t_a=$(ora_ms)
  sleep "$secondi"
  tick_b=$(tick_cpu "$pid")
  t_b=$(ora_ms)
  awk -v t="$((tick_b - tick_a))" -v hz="$TICK_HZ" -v ms="$((t_b - t_a))" \
    'BEGIN { printf "%.2f", 100 * (t / hz) / (ms / 1000) }'
}

# One line per thread of process PID: "TID NAME SWITCHES", switches voluntary plus involuntary.
cambi_contesto() {
  local t nome v n
  for t in /proc/"$1"/task/*; do
    nome=$(tr ' ' '_' <"$t/comm" 2>/dev/null) || continue
    v=$(awk '/^voluntary_ctxt_switches:/ { print $2 }' "$t/status" 2>/dev/null) || continue
    n=$(awk '/^nonvoluntary_ctxt_switches:/ { print $2 }' "$t/status" 2>/dev/null) || continue
    echo "${t##*/} $nome $((v + n))"
  done
}

# The wake-ups between two cambi_contesto listings, A and B: "TOTAL" on the first line, then
# "NAME:COUNT" of each thread that woke (a thread born in between counts from zero).
risvegli() {
  awk 'NR == FNR { prima[$1] = $3; next }
       { d = $3 - (($1 in prima) ? prima[$1] : 0); if (d > 0) { tot += d; per[$2] += d } }
       END { print tot + 0; for (n in per) print n ":" per[n] }' "$1" "$2"
}

# Where the resident memory of PID goes: the largest mappings by file (anonymous memory by kind),
# in KiB, the largest first.
memoria_per_mappatura() {
  awk '/^[0-9a-f]+-[0-9a-f]+ / { nome = (NF >= 6) ? $6 : "[anonymous]"; sub(/.*\//, "", nome); next }
       /^Rss:/ { rss[nome] += $2 }
       END { for (n in rss) if (rss[n] > 0) print rss[n], n }' "/proc/$1/smaps" | sort -rn
}

mediana() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

misura_una_volta() {
  local n=$1
  prepara_lavoro "$BUILD/tests/e2e/misura.run"
  trap ferma_tutto EXIT
  avvia_desktop "$PROGRAMMI" >/dev/null
  scrivi_config

  local t0 pid
  t0=$(ora_ms)
  avvia_vocara vocara "$VOCARA" --tray
  pid=$VOCARA_PID
  aspetta 30 "the tray icon to dock" grep -q aggancio "$LAVORO/tray.agganci"
  aspetta 30 "the hotkey listener to start" grep -qF "listener avviato" "$LAVORO/debug.log"
  sonda() { xdotool key shift; grep -qF "press Shift_L" "$LAVORO/debug.log"; }
  aspetta 30 "the hotkey listener to hear a key" sonda
  local t_sentito
  t_sentito=$(ora_ms)
  local t_tray t_hotkey
  t_tray=$(head -n 1 "$LAVORO/tray.agganci" | cut -d' ' -f1)
  t_hotkey=$(ms_riga_debug "listener avviato")

  # Idle from here on: nothing is pressed, nothing is shown.
  local resto_ms=$((t0 + ATTESA_RIPOSO_S * 1000 - $(ora_ms)))
  ((resto_ms > 0)) && sleep "$((resto_ms / 1000)).$(printf '%03d' $((resto_ms % 1000)))"
  in_vita "$pid" || fallito "vocara ended before the measurement"
  local rss hwm fili tick_a t_a tick_b t_b sveglie_a sveglie_b
  rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status")
  hwm=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status")
  fili=$(awk '/^Threads:/ { print $2 }' "/proc/$pid/status")
  {
    echo "run $n, resident memory $((rss / 1024)) MiB:"
    awk '/^(Rss|Pss_Anon|Pss_File|Pss_Shmem|Shared_Clean|Private_Clean|Private_Dirty):/ { printf "  %s %d KiB\n", $1, $2 }' \
      "/proc/$pid/smaps_rollup"
    echo "  largest mappings (KiB):"
    memoria_per_mappatura "$pid" | head -n 20 | sed 's/^/    /'
  } >"$MEMORIA.$n"
  sveglie_a=$(mktemp)
  sveglie_b=$(mktemp)
  cambi_contesto "$pid" >"$sveglie_a"
  tick_a=$(tick_cpu "$pid")
  t_a=$(ora_ms)
  sleep "$FINESTRA_CPU_S"
  tick_b=$(tick_cpu "$pid")
  t_b=$(ora_ms)
  cambi_contesto "$pid" >"$sveglie_b"
  local sveglie per_filo
  sveglie=$(risvegli "$sveglie_a" "$sveglie_b" | head -n 1)
  per_filo=$(risvegli "$sveglie_a" "$sveglie_b" | tail -n +2 | sort -t: -k2 -rn | tr '\n' ' ')
  rm -f "$sveglie_a" "$sveglie_b"

  local cpu_avvio_ms cpu_riposo
  cpu_avvio_ms=$((tick_a * 1000 / TICK_HZ))
  cpu_riposo=$(awk -v t="$((tick_b - tick_a))" -v hz="$TICK_HZ" -v ms="$((t_b - t_a))" \
    'BEGIN { printf "%.2f", 100 * (t / hz) / (ms / 1000) }')
  local sveglie_s
  sveglie_s=$(awk -v w="$sveglie" -v ms="$((t_b - t_a))" 'BEGIN { printf "%.2f", w / (ms / 1000) }')
  printf '%s\n' "$((t_tray - t0)) $((t_hotkey - t0)) $((t_sentito - t0)) $((rss / 1024)) $((hwm / 1024)) $cpu_riposo $cpu_avvio_ms $fili $sveglie $sveglie_s $((rss * 10 / 1024))" \
    >>"$RISULTATI"
  printf 'run %d: tray icon docked %5d ms, hotkey listener started %5d ms, probe key heard %5d ms; RSS %d MiB (peak %d MiB), idle CPU %s %% of one core, start-up CPU %d ms, %d threads\n' \
    "$n" "$((t_tray - t0))" "$((t_hotkey - t0))" "$((t_sentito - t0))" "$((rss / 1024))" "$((hwm / 1024))" \
    "$cpu_riposo" "$cpu_avvio_ms" "$fili"
  printf '       idle %d s: %d wake-ups (%s a second); by thread: %s\n' \
    "$FINESTRA_CPU_S" "$sveglie" "$sveglie_s" "$per_filo"
  ferma_tutto
  trap - EXIT
}

misura_presentazione() {
  local n=$1 titolo pid dati cpu_gioca cpu_dopo cpu_vista
  prepara_lavoro "$BUILD/tests/e2e/misura.run"
  trap ferma_tutto EXIT
  avvia_desktop "$PROGRAMMI" >/dev/null
  scrivi_config
  dati="$LAVORO/casa/config/Vocara"
  titolo=$(titolo_presentazione "$dati/config.json")

  avvia_vocara presentazione "$VOCARA"
  pid=$VOCARA_PID
  aspetta 30 "the presentation" presentazione_a_video "$pid" "$titolo"
  sleep 2
  cpu_gioca=$(cpu_per_secondi "$pid" "$FINESTRA_PRESENTAZIONE_S")
  clicca_presentazione "$SALTA_DAL_FONDO_PX"
  aspetta 15 "Skip to close the presentation" presentazione_chiusa "$pid" "$titolo"
  sleep 2
  cpu_dopo=$(cpu_per_secondi "$pid" "$FINESTRA_CPU_S")
  ferma_pid "$pid"

  # The same start once the presentation has been seen: the main window alone.
  [ "$(jq -c .presentazione_vista "$dati/config.json")" = true ] || fallito "the presentation was not marked as seen"
  avvia_vocara vista "$VOCARA"
  pid=$VOCARA_PID
  principale() { xdotool search --all --onlyvisible --pid "$pid" --name '^Vocara$' >/dev/null 2>&1; }
  aspetta 30 "the main window" principale
  sleep 4
  cpu_vista=$(cpu_per_secondi "$pid" "$FINESTRA_CPU_S")
  printf '%s\n' "$cpu_gioca $cpu_dopo $cpu_vista" >>"$RISULTATI_PRESENTAZIONE"
  printf 'run %d: presentation playing %s %% of one core over %d s; after Skip %s %%; a start with it seen %s %% (over %d s each)\n' \
    "$n" "$cpu_gioca" "$FINESTRA_PRESENTAZIONE_S" "$cpu_dopo" "$cpu_vista" "$FINESTRA_CPU_S"
  ferma_tutto
  trap - EXIT
}

RISULTATI=$(mktemp)
RISULTATI_PRESENTAZIONE=$(mktemp)
MEMORIA=$(mktemp)
trap 'rm -f "$RISULTATI" "$RISULTATI_PRESENTAZIONE" "$MEMORIA"*' EXIT
echo "vocara --tray on a private Xvfb desktop; $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
for ((v = 1; v <= VOLTE; v++)); do
  (misura_una_volta "$v")
done
colonna() { awk -v c="$1" '{ print $c }' "$RISULTATI" | mediana; }
echo "medians of $VOLTE runs:"
echo "  start to tray icon docked:     $(colonna 1) ms"
echo "  start to hotkey listener:      $(colonna 2) ms"
echo "  start to probe key heard:      $(colonna 3) ms"
echo "  resident memory after ${ATTESA_RIPOSO_S} s:  $(awk '{ print $11 / 10 }' "$RISULTATI" | mediana) MiB (peak $(colonna 5) MiB)"
echo "  idle CPU from ${ATTESA_RIPOSO_S} s to $((ATTESA_RIPOSO_S + FINESTRA_CPU_S)) s:  $(colonna 6) % of one core (runs: $(awk '{ print $6 }' "$RISULTATI" | tr '\n' ' '))"
echo "  wake-ups over those ${FINESTRA_CPU_S} s:  $(colonna 9) ($(colonna 10) a second)"
echo "  CPU used by the first ${ATTESA_RIPOSO_S} s:  $(colonna 7) ms"
echo "where the resident memory of the last run goes:"
cat "$MEMORIA.$VOLTE" 2>/dev/null || true
if [ -n "$PRESENTAZIONE" ]; then
  for ((v = 1; v <= VOLTE; v++)); do
    (misura_presentazione "$v")
  done
  colonna_p() { awk -v c="$1" '{ print $c }' "$RISULTATI_PRESENTAZIONE" | mediana; }
  echo "medians of $VOLTE runs, vocara started as on a first start:"
  echo "  while the presentation plays:        $(colonna_p 1) % of one core"
  echo "  after Skip, main window open:        $(colonna_p 2) % of one core"
  echo "  a start with the presentation seen:  $(colonna_p 3) % of one core"
fi

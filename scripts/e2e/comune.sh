# shellcheck shell=bash
# The globals set here are read by the scripts that source this one, where shellcheck cannot follow
# them.
# shellcheck disable=SC2034
# Shared by the desktop end-to-end tests and the measurement scripts: a private desktop for one run
# of the real vocara. Sourced, not run.
#
#   leggi_argomenti "$@"   --vocara PATH --programmi DIR --lavoro DIR, or the usage and the end
#   richiedi_programmi P... ends the run when one of the programs is missing
#   prepara_lavoro DIR     fresh work folder (DIR is removed first: it must be the run's own)
#   inizia_lavoro DIR      the same, and the run's processes stopped however the script ends
#   avvia_desktop          Xvfb on a free display number, the notification area, the PulseAudio
#                          null sink as microphone, the scripted provider; exports DISPLAY,
#                          PULSE_SERVER, VOCARA_SINK, URL_FORNITORE
#   avvia_audio, avvia_fornitore   the last two alone (a desktop that is not Xvfb)
#   scrivi_config          $XDG_CONFIG_HOME/Vocara/config.json with a Groq key for speech and text
#   avvia_bus_accessibilita a private session bus with the AT-SPI bus launcher; vocara started
#                          afterwards publishes its accessible tree there (BUS_SESSIONE)
#   avvia_vocara NAME ARGS... starts vocara in the run's environment, output in $LAVORO/NAME.out;
#                          its process id in VOCARA_PID
#   aspetta SECONDS WHAT COMMAND...   polls COMMAND every 50 ms until it succeeds, or fails the run
#   ferma_tutto            stops every process started here, by its process id, newest first
#   titolo_presentazione CONFIG   the onboarding presentation's window title in CONFIG's language
#   presentazione_a_video PID TITLE, presentazione_chiusa PID TITLE, clicca_presentazione DY
#                          find, watch and click the onboarding presentation
#
# Every process started here is recorded with its start time in $LAVORO/processi, so that a guard
# started beside the run stops them even when the run itself is killed (ctest's time-out).

E2E_SCRIPT=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
CHIAVE_GROQ="gsk_finta_chiave_e2e"
PROCESSI=()
# Prefix that runs a program of the run as another user (setpriv ...); empty: this shell's user.
COME=()

# The arguments of the desktop scripts: --vocara PATH --programmi DIR --lavoro DIR; sets VOCARA,
# PROGRAMMI and LAVORO_RICHIESTO, or prints the usage and ends the script.
leggi_argomenti() {
  local uso="usage: $0 --vocara PATH --programmi DIR --lavoro DIR"
  VOCARA=
  PROGRAMMI=
  LAVORO_RICHIESTO=
  while [ $# -gt 0 ]; do
    case "$1" in
      --vocara) VOCARA=$2; shift 2 ;;
      --programmi) PROGRAMMI=$2; shift 2 ;;
      --lavoro) LAVORO_RICHIESTO=$2; shift 2 ;;
      *) echo "$uso" >&2; exit 2 ;;
    esac
  done
  [ -x "$VOCARA" ] && [ -d "$PROGRAMMI" ] && [ -n "$LAVORO_RICHIESTO" ] || { echo "$uso" >&2; exit 2; }
}

# Ends the script when a program it needs is missing.
richiedi_programmi() {
  local programma
  for programma in "$@"; do
    command -v "$programma" >/dev/null ||
      { echo "missing program: $programma (scripts/install-deps.sh)" >&2; exit 1; }
  done
}

ora_ms() {
  local t=${EPOCHREALTIME//[.,]/}
  echo $((t / 1000))
}

# What the run is doing: "[TAG 12.3 s] text" on the standard output, TAG being the script's
# ETICHETTA and the time counted from inizio_totale: from here, unless the script starts it later.
inizio_totale=$(ora_ms)
passo() { printf '[%s %6.1f s] %s\n' "${ETICHETTA:-e2e}" "$(( $(ora_ms) - inizio_totale ))e-3" "$*"; }
# uguale DESCRIPTION ACTUAL EXPECTED: the run fails when the two differ.
uguale() { [ "$2" = "$3" ] || fallito "$1: expected '$3', got '$2'"; }

# Field 22 of /proc/PID/stat: when the process started, in clock ticks since boot. A process id
# together with it names one process, even after the id is reused.
inizio_processo() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  # shellcheck disable=SC2086
  set -- ${stat##*) }
  echo "${20}"
}

# What went wrong, with what the run's programs said, then the end of the run.
fallito() {
  echo "FAILED: $*" >&2
  diagnostica >&2 || true
  exit 1
}

diagnostica() {
  local f
  for f in "$LAVORO"/*.out "$LAVORO"/*.err "$LAVORO/debug.log"; do
    [ -s "$f" ] || continue
    echo "----- last lines of ${f#"$LAVORO"/} -----"
    tail -n 40 "$f"
  done
  echo "----- requests at the fake provider -----"
  ls "$LAVORO/fornitore/richieste" 2>/dev/null | tr '\n' ' '
  echo
  # A script may add what only it knows (the windows of its desktop).
  if declare -F diagnostica_desktop >/dev/null; then diagnostica_desktop; fi
}

aspetta() {
  local limite_s=$1 cosa=$2
  shift 2
  local fine=$(($(ora_ms) + limite_s * 1000))
  until "$@"; do
    if (($(ora_ms) >= fine)); then
      fallito "waited ${limite_s} s for: $cosa"
    fi
    sleep 0.05
  done
}

# True when FILE has a line containing TEXT after its first SKIP lines.
riga_dopo() {
  local file=$1 salta=$2 testo=$3
  [ -f "$file" ] && tail -n "+$((salta + 1))" "$file" | grep -qF -- "$testo"
}

righe() { if [ -f "$1" ]; then wc -l <"$1"; else echo 0; fi; }

# Starts a command in the background with its output in files; records it to be stopped.
avvia_processo() {
  local nome=$1
  shift
  "$@" >"$LAVORO/$nome.out" 2>"$LAVORO/$nome.err" </dev/null &
  ULTIMO_PID=$!
  registra_processo "$ULTIMO_PID"
}

registra_processo() {
  PROCESSI+=("$1")
  echo "$1 $(inizio_processo "$1" || echo 0)" >>"$LAVORO/processi"
}

in_vita() { kill -0 "$1" 2>/dev/null; }

# TERM, then KILL when the process is still there after 5 s. Only processes of this run.
ferma_pid() {
  local pid=$1 i
  in_vita "$pid" || return 0
  kill -TERM "$pid" 2>/dev/null || true
  for ((i = 0; i < 100; i++)); do
    in_vita "$pid" || break
    sleep 0.05
  done
  if in_vita "$pid"; then kill -KILL "$pid" 2>/dev/null || true; fi
  wait "$pid" 2>/dev/null || true
}

ferma_tutto() {
  local i
  for ((i = ${#PROCESSI[@]} - 1; i >= 0; i--)); do ferma_pid "${PROCESSI[i]}"; done
  PROCESSI=()
  if [ -n "${PULSE_SERVER:-}" ]; then
    XDG_RUNTIME_DIR="$LAVORO/run" "$E2E_SCRIPT/pulse_null_sink.sh" stop >/dev/null 2>&1 || true
  fi
  if [ -n "${GUARDIA_PID:-}" ]; then kill "$GUARDIA_PID" 2>/dev/null || true; fi
}

# The run's own folder (prepara_lavoro) and its end: whatever ends the script, every process it
# started is stopped; a Ctrl+C or a TERM ends it.
inizia_lavoro() {
  prepara_lavoro "$1"
  trap ferma_tutto EXIT
  trap 'exit 1' INT TERM
}

prepara_lavoro() {
  LAVORO=$1
  case "$LAVORO" in
    /*) ;;
    *) echo "the work folder must be an absolute path" >&2; exit 2 ;;
  esac
  rm -rf -- "$LAVORO"
  mkdir -p "$LAVORO"/{casa/config,run,tmp,fornitore}
  chmod 700 "$LAVORO/run"
  : >"$LAVORO/processi"
  # Stops what the run left behind if the run itself is killed; a recorded process is stopped only
  # while it is still the one that was recorded (same start time).
  setsid bash -c '
    while kill -0 "$1" 2>/dev/null; do sleep 1; done
    while read -r pid inizio; do
      stat=$(cat "/proc/$pid/stat" 2>/dev/null) || continue
      set -- ${stat##*) }
      [ "${20}" = "$inizio" ] && kill -TERM "$pid" 2>/dev/null
    done <"$2"
  ' guardia "$$" "$LAVORO/processi" </dev/null >/dev/null 2>&1 &
  GUARDIA_PID=$!
}

# A session bus of the run's own with the accessibility bus launcher on it: vocara then publishes
# its accessible tree (QT_LINUX_ACCESSIBILITY_ALWAYS_ON), and tests/e2e/atspi.py reads it.
avvia_bus_accessibilita() {
  local lanciatore="" l
  for l in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
    if [ -x "$l" ]; then lanciatore=$l; break; fi
  done
  [ -n "$lanciatore" ] || fallito "at-spi-bus-launcher is missing (scripts/install-deps.sh)"
  avvia_processo bus dbus-daemon --session --nofork --nopidfile \
    --address="unix:path=$LAVORO/run/bus" --print-address=3 3>"$LAVORO/bus.indirizzo"
  aspetta 10 "the private session bus" test -s "$LAVORO/bus.indirizzo"
  BUS_SESSIONE=$(head -n 1 "$LAVORO/bus.indirizzo")
  export BUS_SESSIONE
  avvia_processo atspi env -i "PATH=$PATH" "HOME=$LAVORO/casa" "XDG_RUNTIME_DIR=$LAVORO/run" \
    "DISPLAY=$DISPLAY" "DBUS_SESSION_BUS_ADDRESS=$BUS_SESSIONE" "$lanciatore" --launch-immediately
  aspetta 10 "the accessibility bus" bus_accessibilita_pronto
}

bus_accessibilita_pronto() {
  DBUS_SESSION_BUS_ADDRESS=$BUS_SESSIONE dbus-send --session --print-reply \
    --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1
}

# atspi.py against the run's buses.
atspi() {
  env -i "PATH=$PATH" "HOME=$LAVORO/casa" "XDG_RUNTIME_DIR=$LAVORO/run" "DISPLAY=$DISPLAY" \
    "DBUS_SESSION_BUS_ADDRESS=$BUS_SESSIONE" /usr/bin/python3 "$E2E_SCRIPT/../../tests/e2e/atspi.py" "$@"
}

# The environment of every program of the run: nothing of the caller's desktop, session bus,
# proxies or data folder leaks in. With the run's own bus (avvia_bus_accessibilita) vocara
# publishes its accessible tree there.
ambiente_vocara() {
  if [ -n "${BUS_SESSIONE:-}" ]; then
    printf '%s\n' "QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1" "DBUS_SESSION_BUS_ADDRESS=$BUS_SESSIONE"
  else
    printf '%s\n' "QT_ACCESSIBILITY=0" "NO_AT_BRIDGE=1" \
      "DBUS_SESSION_BUS_ADDRESS=unix:path=$LAVORO/run/nessun-bus"
  fi
  printf '%s\n' \
    "HOME=$LAVORO/casa" \
    "XDG_CONFIG_HOME=$LAVORO/casa/config" \
    "XDG_RUNTIME_DIR=$LAVORO/run" \
    "TMPDIR=$LAVORO/tmp" \
    "PATH=$PATH" \
    "LANG=C.UTF-8" \
    "DISPLAY=$DISPLAY" \
    "XDG_SESSION_TYPE=x11" \
    "QT_QPA_PLATFORM=xcb" \
    "PULSE_SERVER=$PULSE_SERVER" \
    "VOCARA_DEBUG=1" \
    "VOCARA_DEBUG_FILE=$LAVORO/debug.log" \
    "NO_PROXY=127.0.0.1" \
    "no_proxy=127.0.0.1"
  local v
  for v in VOCARA_URL_API VOCARA_URL_SITO VOCARA_URL_GROQ VOCARA_URL_OPENAI VOCARA_URL_DEEPGRAM \
    VOCARA_URL_ANTHROPIC VOCARA_URL_DEEPSEEK VOCARA_URL_QWEN; do
    echo "$v=$URL_FORNITORE"
  done
}

avvia_desktop() {
  local programmi=$1
  shift
  # The X server: -displayfd makes it choose a display number nobody uses and write it once it
  # accepts connections.
  avvia_processo xvfb Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1280x1024x24 3>"$LAVORO/display"
  aspetta 20 "Xvfb to accept connections" grep -q '^[0-9]' "$LAVORO/display"
  DISPLAY=":$(head -n 1 "$LAVORO/display")"
export DISPLAY

  avvia_processo area_notifica "$programmi/area_notifica_finta" \
    --agganci "$LAVORO/tray.agganci" --pronta "$LAVORO/tray.pronta"
  aspetta 10 "the notification area" test -s "$LAVORO/tray.pronta"

  avvia_audio
  avvia_fornitore "$programmi" "$@"
}

# The PulseAudio null sink as microphone, run as the run's user (COME); exports PULSE_SERVER and
# VOCARA_SINK.
avvia_audio() {
  local uscita sorvegliato=$$
  # A server of another user cannot watch this shell (kill -0 is refused): the guard of
  # prepara_lavoro and ferma_tutto stop it instead.
  [ ${#COME[@]} -eq 0 ] || sorvegliato=
  uscita=$(XDG_RUNTIME_DIR="$LAVORO/run" HOME="${CASA_AUDIO:-$HOME}" \
    "${COME[@]}" "$E2E_SCRIPT/pulse_null_sink.sh" start $sorvegliato) ||
    fallito "the PulseAudio null sink did not start"
  export PULSE_SERVER VOCARA_SINK
  PULSE_SERVER=$(sed -n 's/^PULSE_SERVER=//p' <<<"$uscita")
  VOCARA_SINK=$(sed -n 's/^VOCARA_SINK=//p' <<<"$uscita")
  [ -n "$PULSE_SERVER" ] && [ -n "$VOCARA_SINK" ] || fallito "the PulseAudio helper printed no server"
  local pid_pulse
  pid_pulse=$(cat "$LAVORO/run/vocara-pulse/pid" 2>/dev/null || true)
  [ -n "$pid_pulse" ] && echo "$pid_pulse $(inizio_processo "$pid_pulse" || echo 0)" >>"$LAVORO/processi"
  # The null sink's monitor delivers nothing while nothing plays into it, so a recording would only
  # begin with the speech. Room noise far below the speech threshold (an RMS of about 10 on the
  # 16-bit scale) keeps it flowing from the first moment, as a real microphone does.
  sox -n -r 8000 -c 1 -b 16 "$LAVORO/fondo.wav" synth 1200 whitenoise vol 0.0005 ||
    fallito "sox could not make the microphone's floor"
  avvia_processo fondo paplay --device="$VOCARA_SINK" "$LAVORO/fondo.wav"
  return 0
}

# The scripted provider; sets URL_FORNITORE.
avvia_fornitore() {
  local programmi=$1
  shift
  avvia_processo fornitore "$programmi/fornitore_finto" --cartella "$LAVORO/fornitore" "$@"
  aspetta 10 "the fake provider to listen" test -s "$LAVORO/fornitore/porta"
  URL_FORNITORE="http://127.0.0.1:$(head -n 1 "$LAVORO/fornitore/porta")"
}

scrivi_config() {
  local dati="$LAVORO/casa/config/Vocara"
  mkdir -p "$dati"
  chmod 700 "$dati"
  (
    umask 077
    # Only what this test sets: the program reads every other key as its default.
    cat >"$dati/config.json" <<EOF
{
 "hotkey_dettatura": "shift+windows",
 "lingua_ui": "it",
 "lingua": "it",
 "vocabolario": ["Vocara", "Xvfb"],
 "stt_attivo": "groq",
 "llm_attivo": "groq",
 "stt": {"groq": {"api_key": "$CHIAVE_GROQ", "modello": "whisper-large-v3-turbo"}},
 "llm": {"groq": {"api_key": "$CHIAVE_GROQ", "modello": "llama-3.3-70b-versatile"}}
}
EOF
  )
}

avvia_vocara() {
  local nome=$1 eseguibile=$2
  shift 2
  local -a ambiente
  mapfile -t ambiente < <(ambiente_vocara)
  avvia_processo "$nome" env -i "${ambiente[@]}" "$eseguibile" "$@"
  VOCARA_PID=$ULTIMO_PID
}

# --- the onboarding presentation ------------------------------------------------------------------
CATALOGO="$E2E_SCRIPT/../../src/traduzioni/catalogo"

# Its window is titled with its heading, in the interface language of the configuration.
titolo_presentazione() {
  jq -r .pres_titolo "$CATALOGO/$(jq -r '.lingua_ui // "en"' "$1").json"
}

# The presentation of vocara PID, titled TITLE: its window id in PRESENTAZIONE when it is on screen.
presentazione_a_video() {
  in_vita "$1" || fallito "vocara ended while its presentation was awaited"
  PRESENTAZIONE=$(xdotool search --all --onlyvisible --pid "$1" --name "^$2\$" 2>/dev/null | head -n 1)
  [ -n "$PRESENTAZIONE" ]
}
presentazione_chiusa() { ! xdotool search --all --onlyvisible --pid "$1" --name "^$2\$" >/dev/null 2>&1; }

# Where to click, in pixels above the pop-up's bottom edge, in the middle. At interface scale 1
# (this Xvfb's 96 dpi) its bottom holds, upwards: a 22 px margin, the Skip row (a 13 px line with
# 8 px above and below, about 34 px), 10 px, the 46 px Try it now button. So Skip's middle is
# about 39 px up and the button's 89 px up (23 px either way is still the button).
SALTA_DAL_FONDO_PX=39
PROVA_DAL_FONDO_PX=89

# Clicks the presentation's window DY pixels above its bottom edge with the real pointer.
clicca_presentazione() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$PRESENTAZIONE")"
  xdotool mousemove --sync "$((X + WIDTH / 2))" "$((Y + HEIGHT - $1))" click 1
}

# The user comes to the window $1 with a click on its heading (75 px below its top edge, at the
# middle). The X server takes a focus request only if it is not older than the last focus change,
# and Qt stamps its request with the time of the last event it saw: with no window manager here, a
# focus given by xdotool (stamped "now") makes a request the program then makes for another of its
# windows look old. A click carries its own time, as a window manager's click or key does.
vieni_alla_finestra() {
  local X Y WIDTH
  eval "$(xdotool getwindowgeometry --shell "$1" | grep -E '^(X|Y|WIDTH)=')"
  xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + 75)) click 1
}

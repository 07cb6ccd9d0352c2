#!/usr/bin/env bash
# A PulseAudio server of its own with a null sink whose monitor is the default source: a
# microphone that hears exactly what is played into the sink, on a machine without sound hardware.
# The real-audio tests and the desktop end-to-end test share it.
#
#   pulse_null_sink.sh start [PID]   starts the server on $XDG_RUNTIME_DIR and prints
#                                    PULSE_SERVER=unix:<socket> and VOCARA_SINK=<sink> lines;
#                                    with PID, the server is also stopped as soon as that process
#                                    ends, so a test that crashes never leaves it behind
#   pulse_null_sink.sh stop          stops the server that start left there, by its process id
#
# Works as root without --system: PulseAudio only warns about root in per-user mode. The server
# listens on its own socket with anonymous access, loads nothing but the two modules it needs and
# never exits on its own; clients find it through PULSE_SERVER (the ALSA pulse plugin too).
#
# The sink is loaded without rewinds: with them, a new stream played into it (a beep, the speech)
# can make the server drop up to a second from recordings already running on its monitor. And its
# monitor delivers nothing while nothing plays: whoever needs a microphone that flows from the
# first moment, as a real one does, plays a quiet floor into the sink (scripts/e2e/comune.sh).
set -euo pipefail

: "${XDG_RUNTIME_DIR:?XDG_RUNTIME_DIR must name the runtime folder of this run}"
SINK=${VOCARA_SINK:-vocara_null}
stato="$XDG_RUNTIME_DIR/vocara-pulse"
ATTESA_DECIMI=100  # 10 s for the server to answer, or to end after TERM

server_di() { cat "$stato/server" 2>/dev/null || true; }

in_vita() { [ -n "${1:-}" ] && kill -0 "$1" 2>/dev/null; }

ferma() {
  local pid sorvegliante cartella_socket i
  pid=$(cat "$stato/pid" 2>/dev/null || true)
  sorvegliante=$(cat "$stato/sorvegliante" 2>/dev/null || true)
  if in_vita "$sorvegliante"; then kill "$sorvegliante" 2>/dev/null || true; fi
  if in_vita "$pid"; then
    kill -TERM "$pid" 2>/dev/null || true
    for ((i = 0; i < ATTESA_DECIMI; i++)); do in_vita "$pid" || break; sleep 0.1; done
    if in_vita "$pid"; then kill -KILL "$pid" 2>/dev/null || true; fi
  fi
  cartella_socket=$(cat "$stato/cartella_socket" 2>/dev/null || true)
  case "$cartella_socket" in
    /tmp/vocara-pulse.*) rm -rf -- "$cartella_socket" ;;
  esac
  rm -f "$stato/pid" "$stato/sorvegliante" "$stato/server" "$stato/cartella_socket"
}

avvia() {
  local da_sorvegliare=${1:-} cartella_socket socket pid i
  if in_vita "$(cat "$stato/pid" 2>/dev/null || true)"; then
    echo "pulse_null_sink: a server of this runtime folder is already running" >&2
    exit 1
  fi
  ferma
  mkdir -p "$stato"
  chmod 700 "$XDG_RUNTIME_DIR" "$stato"
  # A Unix socket path holds at most 107 bytes; a deep build folder gets a short one in /tmp.
  cartella_socket="$stato"
  if [ ${#cartella_socket} -gt 90 ]; then
    cartella_socket=$(mktemp -d /tmp/vocara-pulse.XXXXXX)
    echo "$cartella_socket" >"$stato/cartella_socket"
  fi
  socket="$cartella_socket/native"
  echo "unix:$socket" >"$stato/server"

  # setsid: the server must not receive the signals meant for the test's own process group.
  setsid pulseaudio -n --daemonize=no --system=no --use-pid-file=no --exit-idle-time=-1 \
    --disallow-exit --disable-shm=yes --log-target=file:"$stato/pulseaudio.log" \
    -L "module-native-protocol-unix socket=$socket auth-anonymous=1" \
    -L "module-null-sink sink_name=$SINK norewinds=1" \
    </dev/null >/dev/null 2>&1 &
  pid=$!
  echo "$pid" >"$stato/pid"

  for ((i = 0; i < ATTESA_DECIMI; i++)); do
    if ! in_vita "$pid"; then break; fi
    if pactl --server="unix:$socket" info >/dev/null 2>&1; then break; fi
    sleep 0.1
  done
  if ! pactl --server="unix:$socket" info >/dev/null 2>&1; then
    echo "pulse_null_sink: the server did not start; its log:" >&2
    cat "$stato/pulseaudio.log" >&2 2>/dev/null || true
    ferma
    exit 1
  fi
  pactl --server="unix:$socket" set-default-sink "$SINK"
  pactl --server="unix:$socket" set-default-source "$SINK.monitor"

  if [ -n "$da_sorvegliare" ]; then
    # Stops the server, by its process id, once the process that asked for it is gone.
    setsid bash -c 'while kill -0 "$1" 2>/dev/null && kill -0 "$2" 2>/dev/null; do sleep 1; done
                    kill -TERM "$2" 2>/dev/null' sorvegliante "$da_sorvegliare" "$pid" \
      </dev/null >/dev/null 2>&1 &
    echo "$!" >"$stato/sorvegliante"
  fi

  echo "PULSE_SERVER=unix:$socket"
  echo "VOCARA_SINK=$SINK"
}

case "${1:-}" in
  start) avvia "${2:-}" ;;
  stop) ferma ;;
  *) echo "usage: $0 start [PID] | stop" >&2; exit 2 ;;
esac

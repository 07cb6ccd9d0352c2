# shellcheck shell=bash
# The globals set here are read by the scripts that source this one, where shellcheck cannot follow
# them.
# shellcheck disable=SC2034
# Shared by the Wayland end-to-end tests (sway, KWin), after comune.sh. Sourced, not run.
#
#   utente_desktop             before prepara_lavoro: as root, every program of the desktop runs as
#                              the unprivileged uid 65534 (compositors refuse root), and a work
#                              folder out of its reach moves to the temporary folder
#   rendi_raggiungibili VAR... after it: the programs named by the variables are copied into the
#                              run's folder when that user cannot run them where they are
#   come_utente NAME PROGRAM ARGS...   a program of the desktop, in the background
#   avvia_bus_privato          a session bus of the run's own at $RUN/bus-portale; sets BUS
#   avvia_vocara_wayland NAME BUS DESKTOP   vocara --tray on the compositor, output in $LAVORO/NAME.out;
#                              with the compositor's XWayland in DISPLAY_XWAYLAND, as a desktop
#                              session gives it
#   sintetizza_voce FRASE      $LAVORO/voce.wav with a margin of silence; sets DURATA_MS
#   avvia_campo                the native Wayland Qt field dictated into, mapped and focused
#   testo_campo, campo_contiene_esattamente TEXT   what the field holds
#   display_xwayland PID       the X display (DISPLAY_XWAYLAND) and its key (XAUTHORITY_XWAYLAND)
#                              of the XWayland that the compositor PID started
#   appunti, appunti_contengono TEXT   the Wayland clipboard, read with wl-paste
#   barra_in_basso W H         the floating bar, found through XWayland, sits above the bottom of
#                              the W x H screen, not where the compositor would put a window

utente_desktop() {
  local vecchio altrove
  # A previous run that happened in the temporary folder leaves it there for a look.
  vecchio=$(readlink "$LAVORO_RICHIESTO" 2>/dev/null || true)
  case "$vecchio" in /tmp/vocara-e2e-*) rm -rf -- "$vecchio" "$LAVORO_RICHIESTO" ;; esac
  [ "$(id -u)" -eq 0 ] || return 0
  COME=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  mkdir -p "$(dirname "$LAVORO_RICHIESTO")"
  if ! "${COME[@]}" test -x "$(dirname "$LAVORO_RICHIESTO")"; then
    # The build folder is out of that user's reach (a checkout under /root): the run happens in
    # the temporary folder, and the requested folder points there.
    rm -rf -- "$LAVORO_RICHIESTO"
    altrove=$(mktemp -d "/tmp/vocara-e2e-${LAVORO_RICHIESTO##*/}.XXXXXX")
    ln -s "$altrove" "$LAVORO_RICHIESTO"
    LAVORO_RICHIESTO=$altrove
  fi
}

rendi_raggiungibili() {
  [ ${#COME[@]} -gt 0 ] || return 0
  chmod 755 "$LAVORO"
  local nome copia=0
  for nome in "$@"; do
    local -n programma=$nome
    "${COME[@]}" test -x "$programma" || copia=1
  done
  if [ "$copia" -eq 1 ]; then
    # The interface's assets go beside vocara.
    mkdir -p "$LAVORO/bin"
    cp -r "$E2E_SCRIPT/../../assets" "$LAVORO/bin/assets"
    for nome in "$@"; do
      local -n programma=$nome
      cp "$programma" "$LAVORO/bin/"
      programma="$LAVORO/bin/${programma##*/}"
    done
  fi
  chown -R 65534:65534 "$LAVORO"
}

# The environment of the desktop's programs: nothing of the caller's session leaks in.
ambiente_desktop() {
  printf '%s\n' "HOME=$LAVORO/casa" "XDG_RUNTIME_DIR=$RUN" "PATH=$PATH" "LANG=C.UTF-8"
  [ -z "${WAYLAND_DISPLAY:-}" ] || echo "WAYLAND_DISPLAY=$WAYLAND_DISPLAY"
}

come_utente() {
  local nome=$1 ambiente
  shift
  mapfile -t ambiente < <(ambiente_desktop)
  avvia_processo "$nome" "${COME[@]}" env -i "${ambiente[@]}" "$@"
}

avvia_bus_privato() {
  BUS="unix:path=$RUN/bus-portale"
  cat >"$LAVORO/bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig><type>session</type><listen>$BUS</listen><auth>EXTERNAL</auth>
<policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/>
<allow own="*"/></policy></busconfig>
EOF
  chmod a+r "$LAVORO/bus.conf"
  come_utente bus dbus-daemon --nofork --config-file="$LAVORO/bus.conf"
  aspetta 10 "the private session bus" test -S "$RUN/bus-portale"
}

# True when NAME has an owner on the run's bus.
sul_bus() {
  "${COME[@]}" busctl --address="$BUS" call org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus NameHasOwner s "$1" 2>/dev/null | grep -q true
}

avvia_vocara_wayland() {
  local nome=$1 bus=$2 desktop=$3
  local -a ambiente
  mapfile -t ambiente < <(ambiente_vocara)
  # After the common environment, so that these win: a Wayland session, no X display.
  ambiente+=("DISPLAY=${DISPLAY_XWAYLAND:-}" "WAYLAND_DISPLAY=$WAYLAND_DISPLAY" "XDG_SESSION_TYPE=wayland"
    "XDG_CURRENT_DESKTOP=$desktop" "QT_QPA_PLATFORM=${QPA_VOCARA-wayland}"
    "DBUS_SESSION_BUS_ADDRESS=$bus")
  [ -z "${XAUTHORITY_XWAYLAND:-}" ] || ambiente+=("XAUTHORITY=$XAUTHORITY_XWAYLAND")
  avvia_processo "$nome" "${COME[@]}" env -i "${ambiente[@]}" "$VOCARA" --tray
  VOCARA_PID=$ULTIMO_PID
  OUT="$LAVORO/$nome.out"
}

sintetizza_voce() {
  espeak-ng -v it -w "$LAVORO/voce_nuda.wav" "$1" || fallito "espeak-ng could not synthesise"
  sox "$LAVORO/voce_nuda.wav" "$LAVORO/voce.wav" pad 0.3 0.8
  DURATA_MS=$(sox --i -D "$LAVORO/voce.wav" | awk '{ printf "%d", $1 * 1000 }')
  chmod 644 "$LAVORO"/voce*.wav
}

avvia_campo() {
  come_utente campo env QT_QPA_PLATFORM=wayland QT_ACCESSIBILITY=0 \
    "$CAMPO" --testo "$LAVORO/campo.testo" --pronto "$LAVORO/campo.pronto"
  CAMPO_PID=$ULTIMO_PID
  aspetta 20 "the Qt field to map and take the focus" test -s "$LAVORO/campo.pronto"
}
testo_campo() { cat "$LAVORO/campo.testo" 2>/dev/null || true; }
campo_contiene_esattamente() { [ "$(testo_campo)" = "$1" ]; }

display_xwayland() {
  local figlio argomenti i
  for figlio in $(cat "/proc/$1/task/"*/children 2>/dev/null); do
    [ "$(cat "/proc/$figlio/comm" 2>/dev/null)" = Xwayland ] || continue
    mapfile -d '' -t argomenti <"/proc/$figlio/cmdline"
    for ((i = 1; i < ${#argomenti[@]}; i++)); do
      case "${argomenti[i]}" in
        :[0-9]*) DISPLAY_XWAYLAND=${argomenti[i]} ;;
        -auth) XAUTHORITY_XWAYLAND=${argomenti[i + 1]} ;;
      esac
    done
    [ -n "${DISPLAY_XWAYLAND:-}" ] && return 0
  done
  return 1
}

appunti() {
  "${COME[@]}" env -i "XDG_RUNTIME_DIR=$RUN" "WAYLAND_DISPLAY=$WAYLAND_DISPLAY" \
    timeout 5 wl-paste --no-newline 2>/dev/null || true
}
appunti_contengono() { [ "$(appunti)" = "$1" ]; }

x_di_xwayland() {
  "${COME[@]}" env -i "DISPLAY=$DISPLAY_XWAYLAND" "XAUTHORITY=${XAUTHORITY_XWAYLAND:-}" "$@"
}
barra_in_basso() {
  local larghezza=$1 altezza=$2 id X Y WIDTH HEIGHT
  id=$(x_di_xwayland xdotool search --onlyvisible --name '^Vocara barra$' 2>/dev/null | head -n 1)
  [ -n "$id" ] || fallito "the bar is not on XWayland's screen"
  eval "$(x_di_xwayland xdotool getwindowgeometry --shell "$id" | grep -E '^(X|Y|WIDTH|HEIGHT)=[0-9]+$')"
  [ "$((Y + HEIGHT))" -le "$altezza" ] && [ "$((Y + HEIGHT))" -ge "$((altezza - 100))" ] &&
    [ "$X" -gt 0 ] && [ "$((X + WIDTH))" -lt "$larghezza" ] ||
    fallito "the bar is at $X,$Y ${WIDTH}x$HEIGHT, not above the bottom of the screen"
}

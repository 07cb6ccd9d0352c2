#!/usr/bin/env bash
# The Wayland end-to-end test: the real `vocara --tray` in a headless sway, dictating into a native
# Wayland Qt text field, with a PulseAudio null sink as microphone and a scripted Groq on 127.0.0.1.
#
#   wayland.sh --vocara PATH --programmi DIR --finto PATH --lavoro DIR
#
# --programmi holds fornitore_finto, campo_testo, righe_scorciatoia and esamina_wav (the build
# folder of tests/e2e); --finto is portale_finto; --lavoro is the run's own folder, emptied first
# and left behind with every log for a look after a failure.
#
# sway refuses to run as root: run as root, every program of the desktop (sway, PulseAudio, the
# field, vocara, the portal and its bus) runs as the unprivileged uid 65534 with the run's own
# runtime folder; run as anyone else, they run as that user.
#
# 1. Before vocara runs, `vocara --ptt press` says no copy runs and ends with status 1.
# 2. The compositor's shortcut: sway's configuration holds the lines the Settings page gives for
#    sway, which run `vocara --ptt press` and `--ptt release`; wtype holds Shift+Super while the
#    speech plays into the null sink; the processed text arrives byte for byte in the field
#    (wl-copy, then wtype's Ctrl+V).
# 3. The shortcuts portal: the real xdg-desktop-portal on a private session bus, before a scripted
#    desktop backend; vocara, started again, creates its session and binds its shortcut with the
#    combination proposed, and the desktop's Activated and Deactivated drive a second dictation.
#
# Every wait polls an observed condition and is bounded; every process started is stopped by its
# process id at the end, whatever happens.
set -euo pipefail

VOCARA=
PROGRAMMI=
FINTO=
LAVORO_RICHIESTO=
while [ $# -gt 0 ]; do
  case "$1" in
    --vocara) VOCARA=$2; shift 2 ;;
    --programmi) PROGRAMMI=$2; shift 2 ;;
    --finto) FINTO=$2; shift 2 ;;
    --lavoro) LAVORO_RICHIESTO=$2; shift 2 ;;
    *) echo "usage: $0 --vocara PATH --programmi DIR --finto PATH --lavoro DIR" >&2; exit 2 ;;
  esac
done
[ -x "$VOCARA" ] && [ -d "$PROGRAMMI" ] && [ -x "$FINTO" ] && [ -n "$LAVORO_RICHIESTO" ] ||
  { echo "usage: $0 --vocara PATH --programmi DIR --finto PATH --lavoro DIR" >&2; exit 2; }

# shellcheck source=comune.sh
source "$(dirname "$0")/comune.sh"
# shellcheck source=wayland_comune.sh
source "$(dirname "$0")/wayland_comune.sh"

FRONTEND=/usr/libexec/xdg-desktop-portal
# No X display in this run: the common environment names none.
DISPLAY=
richiedi_programmi sway wtype wl-copy espeak-ng sox paplay pactl pulseaudio jq dbus-daemon busctl \
  setpriv "$FRONTEND"

ELABORATO_1="Perché è già così: una prova di dettatura su Wayland."
ELABORATO_2="E poi dal portale delle scorciatoie, «parola per parola»."
FRASE="Questa è una prova di dettatura su Wayland."
TEMPI=()

utente_desktop
inizia_lavoro "$LAVORO_RICHIESTO"

# shellcheck disable=SC2034  # read by avvia_campo
CAMPO="$PROGRAMMI/campo_testo"
rendi_raggiungibili VOCARA CAMPO FINTO
# shellcheck disable=SC2034  # read by avvia_audio
CASA_AUDIO="$LAVORO/casa"
OUT=
DEBUG="$LAVORO/debug.log"
RUN="$LAVORO/run"

ETICHETTA="e2e wayland"
conta_richieste_di() {
  local f n=0
  for f in "$LAVORO/fornitore/richieste"/[0-9][0-9][0-9].json; do
    [ -e "$f" ] && [ "$(jq -r .percorso "$f")" = "$1" ] && n=$((n + 1))
  done
  echo "$n"
}

# At a failure: sway's windows, which one has the focus.
diagnostica_desktop() {
  local ipc
  ipc=$(ls "$RUN"/sway-ipc.*.sock 2>/dev/null | head -n 1) || return 0
  [ -n "$ipc" ] || return 0
  echo "----- sway's windows -----"
  "${COME[@]}" env SWAYSOCK="$ipc" swaymsg -t get_tree 2>/dev/null |
    jq -c '.. | objects | select(.type == "con" or .type == "floating_con")
           | {name, app_id, focused, visible}' 2>/dev/null || true
  echo "----- sway's window events -----"
  local ora evento
  while read -r ora evento; do
    echo "$ora $(jq -c '{change, name: .container.name, app_id: .container.app_id}' <<<"$evento")"
  done <"$LAVORO/finestre_sway.out" 2>/dev/null || true
  if [ -n "${CAMPO_PID:-}" ] && ! in_vita "$CAMPO_PID"; then
    local esito=0
    wait "$CAMPO_PID" || esito=$?
    echo "----- the Qt field ended, status $esito -----"
  fi
}

# --- the speech ---------------------------------------------------------------------------------
passo "synthesising the speech"
sintetizza_voce "$FRASE"

# --- sway, the field, audio, the provider --------------------------------------------------------
"$PROGRAMMI/righe_scorciatoia" --combo "shift+windows" --comando "$VOCARA" >"$LAVORO/sway.config" ||
  fallito "no sway lines for shift+windows"
passo "sway's lines: $(tr '\n' '|' <"$LAVORO/sway.config")"
passo "starting a headless sway as $("${COME[@]}" id -un)"
inizio=$(ora_ms)
come_utente sway env WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
  sway -c "$LAVORO/sway.config"
SWAY_PID=$ULTIMO_PID
socket_wayland() {
  in_vita "$SWAY_PID" || fallito "sway ended during start-up"
  local s
  for s in "$RUN"/wayland-[0-9]; do [ -S "$s" ] && WAYLAND_DISPLAY=${s##*/} && return 0; done
  return 1
}
aspetta 20 "sway's Wayland socket" socket_wayland
export WAYLAND_DISPLAY
# Every window that appears, takes the focus or goes, for a look after a failure.
ipc_sway() { compgen -G "$RUN/sway-ipc.*.sock" >/dev/null; }
aspetta 10 "sway's IPC socket" ipc_sway
come_utente finestre_sway env SWAYSOCK="$(compgen -G "$RUN/sway-ipc.*.sock" | head -n 1)" \
  bash -c 'swaymsg -m -r -t subscribe "[\"window\"]" |
           while IFS= read -r e; do printf "%s %s\n" "$(date +%T.%3N)" "$e"; done'
TEMPI+=("sway up: $(($(ora_ms) - inizio)) ms")

avvia_campo

avvia_audio
avvia_fornitore "$PROGRAMMI" --elaborato "$ELABORATO_1" --elaborato "$ELABORATO_2"
passo "display $WAYLAND_DISPLAY, provider $URL_FORNITORE"
scrivi_config
chown -R "$("${COME[@]}" id -u):$("${COME[@]}" id -g)" "$LAVORO/casa"

# --- no copy runs yet ------------------------------------------------------------------------------
passo "bad input: --ptt with no running copy"
esito=0
"${COME[@]}" env -i "XDG_RUNTIME_DIR=$RUN" LANG=C.UTF-8 "$VOCARA" --ptt press \
  >"$LAVORO/ptt_senza_copia.out" 2>&1 || esito=$?
uguale "exit status of --ptt with no running copy" "$esito" 1
grep -qF "Vocara is not running" "$LAVORO/ptt_senza_copia.out" ||
  fallito "--ptt with no running copy did not say so: $(cat "$LAVORO/ptt_senza_copia.out")"

# --- 1. the compositor's shortcut ------------------------------------------------------------------
passo "starting vocara --tray in sway, no session bus"
avvia_vocara_wayland vocara "unix:path=$RUN/nessun-bus" sway
pronto_comando() { in_vita "$VOCARA_PID" || fallito "vocara ended during start-up"; [ -S "$RUN/vocara_comando.sock" ]; }
aspetta 30 "vocara's control socket" pronto_comando
# The session log reaches the standard output at the interface's next tick.
aspetta 10 "vocara to log the sway session" riga_dopo "$OUT" 0 \
  "[HOTKEY] Sessione Wayland con tastiera virtuale (wlroots), desktop sway."
uguale "the control socket's mode and owner" "$(stat -c '%a %u' "$RUN/vocara_comando.sock")" \
  "600 $("${COME[@]}" id -u)"

# wtype holds the keys for the whole phrase and a margin for the recording to start, and past the
# length from which a take goes up as FLAC (ten seconds).
TENUTA_MS=$((DURATA_MS + 3500))
[ "$TENUTA_MS" -ge 12000 ] || TENUTA_MS=12000
passo "dictation through sway's bindings: Shift+Super held for $TENUTA_MS ms"
segno=$(righe "$OUT")
giu=$(ora_ms)
come_utente wtype wtype -M shift -P Super_L -s "$TENUTA_MS" -p Super_L -m shift
WTYPE_PID=$ULTIMO_PID
aspetta 15 "the recording to start ([REC] line)" riga_dopo "$OUT" "$segno" "[REC] Sto registrando"
TEMPI+=("sway binding: keys down to [REC] line: $(($(ora_ms) - giu)) ms")
timeout 30 paplay --device="$VOCARA_SINK" "$LAVORO/voce.wav" || fallito "paplay failed"
finito_wtype() { ! in_vita "$WTYPE_PID"; }
aspetta 30 "wtype to let go of the keys" finito_wtype
rilascio=$(ora_ms)
aspetta 60 "the processed text in the Qt field" campo_contiene_esattamente "$ELABORATO_1"
TEMPI+=("sway binding: keys up to text in the field: $(($(ora_ms) - rilascio)) ms")
grep -qF "pressione da --ptt -> su_pressione()" "$DEBUG" || fallito "the press did not come from --ptt"
grep -qF "rilascio da --ptt -> su_rilascio()" "$DEBUG" || fallito "the release did not come from --ptt"
uguale "transcription requests" "$(conta_richieste_di /openai/v1/audio/transcriptions)" 1
uguale "chat requests" "$(conta_richieste_di /openai/v1/chat/completions)" 1
# A take this long goes up as FLAC: decoded by sox, it must be the 16 kHz mono 16-bit take.
FLAC1=$(find "$LAVORO/fornitore/richieste" -maxdepth 1 -name '*_file.flac' | head -n 1)
[ -n "$FLAC1" ] || fallito "a take of $TENUTA_MS ms did not go up as FLAC"
sox "$FLAC1" "$LAVORO/presa_caricata.wav" || fallito "the uploaded FLAC does not decode"
case "$("$PROGRAMMI/esamina_wav" "$LAVORO/presa_caricata.wav")" in
  "formato=1 canali=1 frequenza_hz=16000 bit=16 "*) ;;
  *) fallito "the uploaded take is not 16 kHz mono 16-bit PCM" ;;
esac

# --- 2. the shortcuts portal -----------------------------------------------------------------------
passo "the shortcuts portal: a private session bus, the desktop's backend, xdg-desktop-portal"
ferma_pid "$VOCARA_PID"
mkdir -p "$LAVORO/portali"
printf '[portal]\nDBusName=org.freedesktop.impl.portal.desktop.vocara\nInterfaces=org.freedesktop.impl.portal.GlobalShortcuts;\nUseIn=vocara\n' \
  >"$LAVORO/portali/vocara.portal"
chmod -R a+rX "$LAVORO/portali"
inizio=$(ora_ms)
avvia_bus_privato
# The backend first: the portal looks for its backends only as it starts.
come_utente portale_finto env "DBUS_SESSION_BUS_ADDRESS=$BUS" \
  "$FINTO" --registro "$LAVORO/portale.registro" --pronto "$LAVORO/portale.pronto"
aspetta 10 "the desktop's backend on the bus" test -s "$LAVORO/portale.pronto"
come_utente portale env "DBUS_SESSION_BUS_ADDRESS=$BUS" "XDG_DESKTOP_PORTAL_DIR=$LAVORO/portali" \
  XDG_CURRENT_DESKTOP=vocara "$FRONTEND" --replace
aspetta 20 "xdg-desktop-portal on the bus" sul_bus org.freedesktop.portal.Desktop
TEMPI+=("portal up: $(($(ora_ms) - inizio)) ms")

inizio=$(ora_ms)
avvia_vocara_wayland vocara_portale "$BUS" sway
aspetta 30 "the portal to bind vocara's shortcut" riga_dopo "$OUT" 0 \
  "[HOTKEY] Portale delle scorciatoie: combinazione legata (finto: SHIFT+LOGO+d)."
TEMPI+=("portal: vocara start to shortcut bound: $(($(ora_ms) - inizio)) ms")
aspetta 10 "vocara to log the portal session" riga_dopo "$OUT" 0 \
  "[HOTKEY] Sessione Wayland con un portale delle scorciatoie, desktop sway."
uguale "the backend's calls" "$(sed -E 's/ session=.*//; s/description=.* preferred/description=… preferred/' "$LAVORO/portale.registro")" \
  "$(printf 'CreateSession app_id=\nListShortcuts\nBindShortcuts id=dettatura description=… preferred_trigger=SHIFT+LOGO+d')"
grep -q '^CreateSession app_id= session=[^ ]* shortcuts=dettatura:SHIFT+LOGO+d$' \
  "$LAVORO/portale.registro" || fallito "the shortcut was not declared when the session was created"
grep -q '^BindShortcuts id=dettatura description=Dettatura Vocara (tieni premuto e parla) ' \
  "$LAVORO/portale.registro" || fallito "the shortcut's description is not the catalogue's"

passo "dictation through the portal: Activated, speech, Deactivated"
segno=$(righe "$OUT")
giu=$(ora_ms)
"${COME[@]}" busctl --address="$BUS" call org.freedesktop.impl.portal.desktop.vocara \
  /org/freedesktop/portal/desktop org.vocara.PortaleFinto Premi >/dev/null
aspetta 15 "the recording to start ([REC] line)" riga_dopo "$OUT" "$segno" "[REC] Sto registrando"
TEMPI+=("portal: Activated to [REC] line: $(($(ora_ms) - giu)) ms")
timeout 30 paplay --device="$VOCARA_SINK" "$LAVORO/voce.wav" || fallito "paplay failed"
rilascio=$(ora_ms)
"${COME[@]}" busctl --address="$BUS" call org.freedesktop.impl.portal.desktop.vocara \
  /org/freedesktop/portal/desktop org.vocara.PortaleFinto Rilascia >/dev/null
aspetta 60 "the second text in the Qt field" campo_contiene_esattamente "$ELABORATO_1$ELABORATO_2"
TEMPI+=("portal: Deactivated to text in the field: $(($(ora_ms) - rilascio)) ms")
grep -qF "pressione da portale -> su_pressione()" "$DEBUG" || fallito "the press did not come from the portal"
grep -qF "rilascio da portale -> su_rilascio()" "$DEBUG" || fallito "the release did not come from the portal"
uguale "transcription requests" "$(conta_richieste_di /openai/v1/audio/transcriptions)" 2
in_vita "$VOCARA_PID" || fallito "vocara ended"

TEMPI+=("whole run: $(($(ora_ms) - inizio_totale)) ms")
printf '%s\n' "${TEMPI[@]}"
passo "sway bindings and shortcuts portal: all passed"

#!/usr/bin/env bash
# The GNOME end-to-end test: the real `vocara --tray` in a headless mutter (GNOME 43's compositor,
# with its XWayland), the real xdg-desktop-portal and xdg-desktop-portal-gnome on a session bus of
# the run's own, a PulseAudio null sink as microphone and a scripted Groq on 127.0.0.1.
#
#   gnome.sh --vocara PATH --programmi DIR --lavoro DIR
#
# --programmi holds fornitore_finto and campo_testo (the build folder of tests/e2e). mutter refuses
# to run as root: run as root, the desktop's programs run as the unprivileged uid 65534.
#
# What a GNOME 43 user gets: no shortcuts portal (the portal offers only GNOME's own backends, as on
# a GNOME machine), so vocara says the combination comes from the desktop's own shortcut, whose
# command is `vocara --ptt toggle`; the command run twice around the speech dictates; nothing can
# type on mutter, so the text waits on the clipboard, and the Ctrl+V the notice asks for (keys
# through mutter's remote desktop service, tests/e2e/tasti_mutter.py) puts it in a native Wayland Qt
# field. Vocara's windows go through XWayland: the bar sits above the bottom of the screen, and the
# field keeps the keys while the notice shows, or the Ctrl+V would land elsewhere.
#
# Every wait polls an observed condition and is bounded; every process started is stopped by its
# process id at the end, whatever happens.
set -euo pipefail

# shellcheck source=comune.sh
source "$(dirname "$0")/comune.sh"
# shellcheck source=wayland_comune.sh
source "$(dirname "$0")/wayland_comune.sh"
leggi_argomenti "$@"

FRONTEND=/usr/libexec/xdg-desktop-portal
BACKEND=/usr/libexec/xdg-desktop-portal-gnome
# No X display in this run: the common environment names none.
DISPLAY=
richiedi_programmi mutter Xwayland xdotool wl-paste python3 espeak-ng sox paplay pactl pulseaudio jq \
  dbus-daemon busctl setpriv "$FRONTEND" "$BACKEND"

ELABORATO="Perché è già così: una prova di dettatura su GNOME."
FRASE="Questa è una prova di dettatura su GNOME."
CTRL=29 TASTO_V=47
TEMPI=()

utente_desktop
inizia_lavoro "$LAVORO_RICHIESTO"

# shellcheck disable=SC2034  # read by avvia_campo
CAMPO="$PROGRAMMI/campo_testo"
TASTI="$E2E_SCRIPT/../../tests/e2e/tasti_mutter.py"
rendi_raggiungibili VOCARA CAMPO TASTI
# shellcheck disable=SC2034  # read by avvia_audio
CASA_AUDIO="$LAVORO/casa"
OUT=
DEBUG="$LAVORO/debug.log"
RUN="$LAVORO/run"

ETICHETTA="e2e gnome"
tasti() {  # tasti STEP...: one gesture on mutter's keyboard, waited for
  local segno
  segno=$(righe "$LAVORO/tasti.fatti")
  timeout 10 bash -c 'echo "$1" >"$2"' _ "$*" "$LAVORO/tasti.fifo" || fallito "the keyboard took no keys"
  aspetta 20 "the keys $*" riga_dopo "$LAVORO/tasti.fatti" "$segno" ""
  tail -n 1 "$LAVORO/tasti.fatti" | grep -qx fatto || fallito "tasti_mutter: $(tail -n 1 "$LAVORO/tasti.fatti")"
}
ptt() {
  "${COME[@]}" env -i "XDG_RUNTIME_DIR=$RUN" LANG=C.UTF-8 "$VOCARA" --ptt "$1" ||
    fallito "vocara --ptt $1: status $?"
}

# --- the speech, the bus, mutter -----------------------------------------------------------------------
passo "synthesising the speech"
sintetizza_voce "$FRASE"

passo "a private session bus, then a headless mutter as $("${COME[@]}" id -un)"
avvia_bus_privato
inizio=$(ora_ms)
WAYLAND_DISPLAY=wayland-vocara
come_utente mutter env "DBUS_SESSION_BUS_ADDRESS=$BUS" XDG_SESSION_TYPE=wayland \
  mutter --headless --wayland --wayland-display "$WAYLAND_DISPLAY" --virtual-monitor 1280x800
MUTTER_PID=$ULTIMO_PID
mutter_pronto() {
  in_vita "$MUTTER_PID" || fallito "mutter ended during start-up"
  [ -S "$RUN/$WAYLAND_DISPLAY" ] && sul_bus org.gnome.Mutter.RemoteDesktop
}
aspetta 60 "mutter's socket and its remote desktop service" mutter_pronto
export WAYLAND_DISPLAY
aspetta 30 "mutter's XWayland" display_xwayland "$MUTTER_PID"
TEMPI+=("mutter up: $(($(ora_ms) - inizio)) ms")

passo "the GNOME portal backend, then xdg-desktop-portal with GNOME's portals alone"
mkdir -p "$LAVORO/portali"
cp /usr/share/xdg-desktop-portal/portals/gnome.portal /usr/share/xdg-desktop-portal/portals/gtk.portal \
  "$LAVORO/portali/"
chmod -R a+rX "$LAVORO/portali"
come_utente portale_gnome env "DBUS_SESSION_BUS_ADDRESS=$BUS" XDG_CURRENT_DESKTOP=GNOME "$BACKEND"
aspetta 30 "the GNOME portal backend on the bus" sul_bus org.freedesktop.impl.portal.desktop.gnome
come_utente portale env "DBUS_SESSION_BUS_ADDRESS=$BUS" XDG_CURRENT_DESKTOP=GNOME \
  "XDG_DESKTOP_PORTAL_DIR=$LAVORO/portali" "$FRONTEND" --replace
aspetta 20 "xdg-desktop-portal on the bus" sul_bus org.freedesktop.portal.Desktop

# A keyboard for the whole run, as a desktop has: the field is focused with it there.
mkfifo "$LAVORO/tasti.fifo"
: >"$LAVORO/tasti.fatti"
[ ${#COME[@]} -eq 0 ] || chown 65534:65534 "$LAVORO/tasti.fifo" "$LAVORO/tasti.fatti"
come_utente tasti_mutter env "DBUS_SESSION_BUS_ADDRESS=$BUS" "$TASTI" \
  --comandi "$LAVORO/tasti.fifo" --fatti "$LAVORO/tasti.fatti"
aspetta 20 "mutter's keyboard" grep -qx pronto "$LAVORO/tasti.fatti"
avvia_campo
avvia_audio
avvia_fornitore "$PROGRAMMI" --elaborato "$ELABORATO"
scrivi_config
[ ${#COME[@]} -eq 0 ] || chown -R 65534:65534 "$LAVORO/casa"

# --- what vocara makes of GNOME ------------------------------------------------------------------------
passo "starting vocara --tray in mutter"
# As a GNOME session starts it: no Qt platform named, so that vocara chooses its own.
QPA_VOCARA='' avvia_vocara_wayland vocara "$BUS" GNOME
pronto_comando() { in_vita "$VOCARA_PID" || fallito "vocara ended during start-up"; [ -S "$RUN/vocara_comando.sock" ]; }
aspetta 30 "vocara's control socket" pronto_comando
aspetta 10 "vocara to log the GNOME session" riga_dopo "$OUT" 0 \
  "[HOTKEY] Sessione Wayland senza portale ne' tastiera virtuale, desktop GNOME."
grep -qF "'vocara --ptt' dalle scorciatoie del desktop" "$OUT" ||
  fallito "the session line does not point to the desktop's own shortcut"
grep -qF "Portale delle scorciatoie" "$OUT" && fallito "vocara spoke of a shortcuts portal GNOME 43 does not have"
aspetta 10 "the bar on screen" riga_dopo "$DEBUG" 0 "[BARRA] mostrata"
barra_in_basso 1280 800

# --- the desktop's shortcut: vocara --ptt toggle, twice ------------------------------------------------
passo "dictation: vocara --ptt toggle, the speech, vocara --ptt toggle"
segno=$(righe "$OUT")
segno_debug=$(righe "$DEBUG")
giu=$(ora_ms)
ptt toggle
aspetta 15 "the recording to start ([REC] line)" riga_dopo "$OUT" "$segno" "[REC] Sto registrando"
TEMPI+=("--ptt toggle to [REC] line: $(($(ora_ms) - giu)) ms")
timeout 30 paplay --device="$VOCARA_SINK" "$LAVORO/voce.wav" || fallito "paplay failed"
rilascio=$(ora_ms)
ptt toggle
# The notice comes once the text is on the clipboard, and the field shows it after the Ctrl+V. The
# clipboard is not polled: without the data-control protocol, which mutter lacks, wl-copy and
# wl-paste each take the keyboard focus for a moment, and a run that polled it every 50 ms once
# never saw the text (one run in three here, under load).
aspetta 60 "the notice asking for Ctrl+V" riga_dopo "$DEBUG" "$segno_debug" "[TOAST] Su questo desktop nessuno strumento"
TEMPI+=("second --ptt toggle to the notice: $(($(ora_ms) - rilascio)) ms")
tasti "giu:$CTRL" "giu:$TASTO_V" "su:$TASTO_V" "su:$CTRL"
aspetta 10 "the text pasted into the field by Ctrl+V" campo_contiene_esattamente "$ELABORATO"
grep -qF "pressione da --ptt -> su_pressione()" "$DEBUG" || fallito "the press did not come from --ptt"
grep -qF "rilascio da --ptt -> su_rilascio()" "$DEBUG" || fallito "the release did not come from --ptt"
in_vita "$VOCARA_PID" || fallito "vocara ended"

TEMPI+=("whole run: $(($(ora_ms) - inizio_totale)) ms")
printf '%s\n' "${TEMPI[@]}"
passo "GNOME: the desktop's shortcut, the clipboard and Ctrl+V into the field: all passed"

#!/usr/bin/env bash
# The KDE Plasma end-to-end test: the real `vocara --tray` in a headless KWin, with the real
# xdg-desktop-portal and xdg-desktop-portal-kde on a session bus of the run's own, KWin's own
# global shortcuts service behind them, a PulseAudio null sink as microphone and a scripted Groq on
# 127.0.0.1.
#
#   kwin.sh --vocara PATH --programmi DIR --lavoro DIR
#
# --programmi holds fornitore_finto, campo_testo and tasti_kwin (the build folder of tests/e2e).
#
# KWin refuses to run as root, like every compositor: run as root, the desktop's programs run as
# the unprivileged uid 65534 (wayland_comune.sh). The packaged kwin_wayland carries a file
# capability that a container cannot grant; a plain copy of it, under the same name, runs.
#
# KWin runs its XWayland, as a Plasma session does, and vocara's windows go through it: the floating
# bar sits above the bottom of the screen and no window of vocara's ever becomes KWin's active
# window, at start or when a notice shows (KWin's own account of its windows, from a script loaded
# into it).
#
# 1. The desktop binds vocara's shortcut: the portal session is created with it, KDE's global
#    shortcuts service lists it with Meta+Shift+D (proposed for the configured Shift+Super, which
#    is modifiers alone), and vocara says so.
# 2. Meta+Shift+D held inside KWin (its fake-input protocol, allowed to tasti_kwin by a desktop
#    file) while the speech plays: the processed text reaches the clipboard, since nothing can type
#    on KWin, and the Ctrl+V the notice asks for puts it in a native Wayland Qt field.
# 3. The portal session closed by the desktop's backend going away: vocara opens a new one with
#    the backend that comes back, and the shortcut dictates again.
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
BACKEND=/usr/lib/x86_64-linux-gnu/libexec/xdg-desktop-portal-kde
# No X display in this run: the common environment names none.
DISPLAY=
richiedi_programmi kwin_wayland Xwayland xdotool wl-paste espeak-ng sox paplay pactl pulseaudio jq dbus-daemon \
  busctl setpriv "$FRONTEND" "$BACKEND"

ELABORATO_1="Perché è già così: una prova di dettatura su KDE."
ELABORATO_2="E dopo il portale riaperto, «parola per parola»."
FRASE="Questa è una prova di dettatura su KDE."
# Linux key codes, as KWin's fake input takes them.
META=125 SHIFT=42 TASTO_D=32 CTRL=29 TASTO_V=47
TEMPI=()

utente_desktop
inizia_lavoro "$LAVORO_RICHIESTO"

# shellcheck disable=SC2034  # read by avvia_campo
CAMPO="$PROGRAMMI/campo_testo"
TASTI="$PROGRAMMI/tasti_kwin"
KWIN="$(command -v kwin_wayland)"
rendi_raggiungibili VOCARA CAMPO TASTI
# The copy drops the file capability; the name stays, KWin finds its helpers by it.
mkdir -p "$LAVORO/kwin"
cp "$KWIN" "$LAVORO/kwin/kwin_wayland"
KWIN="$LAVORO/kwin/kwin_wayland"
[ ${#COME[@]} -eq 0 ] || chown -R 65534:65534 "$LAVORO/kwin"
# shellcheck disable=SC2034  # read by avvia_audio
CASA_AUDIO="$LAVORO/casa"
OUT=
DEBUG="$LAVORO/debug.log"
RUN="$LAVORO/run"

ETICHETTA="e2e kwin"
tasti() {  # tasti STEP...: keys inside KWin, waited for
  "${COME[@]}" env -i "XDG_RUNTIME_DIR=$RUN" "WAYLAND_DISPLAY=$WAYLAND_DISPLAY" \
    timeout 60 "$TASTI" "$@" || fallito "tasti_kwin $*: status $?"
}
scorciatoie_kde() {  # what KDE's global shortcuts service holds for vocara's portal session
  local componente
  componente=$("${COME[@]}" busctl --address="$BUS" call org.kde.kglobalaccel /kglobalaccel \
    org.kde.KGlobalAccel allComponents 2>/dev/null | grep -o '"/component/vocara_[^"]*"' | tail -n 1)
  [ -n "$componente" ] || return 0
  "${COME[@]}" busctl --address="$BUS" call org.kde.kglobalaccel "${componente//\"/}" \
    org.kde.kglobalaccel.Component allShortcutInfos 2>/dev/null || true
}
legata_da_kde() { scorciatoie_kde | grep -q '"dettatura" "Dettatura Vocara'; }

# KWin's windows, the active one first, as "ACTIVE|WINDOW class | caption | x,y wxh" lines: a
# script loaded into KWin prints them to its log, marked with a number of this call's own.
FINESTRE_CHIESTE=0
finestre_kwin() {
  local n=$((++FINESTRE_CHIESTE)) id
  cat >"$LAVORO/finestre_$n.js" <<EOF
const riga = (w) => w.resourceClass + " | " + w.caption + " | " + w.x + "," + w.y + " " + w.width + "x" + w.height;
const a = workspace.activeClient;
print("VOCARA_$n ACTIVE " + (a ? riga(a) : "-"));
for (const w of workspace.clientList()) print("VOCARA_$n WINDOW " + riga(w));
print("VOCARA_$n END");
EOF
  chmod a+r "$LAVORO/finestre_$n.js"
  id=$("${COME[@]}" busctl --address="$BUS" call org.kde.KWin /Scripting org.kde.kwin.Scripting \
    loadScript ss "$LAVORO/finestre_$n.js" "vocara_finestre_$n" | awk '{print $2}')
  "${COME[@]}" busctl --address="$BUS" call org.kde.KWin "/$id" org.kde.kwin.Script run
  # Bounded here rather than through aspetta: this also serves the diagnostics of a failure.
  local i
  for ((i = 0; i < 200; i++)); do
    grep -q "VOCARA_$n END" "$LAVORO/kwin.err" && break
    sleep 0.05
  done
  "${COME[@]}" busctl --address="$BUS" call org.kde.KWin /Scripting org.kde.kwin.Scripting \
    unloadScript s "vocara_finestre_$n" >/dev/null
  sed -n "s/^js: VOCARA_$n \(ACTIVE\|WINDOW\) /\1 /p" "$LAVORO/kwin.err"
}

# KWin's active window must be the field, never one of vocara's.
campo_attivo() {
  local attiva
  attiva=$(finestre_kwin | sed -n 's/^ACTIVE //p')
  case "$attiva" in "campo_testo | campo e2e | "*) ;; *) fallito "$1: KWin's active window is '$attiva'" ;; esac
}
# Holds Meta+Shift+D while the speech plays, then lets go; the text in the clipboard, then in the
# field through the Ctrl+V the user is asked for.
detta() {
  local atteso=$1 campo_dopo=$2 segno segno_debug giu rilascio
  segno=$(righe "$OUT")
  segno_debug=$(righe "$DEBUG")
  giu=$(ora_ms)
  tasti "giu:$META" "giu:$SHIFT" "giu:$TASTO_D"
  aspetta 15 "the recording to start ([REC] line)" riga_dopo "$OUT" "$segno" "[REC] Sto registrando"
  TEMPI+=("$3: keys down to [REC] line: $(($(ora_ms) - giu)) ms")
  timeout 30 paplay --device="$VOCARA_SINK" "$LAVORO/voce.wav" || fallito "paplay failed"
  rilascio=$(ora_ms)
  tasti "su:$TASTO_D" "su:$SHIFT" "su:$META"
  aspetta 60 "the processed text on the clipboard" appunti_contengono "$atteso"
  TEMPI+=("$3: keys up to text on the clipboard: $(($(ora_ms) - rilascio)) ms")
  aspetta 10 "the notice asking for Ctrl+V" riga_dopo "$DEBUG" "$segno_debug" "[TOAST] Su questo desktop nessuno strumento"
  campo_attivo "with the notice on screen"
  tasti "giu:$CTRL" "giu:$TASTO_V" "su:$TASTO_V" "su:$CTRL"
  aspetta 10 "the text pasted into the field by Ctrl+V" campo_contiene_esattamente "$campo_dopo"
}

# At a failure: what KDE's shortcut service holds.
diagnostica_desktop() {
  [ -n "${BUS:-}" ] || return 0
  echo "----- KDE's global shortcuts for vocara -----"
  scorciatoie_kde
  echo "----- KWin's windows -----"
  finestre_kwin || true
}

# --- the speech, the bus, KWin ---------------------------------------------------------------------
passo "synthesising the speech"
sintetizza_voce "$FRASE"

passo "a private session bus, then a headless KWin as $("${COME[@]}" id -un)"
avvia_bus_privato
# KWin grants its fake-input protocol to a program whose desktop file asks for it.
mkdir -p "$LAVORO/casa/.local/share/applications"
printf '[Desktop Entry]\nType=Application\nName=Vocara test keys\nExec=%s\nNoDisplay=true\nX-KDE-Wayland-Interfaces=org_kde_kwin_fake_input\n' \
  "$TASTI" >"$LAVORO/casa/.local/share/applications/vocara-tasti-kwin.desktop"
[ ${#COME[@]} -eq 0 ] || chown -R 65534:65534 "$LAVORO/casa"
inizio=$(ora_ms)
WAYLAND_DISPLAY=wayland-vocara
come_utente kwin env "DBUS_SESSION_BUS_ADDRESS=$BUS" QT_QPA_PLATFORM=offscreen \
  QT_LOGGING_RULES="kwin_scripting.debug=true" \
  "$KWIN" --xwayland --virtual --width 1280 --height 800 --socket "$WAYLAND_DISPLAY"
KWIN_PID=$ULTIMO_PID
kwin_pronto() {
  in_vita "$KWIN_PID" || fallito "KWin ended during start-up"
  [ -S "$RUN/$WAYLAND_DISPLAY" ] && sul_bus org.kde.kglobalaccel
}
aspetta 60 "KWin's socket and its global shortcuts service" kwin_pronto
export WAYLAND_DISPLAY
aspetta 30 "KWin's XWayland" display_xwayland "$KWIN_PID"
TEMPI+=("KWin up: $(($(ora_ms) - inizio)) ms")

passo "the KDE portal backend, then xdg-desktop-portal"
avvia_backend() {
  come_utente "$1" env "DBUS_SESSION_BUS_ADDRESS=$BUS" QT_QPA_PLATFORM=wayland XDG_CURRENT_DESKTOP=KDE \
    "$BACKEND"
  BACKEND_PID=$ULTIMO_PID
  aspetta 30 "the KDE portal backend on the bus" sul_bus org.freedesktop.impl.portal.desktop.kde
}
avvia_backend portale_kde
come_utente portale env "DBUS_SESSION_BUS_ADDRESS=$BUS" XDG_CURRENT_DESKTOP=KDE "$FRONTEND" --replace
aspetta 20 "xdg-desktop-portal on the bus" sul_bus org.freedesktop.portal.Desktop

avvia_campo

avvia_audio
avvia_fornitore "$PROGRAMMI" --elaborato "$ELABORATO_1" --elaborato "$ELABORATO_2"
scrivi_config
[ ${#COME[@]} -eq 0 ] || chown -R 65534:65534 "$LAVORO/casa"

# --- 1. the desktop binds the shortcut --------------------------------------------------------------
passo "starting vocara --tray in KWin"
inizio=$(ora_ms)
# As a Plasma session starts it: no Qt platform named, so that vocara chooses its own.
QPA_VOCARA='' avvia_vocara_wayland vocara "$BUS" KDE
aspetta 30 "the desktop to bind vocara's shortcut" riga_dopo "$OUT" 0 \
  "[HOTKEY] Portale delle scorciatoie: combinazione legata (Meta+Shift+D)."
TEMPI+=("vocara start to shortcut bound: $(($(ora_ms) - inizio)) ms")
aspetta 10 "vocara to log the KDE session" riga_dopo "$OUT" 0 \
  "[HOTKEY] Sessione Wayland con un portale delle scorciatoie, desktop KDE."
aspetta 10 "KDE's shortcut service to hold the shortcut" legata_da_kde
# 0x12000044: Meta (0x10000000) + Shift (0x02000000) + D (0x44), as Qt numbers keys.
scorciatoie_kde | grep -q ' 1 301989956 1 301989956$' ||
  fallito "KDE holds another key for the shortcut: $(scorciatoie_kde)"
campo_attivo "after vocara started"
barra_in_basso 1280 800

# --- 2. dictation with the desktop's shortcut --------------------------------------------------------
passo "dictation: Meta+Shift+D held inside KWin while the speech plays"
detta "$ELABORATO_1" "$ELABORATO_1" "first dictation"
grep -qF "pressione da portale -> su_pressione()" "$DEBUG" || fallito "the press did not come from the portal"
grep -qF "rilascio da portale -> su_rilascio()" "$DEBUG" || fallito "the release did not come from the portal"

# --- 3. the backend goes away and comes back ---------------------------------------------------------
passo "the KDE portal backend ends and starts again"
segno=$(righe "$OUT")
ferma_pid "$BACKEND_PID"
avvia_backend portale_kde_2
aspetta 30 "vocara to bind its shortcut again" riga_dopo "$OUT" "$segno" \
  "[HOTKEY] Portale delle scorciatoie: combinazione legata (Meta+Shift+D)."
detta "$ELABORATO_2" "$ELABORATO_1$ELABORATO_2" "after the backend came back"
in_vita "$VOCARA_PID" || fallito "vocara ended"

TEMPI+=("whole run: $(($(ora_ms) - inizio_totale)) ms")
printf '%s\n' "${TEMPI[@]}"
passo "KWin: shortcut bound by the desktop, dictation, the portal reopened: all passed"

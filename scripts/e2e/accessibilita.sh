#!/usr/bin/env bash
# The accessibility check: the real vocara, started from an empty data folder on an X server of the
# run's own, publishes its accessible tree on a private session bus with the AT-SPI bus launcher;
# tests/e2e/atspi.py reads it as a screen reader would.
#
#   accessibilita.sh --vocara PATH --programmi DIR --lavoro DIR
#
# 1. The onboarding presentation of the first start is read and skipped with the keyboard: its
#    title, text and two buttons are on the accessibility bus with the catalogue's texts; once the
#    user comes to Vocara's window (the X input focus given to it, as a click or Alt+Tab would) the
#    keys go to "Try it now", Tab moves to "Skip" and Escape skips it.
# 2. Every focusable control of the main window (every page, the rail) has a name, and so has every
#    button of the floating bar; the bar's commands tab, pressed through its action, opens the
#    commands, and a chip's menu lists its choices as checkable rows with exactly one checked.
# 3. Settings is driven by AT-SPI actions and the keyboard alone: the rail's Settings entry is
#    pressed through its action, then Tab walks the page (every control it must reach is reached,
#    each one named), Return opens the API keys window, whose controls are named too, a key is
#    typed into the focused field and Escape closes the window; Tab goes on to the theme switch and
#    Space turns it on. config.json holds the key and the dark theme.
set -euo pipefail

# shellcheck source=comune.sh
source "$(dirname "$0")/comune.sh"
leggi_argomenti "$@"

richiedi_programmi Xvfb xdotool dbus-daemon dbus-send jq pulseaudio pactl
/usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null ||
  { echo "missing: python3-gi with gir1.2-atspi-2.0 (scripts/install-deps.sh)" >&2; exit 1; }

inizia_lavoro "$LAVORO_RICHIESTO"
ETICHETTA="a11y"
CONFIG="$LAVORO/casa/config/Vocara/config.json"
CHIAVE="gsk_chiave_da_tastiera"

passo "starting Xvfb, the notification area, the session bus and the accessibility bus"
avvia_desktop "$PROGRAMMI"
avvia_bus_accessibilita

passo "starting vocara with an empty data folder"
avvia_vocara vocara "$VOCARA"
VOCARA_PID_PRINCIPALE=$VOCARA_PID
in_rete() { in_vita "$VOCARA_PID_PRINCIPALE" || fallito "vocara ended"; atspi mostra "Settings" >/dev/null; }
aspetta 40 "vocara's window on the accessibility bus" in_rete

# The catalogue's text for KEY in the interface language of config.json.
testo() { jq -r ".$1" "$CATALOGO/$(jq -r '.lingua_ui // "en"' "$CONFIG").json"; }

passo "the onboarding presentation on the accessibility bus"
aspetta 20 "the presentation's Try it now button" atspi mostra "$(testo pres_prova)" "push button"
for chiave in pres_titolo pres_sotto; do
  atspi mostra "$(testo $chiave)" label || fallito "the presentation's $chiave is not readable"
done
atspi mostra "$(testo pres_salta)" "push button" || fallito "Skip is not a button"
[ "$(jq -r .presentazione_vista "$CONFIG")" = true ] || fallito "the presentation is not marked as seen"

passo "every focusable control has a name, the bar's buttons too"
atspi controlla || { atspi albero >"$LAVORO/albero.txt"; fallito "controls without a name (tree in albero.txt)"; }

# The keys go to the main window.
FINESTRA=$(xdotool search --all --onlyvisible --pid "$VOCARA_PID_PRINCIPALE" --name '^Vocara$' | head -n 1)
[ -n "$FINESTRA" ] || fallito "vocara's main window is not on the display"

passo "the user comes to Vocara's window: the keys go to the presentation; Tab, then Escape"
vieni_alla_finestra "$FINESTRA"
fuoco_su() { [ "$(atspi fuoco)" = "push button"$'\t'"$1" ]; }
aspetta 10 "the focus on Try it now" fuoco_su "$(testo pres_prova)"
xdotool key Tab
aspetta 10 "Tab to Skip" fuoco_su "$(testo pres_salta)"
xdotool key Escape
presentazione_via() { ! atspi mostra "$(testo pres_prova)" "push button"; }
aspetta 10 "Escape to close the presentation" presentazione_via
controlla_vivo() { in_vita "$VOCARA_PID_PRINCIPALE" || fallito "vocara ended after Escape"; }
controlla_vivo
if grep -qF "[REC] Sto registrando" "$LAVORO/vocara.out"; then fallito "Escape started a recording"; fi

passo "the bar's commands by their actions; a chip's menu exposes its choices' checked state"
# The pointer rests on the bar: the open commands and their menus close when it is away, and
# walking the tree takes longer than they wait.
BARRA=$(xdotool search --all --onlyvisible --pid "$VOCARA_PID_PRINCIPALE" --name '^Vocara barra$' | head -n 1)
[ -n "$BARRA" ] || fallito "the floating bar is not on the display"
eval "$(xdotool getwindowgeometry --shell "$BARRA" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
atspi premi "$(testo barra_comandi)" || fallito "the bar's commands tab has no action"
CHIP="$(testo lingua_dett): $(testo lingua_auto)"
aspetta 10 "the dictation chip named in words" atspi mostra "$CHIP"
atspi premi "$CHIP" || fallito "the dictation chip has no action"
aspetta 10 "the chip's menu" atspi scelte
atspi scelte >"$LAVORO/scelte.txt" || fallito "pop-up choices without a checked state (scelte.txt)"
xdotool mousemove 20 20

passo "the Settings entry pressed through its action"
atspi premi "Settings" || fallito "the Settings entry has no action"
aspetta 10 "the Settings page" atspi mostra "System and features"

xdotool windowfocus --sync "$FINESTRA"

VISITATI=()
# Tab until the control called $1 has the focus; every control on the way is recorded.
tab_fino_a() {
  local cercato=$1 i fuoco
  for ((i = 0; i < 80; i++)); do
    xdotool key Tab
    sleep 0.1
    fuoco=$(atspi fuoco)
    VISITATI+=("$fuoco")
    [ "${fuoco#*$'\t'}" = "$cercato" ] && return 0
  done
  printf '%s\n' "${VISITATI[@]}" >"$LAVORO/tab.txt"
  fallito "Tab never reached '$cercato' (the order is in tab.txt)"
}

passo "Tab through Settings to the API keys button"
tab_fino_a "Manage API keys..."
printf '%s\n' "${VISITATI[@]}" >"$LAVORO/tab.txt"
for atteso in "Dictation hotkey: Shift + Win" "Refresh the microphone list" "Start at login (in tray)" \
  "Minimize to tray"; do
  grep -qF -- "$atteso" "$LAVORO/tab.txt" || fallito "Tab did not reach '$atteso' (order in tab.txt)"
done
if grep -qP '\t$' "$LAVORO/tab.txt"; then fallito "Tab reached a control without a name (tab.txt)"; fi

passo "Return opens the API keys window; a key typed into its focused field"
xdotool key Return
aspetta 10 "the API keys window" atspi mostra "Groq (STT + LLM) API key"
atspi controlla || { atspi albero >"$LAVORO/albero.txt"; fallito "controls without a name in the keys window"; }
fuoco=$(atspi fuoco)
[ "${fuoco#*$'\t'}" = "Groq (STT + LLM) API key" ] || fallito "the keys window opened with the focus on '$fuoco'"
xdotool type --delay 20 "$CHIAVE"
chiave_salvata() { [ "$(jq -r '.stt.groq.api_key' "$CONFIG" 2>/dev/null)" = "$CHIAVE" ]; }
aspetta 10 "the key in config.json" chiave_salvata
xdotool key Escape
chiavi_chiuse() { ! atspi mostra "Groq (STT + LLM) API key"; }
aspetta 10 "the keys window to close" chiavi_chiuse

passo "Tab to the theme switch, Space turns it on"
xdotool windowfocus --sync "$FINESTRA"
tab_fino_a "Dark theme"
xdotool key space
tema_scuro() { [ "$(jq -r '.tema' "$CONFIG" 2>/dev/null)" = "scuro" ]; }
aspetta 10 "the dark theme in config.json" tema_scuro

uguale_llm=$(jq -r '.llm.groq.api_key' "$CONFIG")
[ "$uguale_llm" = "$CHIAVE" ] || fallito "the Groq key did not reach the language-model section"
passo "presentation read and skipped by keyboard, named controls and choices, Settings driven by actions and keys: all passed"

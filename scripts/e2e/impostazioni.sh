#!/usr/bin/env bash
# The desktop end-to-end test of a new user: the real vocara started from an empty data folder on
# an X server of the run's own, set up through its Settings page with real X input (xdotool moves
# the pointer and clicks; controls are found where a screen reader finds them, through AT-SPI),
# then dictating into a focused target window through a scripted Groq on 127.0.0.1.
#
#   impostazioni.sh --vocara PATH --programmi DIR --lavoro DIR
#
# 1. Settings: Groq chosen in the transcription menu, a key typed into the API keys window, which
#    is closed; config.json holds the key for speech and text and is readable by its owner only;
#    Groq is asked for its models with that key and the list is kept in the cache folder.
# 2. The hotkey held: the dictation arrives in the target window.
# 3. A new hotkey recorded in Settings by pressing it: the new one dictates at once, the old one
#    does nothing.
# 4. History lists the dictations; its clear takes two clicks.
set -euo pipefail

# shellcheck source=comune.sh
source "$(dirname "$0")/comune.sh"
leggi_argomenti "$@"

richiedi_programmi Xvfb xdotool espeak-ng sox paplay pactl pulseaudio jq dbus-daemon dbus-send stat
/usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null ||
  { echo "missing: python3-gi with gir1.2-atspi-2.0 (scripts/install-deps.sh)" >&2; exit 1; }

TRASCRIZIONE="prova di dettatura dalla configurazione"
ELABORATO_1="Prima dettatura dopo aver scelto Groq."
ELABORATO_2="Seconda dettatura con la nuova combinazione."
FRASE="Questa è una prova di dettatura."
CHIAVE="gsk_digitata_in_e2e"

inizia_lavoro "$LAVORO_RICHIESTO"
ETICHETTA="e2e"
OUT="$LAVORO/vocara.out"
DEBUG="$LAVORO/debug.log"
DATI="$LAVORO/casa/config/Vocara"
CONFIG="$DATI/config.json"

# A control found through AT-SPI, clicked with the real pointer.
clicca() {
  local dove
  dove=$(atspi dove "$@") || fallito "no control '$1' on screen"
  # shellcheck disable=SC2086
  xdotool mousemove $dove click 1
}
config() { jq -r "$1" "$CONFIG" 2>/dev/null; }
testo_bersaglio() { cat "$LAVORO/bersaglio.testo" 2>/dev/null || true; }
bersaglio_contiene_esattamente() { [ "$(testo_bersaglio)" = "$1" ]; }

passo "synthesising the speech"
espeak-ng -v it -w "$LAVORO/voce_nuda.wav" "$FRASE" || fallito "espeak-ng could not synthesise"
sox "$LAVORO/voce_nuda.wav" "$LAVORO/voce.wav" pad 0.3 0.8

passo "starting Xvfb, the notification area, PulseAudio, the fake provider and the buses"
avvia_desktop "$PROGRAMMI" --trascrizione "$TRASCRIZIONE" --elaborato "$ELABORATO_1" --elaborato "$ELABORATO_2"
avvia_bus_accessibilita
avvia_processo bersaglio "$PROGRAMMI/finestra_bersaglio" \
  --testo "$LAVORO/bersaglio.testo" --pronta "$LAVORO/bersaglio.pronta"
aspetta 10 "the target window" test -s "$LAVORO/bersaglio.pronta"
BERSAGLIO=$(head -n 1 "$LAVORO/bersaglio.pronta")

passo "starting vocara with an empty data folder"
[ ! -e "$DATI" ] || fallito "the data folder is not empty"
avvia_vocara vocara "$VOCARA"
PRIMO=$VOCARA_PID
ascolta() { in_vita "$PRIMO" || fallito "vocara ended during start-up"; grep -qF "listener avviato" "$DEBUG" 2>/dev/null; }
aspetta 30 "the hotkey listener to start" ascolta
# The debug log names only the keys of the combination: Shift is the probe.
sonda_tasto() { xdotool key shift; grep -qF "[HOTKEY] press Shift_L" "$DEBUG"; }
aspetta 30 "the hotkey listener to hear keys" sonda_tasto
# A first start presents the program; the new user skips it, with the real pointer.
TITOLO=$(titolo_presentazione "$CONFIG")
aspetta 30 "the onboarding presentation (\"$TITOLO\")" presentazione_a_video "$PRIMO" "$TITOLO"
clicca_presentazione "$SALTA_DAL_FONDO_PX"
aspetta 15 "Skip to close the presentation" presentazione_chiusa "$PRIMO" "$TITOLO"
aspetta 30 "vocara's window on the accessibility bus" atspi mostra "Settings"
uguale "the new configuration's private access" "$(stat -c %a "$CONFIG")" 600
uguale "no key at first start" "$(config .stt.groq.api_key)" ""

# --- Settings: Groq, its key ------------------------------------------------------------------
passo "Settings: Groq chosen in the transcription menu"
clicca "Settings"
aspetta 10 "the Settings page" atspi mostra "System and features"
clicca "Transcription (STT)" "combo box"
aspetta 10 "the transcription menu's list" atspi mostra "Groq — not set up" "list item"
clicca "Groq — not set up" "list item"
groq_attivo() { [ "$(config .stt_attivo)" = "groq" ]; }
aspetta 10 "stt_attivo groq in config.json" groq_attivo

passo "the key typed into the API keys window, which is then closed"
clicca "Manage API keys..."
aspetta 10 "the API keys window" atspi mostra "Groq (STT + LLM) API key"
clicca "Groq (STT + LLM) API key"
xdotool type --delay 15 "$CHIAVE"
chiave_salvata() { [ "$(config .stt.groq.api_key)" = "$CHIAVE" ]; }
aspetta 10 "the key in config.json" chiave_salvata
clicca "Close"
chiavi_chiuse() { ! atspi mostra "Groq (STT + LLM) API key"; }
aspetta 10 "the keys window to close" chiavi_chiuse
uguale "the key for the language model" "$(config .llm.groq.api_key)" "$CHIAVE"
uguale "config.json stays private to its owner" "$(stat -c %a "$CONFIG")" 600
uguale "the data folder stays private to its owner" "$(stat -c %a "$DATI")" 700
if grep -qF "$CHIAVE" "$OUT" "$DEBUG"; then fallito "the key reached a log"; fi

passo "Groq asked for its models with the new key, the list kept in the cache folder"
RICHIESTE="$LAVORO/fornitore/richieste"
richiesta_elenco() { grep -lsF '"/openai/v1/models"' "$RICHIESTE"/[0-9][0-9][0-9].json | head -n 1; }
elenco_chiesto() { [ -n "$(richiesta_elenco)" ]; }
aspetta 15 "GET /openai/v1/models" elenco_chiesto
uguale "the list asked with the key" \
  "$(jq -r '.intestazioni[] | select(.[0] == "Authorization") | .[1]' "$(richiesta_elenco)")" \
  "Bearer $CHIAVE"
CACHE_MODELLI="$LAVORO/casa/.cache/Vocara/modelli.json"
aspetta 10 "the list in the cache folder" test -s "$CACHE_MODELLI"
uguale "Groq's list as kept" "$(jq -r '.groq.nomi | join(" ")' "$CACHE_MODELLI")" \
  "whisper-large-v3-turbo whisper-large-v3 llama-3.3-70b-versatile openai/gpt-oss-120b meta-llama/llama-prompt-guard-2-22m"
if grep -qF "$CHIAVE" "$CACHE_MODELLI"; then fallito "the key reached the models cache"; fi

# --- dictations -------------------------------------------------------------------------------
# Holds COMBO (xdotool's names) while the phrase plays into the sink.
detta() {
  local combo=$1 segno
  xdotool windowfocus --sync "$BERSAGLIO"
  uguale "the target window has the keyboard focus" "$(xdotool getwindowfocus)" "$BERSAGLIO"
  segno=$(righe "$OUT")
  xdotool keydown "$combo"
  aspetta 15 "the recording to start with $combo" riga_dopo "$OUT" "$segno" "[REC] Sto registrando"
  timeout 30 paplay --device="$VOCARA_SINK" "$LAVORO/voce.wav" || { xdotool keyup "$combo"; fallito "paplay failed"; }
  xdotool keyup "$combo"
}

passo "dictation with the default hotkey"
detta shift+super
aspetta 60 "the first dictation in the target window" bersaglio_contiene_esattamente "$ELABORATO_1"
aspetta 10 "the history entry" test "$(jq length "$DATI/storia.json" 2>/dev/null || echo 0)" = 1

passo "Settings: a new hotkey recorded by pressing it"
clicca "Settings"
aspetta 10 "the Settings page" atspi mostra "System and features"
segno=$(righe "$OUT")
clicca "Dictation hotkey: Shift + Win"
aspetta 10 "the hotkey button to listen" atspi mostra "Press the new combination…"
# The old combination pressed while recording is only recorded, never dictated.
xdotool keydown shift+super
xdotool keyup shift+super
aspetta 10 "the combination pressed to be recorded" atspi mostra "Dictation hotkey: Shift + Win"
clicca "Dictation hotkey: Shift + Win"
aspetta 10 "the hotkey button to listen" atspi mostra "Press the new combination…"
xdotool keydown ctrl+alt+d
xdotool keyup ctrl+alt+d
nuova_combo() { [ "$(config .hotkey_dettatura)" = "ctrl+alt+d" ]; }
aspetta 10 "the new hotkey in config.json" nuova_combo
if riga_dopo "$OUT" "$segno" "[REC] Sto registrando"; then
  fallito "pressing a combination to record it started a dictation"
fi

passo "the new hotkey dictates at once"
detta ctrl+alt+d
aspetta 60 "the second dictation in the target window" bersaglio_contiene_esattamente "$ELABORATO_1$ELABORATO_2"

passo "the old hotkey does nothing"
xdotool windowfocus --sync "$BERSAGLIO"
segno=$(righe "$OUT")
segno_debug=$(righe "$DEBUG")
xdotool keydown shift+super
sleep 0.5
xdotool keyup shift+super
# The debug log names only keys of the combination in use, so the old keys leave no line: a key of
# the new one pressed after them, once logged, shows that the listener has been through them.
xdotool key ctrl
aspetta 10 "the listener to get past the old combination" riga_dopo "$DEBUG" "$segno_debug" "press Control_L combo='ctrl+alt+d'"
if riga_dopo "$OUT" "$segno" "[REC] Sto registrando"; then fallito "the old hotkey started a recording"; fi
if riga_dopo "$DEBUG" "$segno_debug" "COMBO ATTIVA"; then fallito "the old hotkey was taken as the combination"; fi
uguale "the target window after the old hotkey" "$(testo_bersaglio)" "$ELABORATO_1$ELABORATO_2"

# --- History ----------------------------------------------------------------------------------
passo "History lists the dictations; clearing takes two clicks"
clicca "History"
aspetta 10 "the last dictation on the History page" atspi mostra "$ELABORATO_2" label
atspi mostra "$ELABORATO_1" label || fallito "the first dictation is not on the History page"
# The confirmation lasts 4 s, less than a few walks of the accessible tree on a busy machine: the
# second click goes to the same place at once, the renamed button being the same control.
svuota=$(atspi dove "Clear history") || fallito "no control 'Clear history' on screen"
# shellcheck disable=SC2086
xdotool mousemove $svuota click 1
sleep 1
uguale "history entries after one click" "$(jq length "$DATI/storia.json")" 2
# shellcheck disable=SC2086
xdotool mousemove $svuota click 1
storia_vuota() { [ "$(jq length "$DATI/storia.json" 2>/dev/null)" = 0 ]; }
aspetta 10 "the history to be empty" storia_vuota
aspetta 10 "the History page to show the empty note" atspi mostra "Clear history"
if atspi mostra "$ELABORATO_2" label; then fallito "the cleared dictation is still listed"; fi
controlla_vivo() { in_vita "$PRIMO"; }
controlla_vivo || fallito "vocara ended"
passo "set up from Settings, dictated, new hotkey, History: all passed"

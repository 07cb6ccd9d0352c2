#!/usr/bin/env bash
# What a blind user hears: the real vocara on an X server and a PulseAudio server of the run's own,
# a private session bus with the accessibility bus, the real screen reader (Orca) on it with its
# debug log, which records every sentence it would speak (speech itself is off: no speech server
# runs here), and beside it tests/e2e/atspi.py listening to the events a screen reader acts on.
#
#   lettore_schermo.sh --vocara PATH --programmi DIR --lavoro DIR
#
# 1. First start, Italian interface, a Groq key: the onboarding presentation opens. The user comes
#    to Vocara's window (the X input focus given to it, as a click or Alt+Tab would): Orca says the
#    presentation's "Try it now", the focus being there; Tab and Orca says "Skip"; Escape skips it.
# 2. A hotkey dictation into a target window that keeps the keyboard focus throughout: Orca says
#    that the recording started, that the text is being transcribed and that it was pasted.
# 3. The provider drops the connection: the take is kept, and Orca says so.
# 4. Once the offline minute is over, from Vocara's window and by keyboard alone: Tab to the Home
#    page's "Send the kept dictation again", Space: the take goes up again and Orca says the text
#    was pasted.
# The listener's record must hold the same sentences as notifications that showed.
set -euo pipefail

# shellcheck source=comune.sh
source "$(dirname "$0")/comune.sh"
leggi_argomenti "$@"

richiedi_programmi Xvfb xdotool dbus-daemon jq espeak-ng sox paplay pactl pulseaudio orca
/usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null ||
  { echo "missing: python3-gi with gir1.2-atspi-2.0 (scripts/install-deps.sh)" >&2; exit 1; }

TRASCRIZIONE="questa è una prova per chi non vede lo schermo"
ELABORATO="Questa è una prova per chi non vede lo schermo."
FRASE="Questa è una prova per chi non vede lo schermo."

inizia_lavoro "$LAVORO_RICHIESTO"
ETICHETTA="orca"
OUT="$LAVORO/vocara.out"
DEBUG="$LAVORO/debug.log"
ORCA_LOG="$LAVORO/orca.debug"
EVENTI="$LAVORO/eventi.jsonl"
RICHIESTE="$LAVORO/fornitore/richieste"
TRASCRIZIONI=/openai/v1/audio/transcriptions

testo() { jq -r ".$1" "$CATALOGO/it.json"; }
# A text as a screen reader gets it: without the glyphs around it ("●  Sto registrando…").
parole() { sed -E 's/^[^[:alnum:]]+//; s/[^[:alnum:].!?]+$//' <<<"$1"; }
diagnostica_desktop() {
  echo "----- what Orca would have said -----"
  grep -F "SPEECH OUTPUT:" "$ORCA_LOG" 2>/dev/null | tail -n 30
  echo "----- events heard by the listener -----"
  tail -n 30 "$EVENTI" 2>/dev/null
}
# Orca's debug log, after its first MARK lines, holds a spoken sentence with TEXT.
detto() {
  tail -n "+$(($1 + 1))" "$ORCA_LOG" 2>/dev/null | grep -F "SPEECH OUTPUT:" | grep -qF -- "$2"
}
# The listener saw a notification named TEXT start showing, after its first MARK lines.
notificato() {
  tail -n "+$(($1 + 1))" "$EVENTI" 2>/dev/null |
    jq -c --arg t "$2" 'select(.tipo == "object:state-changed:showing" and .dettaglio == 1
      and .ruolo == "notification" and .nome == $t)' 2>/dev/null | grep -q .
}
# sentito SECONDS MARK_ORCA MARK_EVENTS NAME [WORDS]: within SECONDS Orca said WORDS (the start of
# NAME when not given: Orca may read the punctuation of a long sentence its own way) and the
# listener saw the notification NAME.
sentito() {
  local limite=$1 segno_orca=$2 segno_eventi=$3 nome=$4 frase=${5:-$4}
  aspetta "$limite" "Orca to say '$frase'" detto "$segno_orca" "$frase"
  aspetta 5 "a notification '$nome' for the listener" notificato "$segno_eventi" "$nome"
}
conta_trascrizioni() {
  local n=0 f
  for f in "$RICHIESTE"/[0-9][0-9][0-9].json; do
    [ -e "$f" ] || continue
    [ "$(jq -r .percorso "$f")" = "$TRASCRIZIONI" ] && n=$((n + 1))
  done
  echo "$n"
}
almeno_trascrizioni() { [ "$(conta_trascrizioni)" -ge "$1" ]; }

passo "synthesising the speech"
espeak-ng -v it -w "$LAVORO/voce_nuda.wav" "$FRASE" || fallito "espeak-ng could not synthesise"
sox "$LAVORO/voce_nuda.wav" "$LAVORO/voce.wav" pad 0.3 0.8

passo "starting Xvfb, the notification area, PulseAudio, the fake provider and the buses"
# The transcription takes half a second, as a real provider's does: the working step is on show
# long enough to be said.
avvia_desktop "$PROGRAMMI" --trascrizione "$TRASCRIZIONE" --elaborato "$ELABORATO" \
  --ritardo_trascrizione 500
avvia_bus_accessibilita

passo "starting Orca with its debug log, and the listener"
mkdir -p "$LAVORO/orca/.local/share/orca"
# Speech and braille off: no server for either runs here, and the debug log records every
# sentence all the same.
cat >"$LAVORO/orca/.local/share/orca/user-settings.conf" <<'EOF'
{"general": {"enableSpeech": false, "enableBraille": false, "enableBrailleMonitor": false,
 "enableSpeechMonitor": false}, "keybindings": {}, "pronunciations": {},
 "profiles": {"default": {"profile": ["Default", "default"], "enableSpeech": false,
 "enableBraille": false}}}
EOF
avvia_processo orca env -i "PATH=$PATH" "HOME=$LAVORO/orca" "XDG_RUNTIME_DIR=$LAVORO/run" \
  "DISPLAY=$DISPLAY" "DBUS_SESSION_BUS_ADDRESS=$BUS_SESSIONE" "LANG=C.UTF-8" \
  /usr/bin/python3 "$E2E_SCRIPT/../../tests/e2e/orca_a_righe.py" "$ORCA_LOG"
ORCA=$ULTIMO_PID
aspetta 60 "Orca to listen to the accessibility bus" \
  grep -qF "registering listener for: object:state-changed:showing" "$ORCA_LOG"
avvia_processo ascolto env -i "PATH=$PATH" "HOME=$LAVORO/casa" "XDG_RUNTIME_DIR=$LAVORO/run" \
  "DISPLAY=$DISPLAY" "DBUS_SESSION_BUS_ADDRESS=$BUS_SESSIONE" \
  /usr/bin/python3 "$E2E_SCRIPT/../../tests/e2e/atspi.py" ascolta "$EVENTI" 600
aspetta 20 "the listener" grep -qF "listening" "$LAVORO/ascolto.out"

# --- 1. the presentation ----------------------------------------------------------------------
passo "1. first start: the presentation, reached and skipped with the keyboard"
scrivi_config
avvia_vocara vocara "$VOCARA"
VOCARA_PID_PRINCIPALE=$VOCARA_PID
in_rete() { in_vita "$VOCARA_PID_PRINCIPALE" || fallito "vocara ended"; atspi mostra "$(testo pres_prova)" "push button"; }
aspetta 40 "the presentation on the accessibility bus" in_rete
FINESTRA=$(xdotool search --all --onlyvisible --pid "$VOCARA_PID_PRINCIPALE" --name '^Vocara$' | head -n 1)
[ -n "$FINESTRA" ] || fallito "vocara's main window is not on the display"
segno_orca=$(righe "$ORCA_LOG")
vieni_alla_finestra "$FINESTRA"
aspetta 20 "Orca to say the presentation's Try it now" detto "$segno_orca" "$(testo pres_prova)"
segno_orca=$(righe "$ORCA_LOG")
xdotool key Tab
aspetta 20 "Orca to say Skip after Tab" detto "$segno_orca" "$(testo pres_salta)"
xdotool key Escape
presentazione_via() { ! atspi mostra "$(testo pres_prova)" "push button"; }
aspetta 10 "Escape to close the presentation" presentazione_via
if grep -qF "[REC] Sto registrando" "$OUT"; then fallito "Escape started a recording"; fi

# --- 2. a dictation --------------------------------------------------------------------------
passo "2. a hotkey dictation into the target window: Orca follows it"
avvia_processo bersaglio "$PROGRAMMI/finestra_bersaglio" \
  --testo "$LAVORO/bersaglio.testo" --pronta "$LAVORO/bersaglio.pronta"
aspetta 10 "the target window to map and take the focus" test -s "$LAVORO/bersaglio.pronta"
BERSAGLIO=$(head -n 1 "$LAVORO/bersaglio.pronta")
sonda_tasto() {
  in_vita "$VOCARA_PID_PRINCIPALE" || fallito "vocara ended during start-up"
  xdotool key shift
  grep -qE "\[HOTKEY\] press Shift_L combo='shift\+windows'" "$DEBUG"
}
aspetta 30 "the hotkey listener to hear keys" sonda_tasto
bersaglio_contiene() { [ "$(cat "$LAVORO/bersaglio.testo" 2>/dev/null)" = "$1" ]; }
segno_orca=$(righe "$ORCA_LOG")
segno_eventi=$(righe "$EVENTI")
[ "$(xdotool getwindowfocus)" = "$BERSAGLIO" ] || fallito "the target window does not have the focus"
xdotool keydown shift+super
sentito 20 "$segno_orca" "$segno_eventi" "$(parole "$(testo overlay_rec)")"
timeout 30 paplay --device="$VOCARA_SINK" "$LAVORO/voce.wav" || { xdotool keyup shift+super; fallito "paplay failed"; }
xdotool keyup shift+super
sentito 20 "$segno_orca" "$segno_eventi" "$(parole "$(testo overlay_lavoro)")"
aspetta 60 "the text in the target window" bersaglio_contiene "$ELABORATO"
sentito 20 "$segno_orca" "$segno_eventi" "$(testo ann_incollato)"
[ "$(xdotool getwindowfocus)" = "$BERSAGLIO" ] || fallito "the focus left the target window"

# --- 3. the connection drops -------------------------------------------------------------------
passo "3. the provider drops the connection: Orca says the dictation was kept"
echo chiudi >"$LAVORO/fornitore/modo_trascrizione.tmp"
mv "$LAVORO/fornitore/modo_trascrizione.tmp" "$LAVORO/fornitore/modo_trascrizione"
trascrizioni=$(conta_trascrizioni)
segno_orca=$(righe "$ORCA_LOG")
segno_eventi=$(righe "$EVENTI")
segno=$(righe "$OUT")
xdotool keydown shift+super
aspetta 15 "the recording to start" riga_dopo "$OUT" "$segno" "[REC] Sto registrando"
timeout 30 paplay --device="$VOCARA_SINK" "$LAVORO/voce.wav" || { xdotool keyup shift+super; fallito "paplay failed"; }
xdotool keyup shift+super
aspetta 60 "the kept-dictation log line" riga_dopo "$OUT" "$segno" "[RIPROVA] Rete assente: dettato tenuto da parte"
ERRORE_VISTO=$(ora_ms)
TENUTO=$(testo toast_dettato_in_attesa)
sentito 20 "$segno_orca" "$segno_eventi" "$TENUTO" "$(cut -d' ' -f1-4 <<<"$TENUTO")"
echo normale >"$LAVORO/fornitore/modo_trascrizione.tmp"
mv "$LAVORO/fornitore/modo_trascrizione.tmp" "$LAVORO/fornitore/modo_trascrizione"

# --- 4. the kept dictation sent again by keyboard -----------------------------------------------
passo "4. after the offline minute, Tab to the Home page's retry and Space"
fine_minuto=$((ERRORE_VISTO + 61000))
while (($(ora_ms) < fine_minuto)); do sleep 1; in_vita "$VOCARA_PID_PRINCIPALE" || fallito "vocara ended"; done
xdotool windowfocus --sync "$FINESTRA"
INVIA=$(testo ripr_invia_voce)
fuoco_su_invia() { [ "$(atspi fuoco)" = "push button"$'\t'"$INVIA" ]; }
for ((i = 0; i < 60; i++)); do
  fuoco_su_invia && break
  xdotool key Tab
  sleep 0.1
done
fuoco_su_invia || fallito "Tab never reached '$INVIA'"
segno_orca=$(righe "$ORCA_LOG")
segno_eventi=$(righe "$EVENTI")
xdotool key space
aspetta 60 "the kept take sent again" almeno_trascrizioni $((trascrizioni + 2))
sentito 60 "$segno_orca" "$segno_eventi" "$(testo ann_incollato)"
stato_idle() { ! atspi mostra "$INVIA" "push button"; }
aspetta 10 "the Home page's retry card to go" stato_idle
in_vita "$ORCA" || fallito "Orca ended during the run"
passo "presentation, dictation, kept dictation and its retry heard through Orca: all passed"

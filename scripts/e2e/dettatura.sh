#!/usr/bin/env bash
# The desktop end-to-end test of a dictation: the real `vocara --tray` on an X server and a
# PulseAudio server of the test's own, a scripted Groq on 127.0.0.1, a focused target window.
#
#   dettatura.sh --vocara PATH --programmi DIR --lavoro DIR
#
# --programmi holds fornitore_finto, finestra_bersaglio, area_notifica_finta and esamina_wav (the
# build folder of tests/e2e); --lavoro is the run's own folder, emptied first and left behind with
# every log, request and file for a look after a failure.
#
# vocara counts as ready once its hotkey listener reports a probe key and its tray icon has docked
# in the notification area. The cases run in this order:
# 1. Shift+Super held, speech played into the null sink, keys released: the fake language model's
#    answer arrives in the target window; the transcription request carried the form fields in
#    order and a 16 kHz mono 16-bit WAV holding the speech; storia.json holds the entry. The
#    floating bar came up on screen although the configuration remembered it at a place on no
#    screen.
# 2. A second vocara while the first runs shows the information box and ends once it is closed; the
#    first keeps its lock and dictates again.
# 3. A click on the floating bar's dictation button starts a recording and a second click, without
#    moving the pointer, stops it (the button stayed under the pointer through the re-layout); the
#    text arrives in the target, which never lost the keyboard focus.
# 4. The fake provider drops the transcription connection: nothing is pasted, the take is kept in
#    the private takes folder with the bytes the provider received, and the next press within the
#    offline minute is refused without recording or sending anything.
# 5. Once the offline minute is over, a click on the bar's state label sends the kept dictation
#    again and its text arrives once.
# 6. The onboarding presentation, with vocara started as a user starts it (not in the tray) by new
#    processes, so after the offline minute of the first: an empty data folder shows it, already
#    marked as seen in config.json, and Skip closes it; the next start shows nothing; on a first
#    start with a key, a click on Try it now (real X input) leaves the focus in the target window
#    and the dictation it starts arrives there.
#
# Throughout, vocara writes nothing into the shared temporary folder, and a take leaves no file
# once its text is in the window.
#
# The bar's pieces are found where vocara's debug log says it put them ("[BARRA] ..." lines).
# Every wait polls an observed condition (a file, a log line, a request at the provider) and is
# bounded; every process started is stopped by its process id at the end, whatever happens.
set -euo pipefail

# shellcheck source=comune.sh
source "$(dirname "$0")/comune.sh"
leggi_argomenti "$@"

richiedi_programmi Xvfb xdotool espeak-ng sox paplay pactl pulseaudio jq cmp xclip flock

TRASCRIZIONE="questa è una prova di dettatura con vocara"
ELABORATO_1="Perché è già così: una prova di dettatura, ripulita."
ELABORATO_2="Seconda dettatura, dopo la seconda istanza."
ELABORATO_3="Terza dettatura, dal tasto della barra."
ELABORATO_4="Quarta dettatura, rimandata dopo il minuto senza rete."
FRASE="Questa è una prova di dettatura con il microfono virtuale."
TEMPI=()

inizia_lavoro "$LAVORO_RICHIESTO"

OUT="$LAVORO/vocara.out"
DEBUG="$LAVORO/debug.log"
RICHIESTE="$LAVORO/fornitore/richieste"
DATI="$LAVORO/casa/config/Vocara"
DETTATI="$DATI/dettati"
TMP="$LAVORO/tmp"

ETICHETTA="e2e"
controlla() {  # controlla DESCRIPTION COMMAND...: a check that fails the run at once
  local cosa=$1
  shift
  "$@" || fallito "$cosa"
}

# Requests recorded by the fake provider for one path, in arrival order.
richieste_di() {
  local percorso=$1 f
  for f in "$RICHIESTE"/[0-9][0-9][0-9].json; do
    [ -e "$f" ] || continue
    [ "$(jq -r .percorso "$f")" = "$percorso" ] && echo "$f"
  done
  return 0
}
conta_richieste_di() { richieste_di "$1" | wc -l; }
almeno_richieste_di() { [ "$(conta_richieste_di "$1")" -ge "$2" ]; }
tutte_le_richieste() { find "$RICHIESTE" -maxdepth 1 -name '[0-9][0-9][0-9].json' | wc -l; }
TRASCRIZIONI=/openai/v1/audio/transcriptions
CHAT=/openai/v1/chat/completions

# The take that reached the provider: 16 kHz mono 16-bit PCM, at least as long as the phrase and
# loud for most of the time the phrase is (beeps alone are loud for 0.12 s). Sets DURATA_TAKE.
verifica_take() {
  local wav=$1 esame voce
  esame=$("$PROGRAMMI/esamina_wav" "$wav") || fallito "the uploaded file ${wav##*/} is not a 16-bit PCM WAV"
  passo "uploaded take ${wav##*/}: $esame"
  case "$esame" in
    "formato=1 canali=1 frequenza_hz=16000 bit=16 "*) ;;
    *) fallito "the uploaded take is not 16 kHz mono 16-bit PCM: $esame" ;;
  esac
  DURATA_TAKE=$(sed -E 's/.*durata_s=([0-9.]+).*/\1/' <<<"$esame")
  voce=$(sed -E 's/.*voce_s=([0-9.]+).*/\1/' <<<"$esame")
  controlla "the take ($DURATA_TAKE s) is at least as long as the phrase ($DURATA_NUDA_S s)" \
    awk -v a="$DURATA_TAKE" -v b="$DURATA_NUDA_S" 'BEGIN { exit !(a >= b) }'
  controlla "the take is loud for $voce s, the phrase for $VOCE_S s: the speech did not arrive whole" \
    awk -v a="$voce" -v b="$VOCE_S" 'BEGIN { exit !(a >= 0.8 * b) }'
}

testo_bersaglio() { cat "$LAVORO/bersaglio.testo" 2>/dev/null || true; }
nessuna_presa() { [ -z "$(find "$DETTATI" -maxdepth 1 -type f)" ]; }
# The debug log's "HH:MM:SS.mmm" as milliseconds since the epoch (today).
ms_del_giorno() { date -d "$(date +%F) $1" +%s%3N; }
bersaglio_contiene_esattamente() { [ "$(testo_bersaglio)" = "$1" ]; }

# --- the speech --------------------------------------------------------------------------------
passo "synthesising the speech"
espeak-ng -v it -w "$LAVORO/voce_nuda.wav" "$FRASE" || fallito "espeak-ng could not synthesise"
# Silence around it: the recorder hears the whole phrase even though the stream needs a moment to
# deliver its first block and the last block arrives after paplay returns.
sox "$LAVORO/voce_nuda.wav" "$LAVORO/voce.wav" pad 0.3 0.8
read -r VOCE_S DURATA_NUDA_S < <("$PROGRAMMI/esamina_wav" "$LAVORO/voce_nuda.wav" |
  sed -E 's/.*durata_s=([0-9.]+) voce_s=([0-9.]+).*/\2 \1/')
passo "speech: ${DURATA_NUDA_S} s, loud for ${VOCE_S} s"

# --- the desktop -------------------------------------------------------------------------------
passo "starting Xvfb, the notification area, PulseAudio and the fake provider"
avvia_desktop "$PROGRAMMI" --trascrizione "$TRASCRIZIONE" --elaborato "$ELABORATO_1" \
  --elaborato "$ELABORATO_2" --elaborato "$ELABORATO_3" --elaborato "$ELABORATO_4"
passo "display $DISPLAY, provider $URL_FORNITORE"

avvia_processo bersaglio "$PROGRAMMI/finestra_bersaglio" \
  --testo "$LAVORO/bersaglio.testo" --pronta "$LAVORO/bersaglio.pronta"
aspetta 10 "the target window to map and take the focus" test -s "$LAVORO/bersaglio.pronta"
BERSAGLIO=$(head -n 1 "$LAVORO/bersaglio.pronta")

scrivi_config
# A place for the bar remembered from a monitor that is no longer there.
jq '. + {posizione_barra: {x: 5000, y: -4000}}' "$DATI/config.json" >"$DATI/config.json.tmp"
mv "$DATI/config.json.tmp" "$DATI/config.json"

# The screen rectangle "x y w h" of a piece of the bar ("tasto", "etichetta") in the last
# "[BARRA]" line of the debug log for a state, and the centre "x y" of such a rectangle.
pezzo_barra() {
  grep -F "[BARRA] " "$DEBUG" 2>/dev/null | grep -F " stato=$1 " | tail -n 1 |
    sed -nE "s/.* $2=(-?[0-9]+),(-?[0-9]+),([0-9]+),([0-9]+).*/\1 \2 \3 \4/p"
}
centro_di() {
  local x y w h
  read -r x y w h <<<"$1"
  [ -n "$h" ] || return 1
  echo "$((x + w / 2)) $((y + h / 2))"
}
# The target reports every focus it loses on its standard error; the second vocara's box takes it
# on purpose, so only the lines after a mark count.
nessun_focus_perso() { ! riga_dopo "$LAVORO/bersaglio.err" "$1" "focus lost"; }

# --- vocara --tray -----------------------------------------------------------------------------
passo "starting vocara --tray"
avvio_vocara=$(ora_ms)
avvia_vocara vocara "$VOCARA" --tray
PRIMO=$VOCARA_PID
ascolta() { in_vita "$PRIMO" || fallito "vocara ended during start-up"; grep -qF "listener avviato" "$DEBUG" 2>/dev/null; }
aspetta 30 "the hotkey listener to start (debug log)" ascolta
# The line is written as the listener starts; a key outside the combination, pressed until the
# listener reports it, shows that it hears the keyboard.
# The debug log names only the keys of the combination: Shift is the probe.
sonda_tasto() {
  in_vita "$PRIMO" || fallito "vocara ended during start-up"
  xdotool key shift
  grep -qE "\[HOTKEY\] press Shift_L combo='shift\+windows'" "$DEBUG"
}
aspetta 30 "the hotkey listener to hear keys" sonda_tasto
aspetta 30 "the tray icon to dock in the notification area" grep -q aggancio "$LAVORO/tray.agganci"
TEMPI+=("start-up to hotkey heard: $(($(ora_ms) - avvio_vocara)) ms")
passo "vocara is listening"
LOCK="$LAVORO/run/vocara_istanza.lock"
controlla "the run's instance lock holds the first vocara's process id" test "$(cat "$LOCK")" = "$PRIMO"
# flock -n fails with 99 while another process holds the lock.
lock_tenuto() { local esito=0; flock -n -E 99 "$LOCK" true || esito=$?; [ "$esito" = 99 ]; }
controlla "the first vocara holds the instance lock" lock_tenuto
aspetta 10 "the floating bar on screen" grep -qF "[BARRA] mostrata: stato=nascosto" "$DEBUG"
read -r BX BY BW BH < <(grep -F "[BARRA] mostrata: " "$DEBUG" | head -n 1 |
  sed -nE 's/.* barra=(-?[0-9]+),(-?[0-9]+),([0-9]+),([0-9]+).*/\1 \2 \3 \4/p')
passo "the bar is at $BX,$BY (${BW}x$BH)"
controlla "the bar remembered on no screen came back on the 1280x1024 screen" \
  test "$BX" -ge 0 -a "$BY" -ge 0 -a $((BX + BW)) -le 1280 -a $((BY + BH)) -le 1024

# One dictation: the combination held, the phrase played into the sink, the combination released.
detta() {
  local segno
  uguale "the target window has the keyboard focus" "$(xdotool getwindowfocus)" "$BERSAGLIO"
  segno=$(righe "$OUT")
  local giu segno_debug
  segno_debug=$(righe "$DEBUG")
  giu=$(ora_ms)
  xdotool keydown shift+super
  aspetta 15 "the recording to start ([REC] line)" riga_dopo "$OUT" "$segno" "[REC] Sto registrando"
  TEMPI+=("  keys down to [REC] line: $(($(ora_ms) - giu)) ms")
  timeout 30 paplay --device="$VOCARA_SINK" "$LAVORO/voce.wav" || { xdotool keyup shift+super; fallito "paplay failed"; }
  xdotool keyup shift+super
  RILASCIO=$(ora_ms)
  aspetta 15 "the recorder's first-sample line" riga_dopo "$DEBUG" "$segno_debug" "[REC] primo campione"
  local primo combo
  primo=$(tail -n "+$((segno_debug + 1))" "$DEBUG" | grep -m 1 -F "[REC] primo campione" |
    sed -E 's/.*primo campione (-?[0-9.]+) ms.*/\1/')
  combo=$(tail -n "+$((segno_debug + 1))" "$DEBUG" | grep -m 1 -F "COMBO ATTIVA" | cut -d' ' -f1)
  TEMPI+=("  key down (the combination heard) to the first captured sample: $primo ms")
  TEMPI+=("  xdotool started to the combination heard: $(($(ms_del_giorno "$combo") - giu)) ms")
}

# --- a dictation -------------------------------------------------------------------------------------
inizio=$(ora_ms)
passo "dictation"
TEMPI+=("dictation:")
detta
aspetta 60 "the processed text in the target window" bersaglio_contiene_esattamente "$ELABORATO_1"
TEMPI+=("  keys up to text in the window: $(($(ora_ms) - RILASCIO)) ms")
controlla "the combination was seen going down and up" grep -qF "COMBO RILASCIATA -> su_rilascio()" "$DEBUG"

uguale "transcription requests" "$(conta_richieste_di $TRASCRIZIONI)" 1
uguale "chat requests" "$(conta_richieste_di $CHAT)" 1
T1=$(richieste_di $TRASCRIZIONI | head -n 1)
uguale "transcription method" "$(jq -r .metodo "$T1")" POST
uguale "transcription authorisation" \
  "$(jq -r '.intestazioni[] | select(.[0] | ascii_downcase == "authorization") | .[1]' "$T1")" "Bearer $CHIAVE_GROQ"
uguale "transcription form fields in order" "$(jq -c '[.campi[].nome]' "$T1")" \
  '["model","response_format","language","prompt","file"]'
uguale "model field" "$(jq -r '.campi[0].valore' "$T1")" whisper-large-v3-turbo
uguale "response_format field" "$(jq -r '.campi[1].valore' "$T1")" verbose_json
uguale "language field" "$(jq -r '.campi[2].valore' "$T1")" it
uguale "prompt field" "$(jq -r '.campi[3].valore' "$T1")" "Vocara, Xvfb"
uguale "file part name" "$(jq -r '.campi[4].nome_file' "$T1")" audio.wav
uguale "file part type" "$(jq -r '.campi[4].tipo' "$T1")" audio/wav
WAV1="$RICHIESTE/$(jq -r '.campi[4].salvato' "$T1")"
verifica_take "$WAV1"
controlla "the take's file is gone once its text is in the window" nessuna_presa

C1=$(richieste_di $CHAT | head -n 1)
uguale "chat authorisation" \
  "$(jq -r '.intestazioni[] | select(.[0] | ascii_downcase == "authorization") | .[1]' "$C1")" "Bearer $CHIAVE_GROQ"
uguale "chat body fields" "$(jq -c '.corpo | keys_unsorted' "$C1")" '["model","max_completion_tokens","messages"]'
uguale "chat model" "$(jq -r .corpo.model "$C1")" llama-3.3-70b-versatile
uguale "chat max_completion_tokens" "$(jq -r .corpo.max_completion_tokens "$C1")" 4096
uguale "chat roles" "$(jq -c '[.corpo.messages[].role]' "$C1")" '["system","user"]'
# The model gets the transcript after the local corrections (capital letter at the start).
controlla "the chat's user message carries the corrected transcript" \
  jq -e --arg t "Questa è una prova di dettatura con vocara" '.corpo.messages[1].content | contains($t)' "$C1" >/dev/null

controlla "storia.json exists" test -s "$DATI/storia.json"
uguale "history entries" "$(jq length "$DATI/storia.json")" 1
uguale "history entry" \
  "$(jq -c '.[0] | [.testo, .grezzo, .lingua, .elaborazione, .stt, .llm, .sorgente]' "$DATI/storia.json")" \
  "$(jq -cn --arg a "$ELABORATO_1" --arg b "$TRASCRIZIONE" '[$a, $b, "it", "pulizia", "groq", "groq", ""]')"
controlla "the history entry has the take's duration" \
  jq -e --arg d "$DURATA_TAKE" '.[0].durata_s | tonumber | . > 0 and (. - ($d | tonumber) | fabs) < 0.1' "$DATI/storia.json" >/dev/null
TEMPI+=("  whole case: $(($(ora_ms) - inizio)) ms")

# --- a second vocara -----------------------------------------------------------------------------
inizio=$(ora_ms)
passo "second instance: a second vocara while the first runs"
TEMPI+=("second instance, then a dictation:")
richieste_prima=$(tutte_le_richieste)
config_prima=$(sha256sum <"$DATI/config.json")
avvia_vocara vocara2 "$VOCARA"
SECONDO=$VOCARA_PID
finestra_del_secondo() {
  in_vita "$SECONDO" || fallito "the second vocara ended before showing its box"
  SCATOLA=$(xdotool search --all --onlyvisible --pid "$SECONDO" --name '^Vocara$' 2>/dev/null | head -n 1)
  [ -n "$SCATOLA" ]
}
aspetta 30 "the second vocara's information box" finestra_del_secondo
controlla "the first vocara still runs while the box is shown" in_vita "$PRIMO"
controlla "the first vocara still holds the instance lock" lock_tenuto
# The box's only button is the default one: Return closes it.
xdotool windowfocus --sync "$SCATOLA"
xdotool key Return
finito_il_secondo() { ! in_vita "$SECONDO"; }
aspetta 15 "the second vocara to end once its box is closed" finito_il_secondo
esito_secondo=0
wait "$SECONDO" || esito_secondo=$?
uguale "the second vocara's exit status" "$esito_secondo" 0
uguale "the configuration after the second vocara" "$(sha256sum <"$DATI/config.json")" "$config_prima"
uguale "requests sent by the second vocara" "$(tutte_le_richieste)" "$richieste_prima"
controlla "the first vocara survives the second" in_vita "$PRIMO"
# The box had the focus; it goes back to the target, and the first vocara dictates again.
xdotool windowfocus --sync "$BERSAGLIO"
detta
aspetta 60 "the second dictation's text in the target window" \
  bersaglio_contiene_esattamente "$ELABORATO_1$ELABORATO_2"
TEMPI+=("  keys up to text in the window: $(($(ora_ms) - RILASCIO)) ms")
uguale "transcription requests" "$(conta_richieste_di $TRASCRIZIONI)" 2
uguale "history entries" "$(jq length "$DATI/storia.json")" 2
TEMPI+=("  whole case: $(($(ora_ms) - inizio)) ms")

# --- a dictation from the bar ---------------------------------------------------------------------
inizio=$(ora_ms)
passo "dictation from the bar: a click on its button starts it, a second click stops it"
TEMPI+=("dictation from the bar:")
uguale "the target window has the keyboard focus" "$(xdotool getwindowfocus)" "$BERSAGLIO"
segno_focus=$(righe "$LAVORO/bersaglio.err")
TASTO=$(centro_di "$(pezzo_barra nascosto tasto)") || fallito "the debug log does not say where the bar's button is"
read -r TX TY <<<"$TASTO"
segno=$(righe "$OUT")
segno_debug=$(righe "$DEBUG")
giu=$(ora_ms)
xdotool mousemove --sync "$TX" "$TY" click 1
aspetta 15 "the recording started by the click ([REC] line)" riga_dopo "$OUT" "$segno" "[REC] Sto registrando"
TEMPI+=("  click to [REC] line: $(($(ora_ms) - giu)) ms")
aspetta 10 "the bar's recording layout" riga_dopo "$DEBUG" "$segno_debug" "disposta: stato=rec"
uguale "the button's centre after the recording layout" "$(centro_di "$(pezzo_barra rec tasto)")" "$TASTO"
timeout 30 paplay --device="$VOCARA_SINK" "$LAVORO/voce.wav" || fallito "paplay failed"
# The pointer has not moved: the button is still under it.
xdotool click 1
RILASCIO=$(ora_ms)
aspetta 60 "the third dictation's text in the target window" \
  bersaglio_contiene_esattamente "$ELABORATO_1$ELABORATO_2$ELABORATO_3"
TEMPI+=("  second click to text in the window: $(($(ora_ms) - RILASCIO)) ms")
uguale "the target window keeps the keyboard focus" "$(xdotool getwindowfocus)" "$BERSAGLIO"
controlla "the target window never lost the keyboard focus" nessun_focus_perso "$segno_focus"
uguale "transcription requests" "$(conta_richieste_di $TRASCRIZIONI)" 3
uguale "history entries" "$(jq length "$DATI/storia.json")" 3
aspetta 10 "the bar back to idle" riga_dopo "$DEBUG" "$segno_debug" "disposta: stato=nascosto"
uguale "the button's centre back at idle" "$(centro_di "$(pezzo_barra nascosto tasto)")" "$TASTO"
# Out of the way of the hotkey cases.
xdotool mousemove 20 20
TEMPI+=("  whole case: $(($(ora_ms) - inizio)) ms")

# --- the provider drops the connection --------------------------------------------------------------
inizio=$(ora_ms)
passo "dropped connection: the provider drops the transcription connection"
TEMPI+=("dropped connection, then a refused press:")
echo chiudi >"$LAVORO/fornitore/modo_trascrizione.tmp"
mv "$LAVORO/fornitore/modo_trascrizione.tmp" "$LAVORO/fornitore/modo_trascrizione"
chat_prima=$(conta_richieste_di $CHAT)
segno=$(righe "$OUT")
detta
aspetta 60 "the transcription request that is dropped" almeno_richieste_di $TRASCRIZIONI 4
aspetta 60 "the kept-dictation log line" riga_dopo "$OUT" "$segno" "[RIPROVA] Rete assente: dettato tenuto da parte"
# The failure's own line is the job's last step: once it is there, nothing more comes of this take.
aspetta 30 "the transcription failure's log line" riga_dopo "$OUT" "$segno" "[STT groq] "
# The failure was reported to the connectivity check before this line: the offline minute ends
# at most a minute from now.
ERRORE_VISTO=$(ora_ms)
T3=$(richieste_di $TRASCRIZIONI | sed -n 4p)
WAV3="$RICHIESTE/$(jq -r '.campi[4].salvato' "$T3")"
mapfile -t TENUTI < <(find "$DETTATI" -maxdepth 1 -type f -name '*.wav')
uguale "takes kept in the takes folder" "${#TENUTI[@]}" 1
controlla "the kept take holds the audio the provider received" cmp -s "${TENUTI[0]}" "$WAV3"
controlla "the kept take is owner-only" test "$(stat -c %a "${TENUTI[0]}")" = 600
verifica_take "$WAV3"
uguale "the target window after the dropped transcription" "$(testo_bersaglio)" "$ELABORATO_1$ELABORATO_2$ELABORATO_3"
uguale "chat requests after the dropped transcription" "$(conta_richieste_di $CHAT)" "$chat_prima"
uguale "history entries after the dropped transcription" "$(jq length "$DATI/storia.json")" 3
controlla "errori.log records the network failure of the transcription" \
  grep -qP '\trete\tSTT groq\t' "$DATI/errori.log"

# Within the offline minute the next press is refused: no recording, nothing sent.
richieste_prima=$(tutte_le_richieste)
segno=$(righe "$OUT")
segno_debug=$(righe "$DEBUG")
uguale "the target window has the keyboard focus" "$(xdotool getwindowfocus)" "$BERSAGLIO"
xdotool keydown shift+super
aspetta 15 "the refusal of the press while offline" \
  riga_dopo "$OUT" "$segno" "[RETE] Nessuna connessione: dettatura non disponibile."
xdotool keyup shift+super
aspetta 15 "the release of the refused press" riga_dopo "$DEBUG" "$segno_debug" "COMBO RILASCIATA"
if riga_dopo "$OUT" "$segno" "[REC] Sto registrando"; then fallito "a recording started while offline"; fi
uguale "requests after the refused press" "$(tutte_le_richieste)" "$richieste_prima"
uguale "the target window after the refused press" "$(testo_bersaglio)" "$ELABORATO_1$ELABORATO_2$ELABORATO_3"
controlla "vocara still runs" in_vita "$PRIMO"
TEMPI+=("  whole case: $(($(ora_ms) - inizio)) ms")

# --- the kept dictation sent again from the bar -------------------------------------------------
inizio=$(ora_ms)
passo "retry: once the offline minute is over, a click on the bar's state label sends the kept dictation"
TEMPI+=("retry from the bar's label:")
echo normale >"$LAVORO/fornitore/modo_trascrizione.tmp"
mv "$LAVORO/fornitore/modo_trascrizione.tmp" "$LAVORO/fornitore/modo_trascrizione"
aspetta 10 "the bar's retry layout" grep -qF "disposta: stato=riprova" "$DEBUG"
ETICHETTA=$(centro_di "$(pezzo_barra riprova etichetta)") || fallito "the debug log does not say where the bar's label is"
read -r EX EY <<<"$ETICHETTA"
passo "waiting for the end of the offline minute"
fine_minuto=$((ERRORE_VISTO + 61000))
while (($(ora_ms) < fine_minuto)); do sleep 1; done
in_vita "$PRIMO" || fallito "vocara ended during the offline minute"
trascrizioni_prima=$(conta_richieste_di $TRASCRIZIONI)
chat_prima=$(conta_richieste_di $CHAT)
segno_debug=$(righe "$DEBUG")
uguale "the target window has the keyboard focus" "$(xdotool getwindowfocus)" "$BERSAGLIO"
segno_focus=$(righe "$LAVORO/bersaglio.err")
click=$(ora_ms)
xdotool mousemove --sync "$EX" "$EY" click 1
aspetta 60 "the kept dictation's text in the target window" \
  bersaglio_contiene_esattamente "$ELABORATO_1$ELABORATO_2$ELABORATO_3$ELABORATO_4"
TEMPI+=("  click to text in the window: $(($(ora_ms) - click)) ms")
aspetta 10 "the bar back to idle after the retry" riga_dopo "$DEBUG" "$segno_debug" "disposta: stato=nascosto"
uguale "the text arrived once" "$(testo_bersaglio)" "$ELABORATO_1$ELABORATO_2$ELABORATO_3$ELABORATO_4"
uguale "transcription requests of the retry" "$(conta_richieste_di $TRASCRIZIONI)" $((trascrizioni_prima + 1))
uguale "chat requests of the retry" "$(conta_richieste_di $CHAT)" $((chat_prima + 1))
T5=$(richieste_di $TRASCRIZIONI | tail -n 1)
controlla "the retry sent the kept take again" cmp -s "$RICHIESTE/$(jq -r '.campi[4].salvato' "$T5")" "$WAV3"
uguale "history entries after the retry" "$(jq length "$DATI/storia.json")" 4
uguale "the target window keeps the keyboard focus" "$(xdotool getwindowfocus)" "$BERSAGLIO"
controlla "the target window never lost the keyboard focus" nessun_focus_perso "$segno_focus"
TEMPI+=("  whole case (with the offline minute): $(($(ora_ms) - inizio)) ms")

# --- the onboarding presentation ------------------------------------------------------------------
# vocara started as a user starts it, from the menu: not in the tray. Waits for its hotkey listener
# (probed as at the start of the run) and its main window.
avvia_vocara_utente() {
  local nome=$1 segno_debug
  segno_debug=$(righe "$DEBUG")
  avvia_vocara "$nome" "$VOCARA"
  UTENTE=$VOCARA_PID
  sonda() {
    in_vita "$UTENTE" || fallito "vocara ($nome) ended during start-up"
    xdotool key shift
    riga_dopo "$DEBUG" "$segno_debug" "press Shift_L"
  }
  aspetta 30 "the hotkey listener of vocara ($nome) to hear keys" sonda
  principale() { xdotool search --all --onlyvisible --pid "$UTENTE" --name '^Vocara$' >/dev/null 2>&1; }
  aspetta 30 "the main window of vocara ($nome)" principale
}

caso_presentazione() {
  local inizio titolo prima chat_prima segno
  inizio=$(ora_ms)
  passo "onboarding presentation: a first start on an empty data folder"
  TEMPI+=("onboarding presentation:")
  ferma_pid "$PRIMO"
  echo normale >"$LAVORO/fornitore/modo_trascrizione"
  rm -rf -- "$DATI"

  avvia_vocara_utente primo_avvio
  controlla "config.json is created on the first start" test -s "$DATI/config.json"
  titolo=$(titolo_presentazione "$DATI/config.json")
  aspetta 30 "the presentation (\"$titolo\")" presentazione_a_video "$UTENTE" "$titolo"
  uguale "presentazione_vista in config.json while it shows" "$(jq -c .presentazione_vista "$DATI/config.json")" true
  # The window's log lines reach standard output at the next tick of its loop, after the window.
  aspetta 10 "the log to say it opened" grep -qF "[PRESENTAZIONE] Aperta" "$LAVORO/primo_avvio.out"
  clicca_presentazione "$SALTA_DAL_FONDO_PX"
  aspetta 15 "Skip to close the presentation" presentazione_chiusa "$UTENTE" "$titolo"
  controlla "vocara goes on after Skip" in_vita "$UTENTE"
  if grep -qF "[REC] Sto registrando" "$LAVORO/primo_avvio.out"; then fallito "Skip started a recording"; fi
  ferma_pid "$UTENTE"

  passo "onboarding presentation: the second start shows nothing"
  avvia_vocara_utente secondo_avvio
  # Absence can only be seen by waiting past the moment it would open (1.2 s after the window).
  sleep 3
  if presentazione_a_video "$UTENTE" "$titolo"; then fallito "the presentation opened on the second start"; fi
  if grep -qF "[PRESENTAZIONE]" "$LAVORO/secondo_avvio.out"; then fallito "the second start logged a presentation"; fi
  ferma_pid "$UTENTE"

  passo "onboarding presentation: Try it now dictates into the window that had the focus"
  scrivi_config
  avvia_vocara_utente prova_ora
  titolo=$(titolo_presentazione "$DATI/config.json")
  # The user goes back to the program where they write, before the pop-up opens over it: opening
  # takes no focus.
  xdotool windowfocus --sync "$BERSAGLIO"
  aspetta 30 "the presentation (\"$titolo\")" presentazione_a_video "$UTENTE" "$titolo"
  uguale "the focus once the presentation is open" "$(xdotool getwindowfocus)" "$BERSAGLIO"
  prima=$(testo_bersaglio)
  chat_prima=$(conta_richieste_di $CHAT)
  segno=$(righe "$LAVORO/prova_ora.out")
  clicca_presentazione "$PROVA_DAL_FONDO_PX"
  aspetta 15 "Try it now to close the presentation" presentazione_chiusa "$UTENTE" "$titolo"
  aspetta 15 "the recording started by Try it now" riga_dopo "$LAVORO/prova_ora.out" "$segno" "[REC] Sto registrando"
  uguale "the focus after the click on Try it now" "$(xdotool getwindowfocus)" "$BERSAGLIO"
  timeout 30 paplay --device="$VOCARA_SINK" "$LAVORO/voce.wav" || fallito "paplay failed"
  # No key is held for a dictation started by a click: the combination pressed once ends it.
  xdotool keydown shift+super
  xdotool keyup shift+super
  RILASCIO=$(ora_ms)
  # The fake language model's last answer keeps answering.
  aspetta 60 "the dictation's text in the target window" bersaglio_contiene_esattamente "$prima$ELABORATO_4"
  TEMPI+=("  keys up to text in the window: $(($(ora_ms) - RILASCIO)) ms")
  uguale "chat requests of the dictation" "$(conta_richieste_di $CHAT)" "$((chat_prima + 1))"
  ferma_pid "$UTENTE"
  TEMPI+=("  whole case: $(($(ora_ms) - inizio)) ms")
}
caso_presentazione

uguale "files vocara left in the shared temporary folder" "$(find "$TMP" -mindepth 1 | wc -l)" 0
uguale "the data folder's permissions" "$(stat -c %a "$DATI")" 700
TEMPI+=("whole run: $(($(ora_ms) - inizio_totale)) ms")
printf '%s\n' "${TEMPI[@]}"
passo "dictation, second instance, dictation from the bar, dropped connection, retry from the bar and onboarding presentation: all passed"

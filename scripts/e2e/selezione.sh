#!/usr/bin/env bash
# The desktop end-to-end test of the commands on the selection: the real `vocara --tray` on an X
# server of the test's own, a scripted Groq on 127.0.0.1, a Qt text field (campo_testo) that has
# the keyboard focus throughout.
#
#   selezione.sh --vocara PATH --programmi DIR --lavoro DIR [--proprietario PATH]
#
# --programmi holds fornitore_finto, campo_testo and area_notifica_finta (the build folder of
# tests/e2e); --proprietario is proprietario_selezione (tests/fakes), a program that holds the
# primary selection with any bytes or never answers for it.
#
# The cases, in this order:
# 1. Text selected by keyboard (Ctrl+A): the satellite comes up; a real click on it sends the
#    selected text to the fake language model, whose answer replaces the selection in place; a
#    click on the satellite's Undo face restores the original text.
# 2. The same with a line selected by a mouse drag.
# 3. The language model made slow, another piece of text selected while the command runs: both
#    texts stay as they were and the answer is on the clipboard.
# 4. Bad input: a selection of 100,000 words shows the satellite but its click sends nothing;
#    binary data and an owner that never answers bring no satellite, and vocara keeps answering
#    (the next good selection is offered); a selection in vocara's own Settings window is never
#    offered, neither while that window has the focus nor after the focus went back to the field.
# Screenshots of the whole screen with the satellite offering, undoing and saying "too long" are
# left in the run folder (satellite_*.png). Throughout, the field keeps the keyboard focus (except
# while case 4 puts it elsewhere), and no selected text reaches vocara's logs.
set -euo pipefail

# shellcheck source=comune.sh
source "$(dirname "$0")/comune.sh"

PROPRIETARIO=
argomenti=()
while [ $# -gt 0 ]; do
  case "$1" in
    --proprietario) PROPRIETARIO=$2; shift 2 ;;
    *) argomenti+=("$1"); shift ;;
  esac
done
leggi_argomenti "${argomenti[@]}"
[ -x "$PROPRIETARIO" ] || { echo "usage: $0 ... --proprietario PATH" >&2; exit 2; }
richiedi_programmi Xvfb xdotool xclip jq

ORIGINALE="il testo scritto prima, da riscrivere"
RIGA_1="prima riga scelta col mouse"
RIGA_2="seconda riga che resta"
NUOVO_1="Il testo riscritto dal modello."
NUOVO_2="Riga riscritta."
NUOVO_3="Risultato finito negli appunti."

inizia_lavoro "$LAVORO_RICHIESTO"

OUT="$LAVORO/vocara.out"
DEBUG="$LAVORO/debug.log"
RICHIESTE="$LAVORO/fornitore/richieste"
CAMPO="$LAVORO/campo.testo"
CHAT=/openai/v1/chat/completions

ETICHETTA="e2e selezione"

conta_chat() {
  local f n=0
  for f in "$RICHIESTE"/[0-9][0-9][0-9].json; do
    [ -e "$f" ] || continue
    [ "$(jq -r .percorso "$f")" = "$CHAT" ] && n=$((n + 1))
  done
  echo "$n"
}
ultima_chat() {
  local f ultima=
  for f in "$RICHIESTE"/[0-9][0-9][0-9].json; do
    [ -e "$f" ] || continue
    [ "$(jq -r .percorso "$f")" = "$CHAT" ] && ultima=$f
  done
  echo "$ultima"
}
testo_campo() { cat "$CAMPO" 2>/dev/null || true; }
campo_uguale() { [ "$(testo_campo)" = "$1" ]; }

# --- the desktop ---------------------------------------------------------------------------------
passo "starting Xvfb, the notification area, PulseAudio and the fake provider"
avvia_desktop "$PROGRAMMI" --trascrizione "non usata" --elaborato "$NUOVO_1" \
  --elaborato "$NUOVO_2" --elaborato "$NUOVO_3"

avvia_processo campo env QT_QPA_PLATFORM=xcb QT_ACCESSIBILITY=0 "$PROGRAMMI/campo_testo" \
  --testo "$CAMPO" --pronto "$LAVORO/campo.pronto"
aspetta 10 "the field's window" bash -c "xdotool search --onlyvisible --name '^campo e2e\$' >/dev/null"
CAMPO_W=$(xdotool search --onlyvisible --name '^campo e2e$' | head -n 1)
# No window manager here: the test gives the focus, as one would at the user's click.
xdotool windowfocus --sync "$CAMPO_W"
aspetta 10 "the field to take the focus" test -s "$LAVORO/campo.pronto"
focus_nel_campo() { uguale "the field has the keyboard focus" "$(xdotool getwindowfocus)" "$CAMPO_W"; }

scrivi_config
jq '. + {presentazione_vista: true}' "$LAVORO/casa/config/Vocara/config.json" >"$LAVORO/config.tmp"
mv "$LAVORO/config.tmp" "$LAVORO/casa/config/Vocara/config.json"
# The accessibility bus finds the Dictionary page's field for case 4.
avvia_bus_accessibilita
passo "starting vocara on its Dictionary page"
avvia_vocara vocara env VOCARA_PAGINA=nav_dizionario "$VOCARA"
aspetta 30 "the floating bar on screen" grep -qF "[BARRA] mostrata: stato=nascosto" "$DEBUG"
aspetta 30 "vocara's main window" bash -c \
  "xdotool search --all --onlyvisible --pid $VOCARA_PID --name '^Vocara\$' >/dev/null"
PRINCIPALE=$(xdotool search --all --onlyvisible --pid "$VOCARA_PID" --name '^Vocara$' | head -n 1)
# No window manager places the windows: the field goes to the right of the screen and on top, so
# that the mouse drag selects in it and not in vocara's window.
xdotool windowmove --sync "$CAMPO_W" 660 60 windowraise "$CAMPO_W"
xdotool windowfocus --sync "$CAMPO_W"
focus_nel_campo

SATELLITE=
satellite_a_video() {
  in_vita "$VOCARA_PID" || fallito "vocara ended"
  SATELLITE=$(xdotool search --all --onlyvisible --pid "$VOCARA_PID" --name '^Vocara satellite$' \
    2>/dev/null | head -n 1)
  [ -n "$SATELLITE" ]
}
satellite_nascosto() { in_vita "$VOCARA_PID" && ! satellite_a_video; }
# The satellite's face, by the name a screen reader gets for it: the rewrite of N words, or "too
# long". An X program keeps the primary selection after its text is gone, so the face must show
# the new selection before a click.
CATALOGO_IT="$CATALOGO/it.json"
faccia() { satellite_a_video && atspi mostra "$1" >/dev/null 2>&1; }
faccia_riscrivi() { faccia "$(jq -r .sat_riscrivi "$CATALOGO_IT" | sed "s/{n}/$1/")"; }
# The whole screen as a PNG in the run folder, to look at the satellite beside the selection.
schermata() {
  xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$LAVORO/$1.png" 2>/dev/null ||
    passo "no screenshot $1 (xwd, netpbm)"
}
clicca_satellite() {
  local X Y WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$SATELLITE" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
  xdotool mousemove --sync "$((X + WIDTH / 2))" "$((Y + HEIGHT / 2))" click 1
}

# One command: the satellite offered, a click, the answer in the field, the satellite's Undo.
# riscrivi PROMPTED_TEXT EXPECTED_AFTER EXPECTED_AFTER_UNDO
riscrivi() {  # riscrivi ... SCREENSHOT_NAME
  local chat_prima
  aspetta 20 "the satellite to offer the rewrite of $(wc -w <<<"$1") words" faccia_riscrivi "$(wc -w <<<"$1")"
  [ -z "${4:-}" ] || schermata "$4_proposta"
  chat_prima=$(conta_chat)
  clicca_satellite
  aspetta 20 "the request to the fake language model" test "$(conta_chat)" -gt "$chat_prima"
  jq -r '.corpo' "$(ultima_chat)" | jq -r '.messages[-1].content' | grep -qF -- "$1" ||
    fallito "the language model was not sent the selected text '$1'"
  aspetta 20 "the answer in place of the selection" campo_uguale "$2"
  focus_nel_campo
  aspetta 10 "the satellite's Undo face" satellite_a_video
  [ -z "${4:-}" ] || schermata "$4_annulla"
  clicca_satellite
  aspetta 10 "the original text back" campo_uguale "$3"
  focus_nel_campo
}

# --- 1. keyboard -------------------------------------------------------------------------------------
passo "1. a selection made by keyboard"
xdotool type --delay 5 "$ORIGINALE"
aspetta 10 "the typed text in the field" campo_uguale "$ORIGINALE"
xdotool key ctrl+a
riscrivi "$ORIGINALE" "$NUOVO_1" "$ORIGINALE" satellite

# --- 2. mouse ----------------------------------------------------------------------------------------
passo "2. a line selected with a mouse drag"
xdotool key ctrl+a BackSpace
xdotool type --delay 5 "$RIGA_1"
xdotool key Return
xdotool type --delay 5 "$RIGA_2"
aspetta 10 "two lines in the field" campo_uguale "$RIGA_1
$RIGA_2"
eval "$(xdotool getwindowgeometry --shell "$CAMPO_W" | grep -E '^(X|Y|WIDTH)=')"
# From the first line's start to beyond its end: the whole first line, without its line end.
xdotool mousemove --sync $((X + 3)) $((Y + 10)) mousedown 1 mousemove --sync $((X + WIDTH - 20)) \
  $((Y + 10)) mouseup 1
riscrivi "$RIGA_1" "$NUOVO_2
$RIGA_2" "$RIGA_1
$RIGA_2"

# --- 3. the selection changes while the command runs -------------------------------------------------
passo "3. another selection while the command runs"
echo 3000 >"$LAVORO/fornitore/ritardo_elaborato"
xdotool key ctrl+a
aspetta 20 "the satellite to offer the rewrite of 9 words" faccia_riscrivi 9
chat_prima=$(conta_chat)
clicca_satellite
aspetta 20 "the request to the fake language model" test "$(conta_chat)" -gt "$chat_prima"
# The second line alone, by keyboard: the end of the text, then Shift+Home.
xdotool key ctrl+End shift+Home
aspetta 20 "the command to give up ([SELEZIONE] line)" grep -qF "La selezione e' cambiata" "$OUT"
uguale "the field after the changed selection" "$(testo_campo)" "$RIGA_1
$RIGA_2"
uguale "the clipboard holds the answer" "$(xclip -o -selection clipboard)" "$NUOVO_3"
focus_nel_campo
echo 0 >"$LAVORO/fornitore/ritardo_elaborato"

# --- 4. bad input ------------------------------------------------------------------------------------
passo "4. a selection of 100,000 words"
xdotool key ctrl+a BackSpace
# Through the clipboard (typing it would take minutes), 10 words a line; Ctrl+A makes it the
# selection.
for ((i = 0; i < 10000; i++)); do echo "parola parola parola parola parola parola parola parola parola parola"; done >"$LAVORO/lungo.txt"
avvia_processo xclip_lungo xclip -quiet -selection clipboard -i "$LAVORO/lungo.txt"
XCLIP_PID=$ULTIMO_PID
aspetta 10 "xclip to hold the clipboard" bash -c "xclip -o -selection clipboard | head -c 6 | grep -q parola"
xdotool key ctrl+v
aspetta 30 "the long text in the field" bash -c "[ \$(wc -c <'$CAMPO') -ge 700000 ]"
ferma_pid "$XCLIP_PID"
xdotool key ctrl+a
aspetta 30 "the satellite saying the selection is too long" faccia "$(jq -r .cmd_troppo_lungo "$CATALOGO_IT")"
schermata satellite_troppo
chat_prima=$(conta_chat)
clicca_satellite
sleep 1
uguale "a click on \"Selection too long\" sends nothing" "$(conta_chat)" "$chat_prima"
# Qt keeps the primary selection after its text is deleted: the satellite goes on saying "too
# long" until another program's selection below replaces it.
xdotool key ctrl+a BackSpace

# A program of its own holds the selection with the focus; case by case.
estraneo() {  # estraneo NAME DATA_FILE [OPTIONS...]
  local nome=$1 dati=$2
  shift 2
  rm -f "$LAVORO/$nome.pronto"
  avvia_processo "$nome" "$PROPRIETARIO" --dati "$dati" --pronto "$LAVORO/$nome.pronto" "$@"
  ESTRANEO_PID=$ULTIMO_PID
  aspetta 10 "$nome to own the selection" test -s "$LAVORO/$nome.pronto"
}
printf '\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10' >"$LAVORO/binario"
passo "4. binary data in the selection"
estraneo binario "$LAVORO/binario"
aspetta 10 "vocara to ask the owner" grep -q "request" "$LAVORO/binario.out"
# The "too long" face goes: the binary selection was read and taken for no text.
aspetta 10 "the satellite to hide for binary data" satellite_nascosto
ferma_pid "$ESTRANEO_PID"

passo "4. an owner that never answers"
echo "mai" >"$LAVORO/muto.dati"
estraneo muto "$LAVORO/muto.dati" --muto
MUTO_PID=$ESTRANEO_PID
aspetta 10 "vocara to ask the owner" grep -q "request" "$LAVORO/muto.out"
sleep 1
satellite_nascosto || fallito "the satellite offered a selection that never came"
# vocara gave up on it and still follows the selection.
echo "una selezione buona" >"$LAVORO/buona.dati"
estraneo buona "$LAVORO/buona.dati"
aspetta 20 "the satellite for the next good selection" faccia_riscrivi 3
ferma_pid "$ESTRANEO_PID"
ferma_pid "$MUTO_PID"
aspetta 10 "the satellite to hide once the owner is gone" satellite_nascosto

passo "4. a selection in vocara's own window"
xdotool windowraise "$PRINCIPALE"
vieni_alla_finestra "$PRINCIPALE"
dove=$(atspi dove "$(jq -r .vocab_nuova "$CATALOGO/it.json")") || fallito "no new-word field on screen"
# shellcheck disable=SC2086
xdotool mousemove $dove click 1
xdotool type --delay 5 "parola propria di vocara"
xdotool key ctrl+a
sleep 1
satellite_nascosto || fallito "the satellite offered a selection in vocara's own window"
# The field gets the focus back; vocara still owns the selection.
xdotool windowfocus --sync "$CAMPO_W"
sleep 1
satellite_nascosto || fallito "the satellite offered vocara's own selection to the field"
[ "$(xclip -o -selection primary)" = "parola propria di vocara" ] ||
  fallito "vocara's field did not hold the primary selection"
focus_nel_campo

# Nothing the user selected reached vocara's logs.
for segreto in "$ORIGINALE" "$RIGA_1" "una selezione buona" "parola parola parola"; do
  ! grep -qF -- "$segreto" "$OUT" "$DEBUG" || fallito "a selected text reached the logs: $segreto"
done
passo "all the selection cases passed"

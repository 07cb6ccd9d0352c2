#!/usr/bin/env bash
# The desktop end-to-end test of the account: the real `vocara` on an X server and a PulseAudio
# server of the test's own, a scripted account service, web site and Groq on 127.0.0.1
# (fornitore_finto), a fake web site for the updates (sito_finto), a focused target window, and a
# stand-in browser: an `xdg-open` script first on the search path that fetches the address with
# curl, following the site's redirect to the program's loopback address.
#
#   account.sh --vocara PATH --programmi DIR --lavoro DIR
#
# --programmi holds the props (the build folder of tests/e2e); --lavoro is the run's own folder,
# emptied first and left behind with every log and request for a look after a failure. The
# configuration holds markers as API keys; the service's token and the account's password are
# markers too. Every input is real X input: clicks land where a colour of the palette shows the
# button (sonda_finestre), text is typed and keys pressed with xdotool.
#
# 1. A service notice arrives at start; "Got it" closes it and marks it read. Signed out, the My
#    account page's Sign in opens the account window; a wrong password gives the panel's message
#    and keeps the address; the right one signs in. The dictionary is merged with the account's,
#    the window is rebuilt for the service route (its Support page asks for the account's
#    tickets), and a dictation made with the hotkey goes through the service and arrives in the
#    focused target window; no provider of the own-key route is asked.
# 2. Started again on the Support page: the notice read before does not come back. A ticket typed
#    with the log excerpt attached reaches the service without any marker in it.
# 3. Started again with a blocking notice: neither Escape nor the window's close request dismiss
#    it, and it is not marked read.
# 4. Signed out again, the account window's "Forgot your password?" opens the site's recovery page
#    and "Continue with Google" goes through the browser and ends signed in.
# 5. The rail's "Check for updates": the latest version says so; a newer one whose digest does not
#    match is refused with the failure toast and the reason in the log, and nothing is left in the
#    temporary folder; once the digest matches, the update pop-up appears.
#
# Every wait polls an observed condition and is bounded; every process started is stopped by its
# process id at the end, whatever happens.
set -euo pipefail

# shellcheck source=comune.sh
source "$(dirname "$0")/comune.sh"
leggi_argomenti "$@"

richiedi_programmi Xvfb xdotool espeak-ng sox paplay pactl pulseaudio jq curl sha256sum

EMAIL="anna.rossi@example.it"
PASSWORD="Parola-MARCATORE-e2e-5530"
TOKEN="tok-MARCATORE-e2e-7781"
CHIAVE_STT="gsk_MARCATORE_STT_e2e_4410"
CHIAVE_LLM="gsk_MARCATORE_LLM_e2e_9932"
MARCATORI=("$PASSWORD" "$TOKEN" "$CHIAVE_STT" "$CHIAVE_LLM")
TRASCRIZIONE="questa è una dettatura attraverso il servizio"
ELABORATO="Questa è una dettatura attraverso il servizio, ripulita."
FRASE="Questa è una dettatura attraverso il servizio di Vocara."
# Palette colours that tell a button apart inside a window: the full accent under the primary
# buttons' white text, the brand accent of the language menu's drop-down, the field background of
# "Got it", the text-area background of the Support page's message box.
ACCENTO_PIENO=b35a0d
ACCENTO=d96f14
SFONDO_CAMPO=efece5
SFONDO_LOG=fbfaf8

inizia_lavoro "$LAVORO_RICHIESTO"

DEBUG="$LAVORO/debug.log"
RICHIESTE="$LAVORO/fornitore/richieste"
DATI="$LAVORO/casa/config/Vocara"
CONFIG="$DATI/config.json"
# Downloaded updates: the cache folder of the run's home, owner-only.
AGGIORNAMENTI="$LAVORO/casa/.cache/Vocara/aggiornamenti"
BROWSER_LOG="$LAVORO/browser.log"

ETICHETTA="e2e account"
controlla() {  # controlla DESCRIPTION COMMAND...
  local cosa=$1
  shift
  "$@" || fallito "$cosa"
}

richieste_di() {  # richieste_di METHOD PATH: the recorded requests, in arrival order
  local f
  for f in "$RICHIESTE"/[0-9][0-9][0-9].json; do
    [ -e "$f" ] || continue
    [ "$(jq -r '.metodo + " " + .percorso' "$f")" = "$1 $2" ] && echo "$f"
  done
  return 0
}
conta() { richieste_di "$1" "$2" | wc -l; }
almeno() { [ "$(conta "$1" "$2")" -ge "$3" ]; }
autorizzazione() { jq -r '.intestazioni[] | select(.[0] | ascii_downcase == "authorization") | .[1]' "$1"; }
config() { jq -c "$1" "$CONFIG"; }

# --- the props -----------------------------------------------------------------------------------
passo "synthesising the speech"
espeak-ng -v it -w "$LAVORO/voce_nuda.wav" "$FRASE" || fallito "espeak-ng could not synthesise"
sox "$LAVORO/voce_nuda.wav" "$LAVORO/voce.wav" pad 0.3 0.8

passo "starting Xvfb, the notification area, PulseAudio and the fake service, site and provider"
avvia_desktop "$PROGRAMMI" --trascrizione "$TRASCRIZIONE" --elaborato "$ELABORATO" \
  --email "$EMAIL" --password "$PASSWORD" --token "$TOKEN" --parola Vocara --parola Cloud
mkdir -p "$LAVORO/aggiornamenti/sito/download"
avvia_processo sito "$PROGRAMMI/sito_finto" --cartella "$LAVORO/aggiornamenti"
aspetta 10 "the update site to listen" test -s "$LAVORO/aggiornamenti/porta"
URL_SITO_AGGIORNAMENTI="http://127.0.0.1:$(head -n 1 "$LAVORO/aggiornamenti/porta")"

avvia_processo bersaglio "$PROGRAMMI/finestra_bersaglio" \
  --testo "$LAVORO/bersaglio.testo" --pronta "$LAVORO/bersaglio.pronta"
aspetta 10 "the target window to map and take the focus" test -s "$LAVORO/bersaglio.pronta"
BERSAGLIO=$(head -n 1 "$LAVORO/bersaglio.pronta")

# The stand-in browser: notes the address and fetches it, following the site's redirect.
mkdir -p "$LAVORO/bin"
cat >"$LAVORO/bin/xdg-open" <<FINE
#!/bin/sh
echo "\$1" >>"$BROWSER_LOG"
exec curl -s -L -o /dev/null --max-time 30 "\$1"
FINE
chmod +x "$LAVORO/bin/xdg-open"

mkdir -p "$DATI"
chmod 700 "$DATI"
(
  umask 077
  cat >"$CONFIG" <<EOF
{
 "hotkey_dettatura": "shift+windows",
 "lingua_ui": "en",
 "lingua": "it",
 "vocabolario": ["Vocara", "Xvfb"],
 "stt_attivo": "groq",
 "llm_attivo": "groq",
 "stt": {"groq": {"api_key": "$CHIAVE_STT", "modello": "whisper-large-v3-turbo"}},
 "llm": {"groq": {"api_key": "$CHIAVE_LLM", "modello": "llama-3.3-70b-versatile"}},
 "account": {"email": "", "token": ""},
 "presentazione_vista": true
}
EOF
)
avviso() {  # the notice the service hands out from now on
  printf '%s\n' "$1" >"$LAVORO/fornitore/avviso.json.tmp"
  mv "$LAVORO/fornitore/avviso.json.tmp" "$LAVORO/fornitore/avviso.json"
}

# --- vocara ------------------------------------------------------------------------------------
# avvia NAME PAGE [VARIABLE=VALUE...]: vocara with its main window on PAGE, the stand-in browser
# first on the search path; waits until its hotkey listener hears keys and its main window shows.
avvia() {
  local nome=$1 pagina=$2
  shift 2
  local -a ambiente
  mapfile -t ambiente < <(ambiente_vocara)
  local segno_debug segno_agganci
  segno_debug=$(righe "$DEBUG")
  # shellcheck disable=SC2034  # read in the eval below
  segno_agganci=$(grep -c aggancio "$LAVORO/tray.agganci" 2>/dev/null || true)
  # Later assignments win over the run's environment.
  avvia_processo "$nome" env -i "${ambiente[@]}" "PATH=$LAVORO/bin:$PATH" "VOCARA_PAGINA=$pagina" \
    "$@" "$VOCARA"
  PID=$ULTIMO_PID
  OUT="$LAVORO/$nome.out"
  aspetta 30 "$nome's hotkey listener" riga_dopo "$DEBUG" "$segno_debug" "listener avviato"
  aspetta 30 "$nome's tray icon" eval '[ "$(grep -c aggancio "$LAVORO/tray.agganci")" -gt "$segno_agganci" ]'
  aspetta 30 "$nome's main window" principale
}
vivo() { in_vita "$PID" || fallito "vocara ended: $(tail -n 20 "$LAVORO/$1.err" 2>/dev/null)"; }
# The visible windows of vocara titled NAME (a regular expression), one id per line.
finestre() { xdotool search --all --onlyvisible --pid "$PID" --name "$1" 2>/dev/null || true; }
larghezza() { xdotool getwindowgeometry --shell "$1" | sed -n 's/^WIDTH=//p'; }
# The main window is vocara's widest window titled Vocara.
principale() {
  local w migliore=0
  PRINCIPALE=
  for w in $(finestre '^Vocara$'); do
    if [ "$(larghezza "$w")" -gt "$migliore" ]; then migliore=$(larghezza "$w"); PRINCIPALE=$w; fi
  done
  [ -n "$PRINCIPALE" ] && [ "$migliore" -gt 600 ]
}
# The account window: the other window titled Vocara.
account() {
  local w
  ACCOUNT=
  for w in $(finestre '^Vocara$'); do [ "$w" != "$PRINCIPALE" ] && ACCOUNT=$w; done
  [ -n "$ACCOUNT" ]
}
senza_account() { ! account; }
# clicca_colore WINDOW RRGGBB: a click in the middle of the window's largest area of that colour.
clicca_colore() {
  local x y l a
  read -r x y l a < <("$PROGRAMMI/sonda_finestre" colore "$1" "$2") ||
    fallito "no #$2 area in window $1"
  xdotool mousemove --sync $((x + l / 2)) $((y + a / 2)) click 1
}
scrivi() { xdotool type --delay 15 -- "$1"; }
toast() { [ -n "$(finestre "$1")" ]; }  # toast REGEX: a toast of that text is on screen

# --- 1. notice, e-mail sign-in, dictation through the service -----------------------------------
passo "1. a notice at start, then signing in with e-mail and password"
avviso '{"id": 5, "titolo": "Manutenzione e2e", "testo": "Stanotte il servizio potrebbe non rispondere."}'
avvia vocara_1 nav_account
aspetta 30 "the service notice" eval '[ -n "$(finestre "^Manutenzione e2e\$")" ]'
AVVISO=$(finestre '^Manutenzione e2e$' | head -n 1)
# The same address also gives the modes catalogue, asked with the language alone.
chiavi_config=$(for r in $(richieste_di GET /v1/config); do jq -r '[.query[][0]] | join(",")' "$r"; done)
controlla "the notice was asked with language, platform and version" \
  grep -qx lingua,piattaforma,versione <<<"$chiavi_config"
clicca_colore "$AVVISO" "$SFONDO_CAMPO"
aspetta 10 "the notice to close" eval '[ -z "$(finestre "^Manutenzione e2e\$")" ]'
aspetta 10 "the notice marked read in config.json" eval '[ "$(config .avviso_visto)" = 5 ]'

clicca_colore "$PRINCIPALE" "$ACCENTO_PIENO"
aspetta 10 "the account window" account
xdotool windowfocus --sync "$ACCOUNT"
segno=$(righe "$OUT")
scrivi "  Anna.Rossi@Example.IT "
xdotool key Tab
scrivi "sbagliata-e2e"
clicca_colore "$ACCOUNT" "$ACCENTO_PIENO"
aspetta 20 "the refused sign-in's log line" riga_dopo "$OUT" "$segno" "[ACCOUNT] credenziali non valide"
L1=$(richieste_di POST /v1/login | tail -n 1)
uguale "the first sign-in's body" "$(jq -c .corpo "$L1")" \
  "$(jq -cn --arg e "$EMAIL" '{email: $e, password: "sbagliata-e2e"}')"
controlla "the account window stays open after a wrong password" account
uguale "the token after a wrong password" "$(config .account.token)" '""'
# The password is selected for typing again; the address stays as typed.
scrivi "$PASSWORD"
xdotool key Return
aspetta 20 "the account window to close" senza_account
aspetta 30 "the service route" riga_dopo "$OUT" "$segno" "Trascrizione e modello AI: servizio Vocara del tuo account."
uguale "the stored account" "$(config .account)" "$(jq -cn --arg e "$EMAIL" --arg t "$TOKEN" '{email: $e, token: $t}')"
aspetta 20 "the dictionary upload" almeno PUT /v1/dizionario 1
uguale "the merged dictionary in config.json" "$(config .vocabolario)" '["Vocara","Cloud","Xvfb"]'
uguale "the merged dictionary uploaded" "$(jq -c .corpo "$(richieste_di PUT /v1/dizionario | tail -n 1)")" \
  '{"parole":["Vocara","Cloud","Xvfb"]}'
# The rebuilt window's Support page belongs to the account: it asks for its tickets.
aspetta 20 "the rebuilt Support page's ticket list" almeno GET /v1/assistenza/mie 1
for r in $(richieste_di GET /v1/assistenza/mie) $(richieste_di PUT /v1/dizionario); do
  uguale "authorisation of ${r##*/}" "$(autorizzazione "$r")" "Bearer $TOKEN"
done

passo "1. a dictation through the service"
xdotool windowfocus --sync "$BERSAGLIO"
uguale "the target window has the keyboard focus" "$(xdotool getwindowfocus)" "$BERSAGLIO"
segno=$(righe "$OUT")
xdotool keydown shift+super
aspetta 15 "the recording to start" riga_dopo "$OUT" "$segno" "[REC] Sto registrando"
timeout 30 paplay --device="$VOCARA_SINK" "$LAVORO/voce.wav" || { xdotool keyup shift+super; fallito "paplay failed"; }
xdotool keyup shift+super
aspetta 60 "the processed text in the target window" eval '[ "$(cat "$LAVORO/bersaglio.testo" 2>/dev/null)" = "$ELABORATO" ]'
uguale "transcriptions through the service" "$(conta POST /v1/stt)" 1
uguale "processing through the service" "$(conta POST /v1/cleanup)" 1
STT=$(richieste_di POST /v1/stt)
uguale "transcription authorisation" "$(autorizzazione "$STT")" "Bearer $TOKEN"
uguale "transcription query" "$(jq -c .query "$STT")" '[["lingua","it"]]'
uguale "transcription upload" "$(jq -c '[.campi[] | [.nome, .nome_file, .tipo]]' "$STT")" '[["file","audio.wav","audio/wav"]]'
CLEANUP=$(richieste_di POST /v1/cleanup)
uguale "processing authorisation" "$(autorizzazione "$CLEANUP")" "Bearer $TOKEN"
uguale "processing body" "$(jq -c '.corpo | [.modalita, .istruzione, .sorgente, .vocabolario]' "$CLEANUP")" \
  '["pulizia","","",["Vocara","Cloud","Xvfb"]]'
uguale "requests to the own-key providers" "$(find "$RICHIESTE" -name '[0-9]*.json' -exec jq -r .percorso {} + | grep -c '^/openai/' || true)" 0
ferma_pid "$PID"

# --- 2. no notice again, a ticket with the log excerpt ------------------------------------------
passo "2. started again on the Support page: the notice read before stays away"
config_richieste=$(conta GET /v1/config)
avvia vocara_2 nav_assistenza
aspetta 20 "the notice to be asked for again" almeno GET /v1/config $((config_richieste + 1))
for ((i = 0; i < 40; i++)); do
  [ -z "$(finestre '^Manutenzione e2e$')" ] || fallito "a notice already read came back after a restart"
  sleep 0.05
done

passo "2. a ticket typed with the log excerpt attached"
xdotool windowfocus --sync "$PRINCIPALE"
clicca_colore "$PRINCIPALE" "$SFONDO_LOG"
scrivi "The microphone stops after a few seconds. My key is $CHIAVE_STT"
# From the message box: the microphone, the three category chips, then the box that attaches the
# log.
xdotool key Tab Tab Tab Tab Tab space
# The address of the account is already there; then Send.
xdotool key Tab Tab space
aspetta 20 "the ticket at the service" almeno POST /v1/assistenza 1
TICKET=$(richieste_di POST /v1/assistenza)
uguale "the ticket's fields" "$(jq -c '.corpo | [.email, .categoria, .piattaforma, .oggetto]' "$TICKET")" \
  "$(jq -cn --arg e "$EMAIL" '[$e, "problema", "linux", "The microphone stops after a few seconds. My key is [nascost"]')"
controlla "the key typed in the message is hidden" \
  jq -e '.corpo.messaggio | startswith("The microphone stops after a few seconds. My key is [nascosto]\n\n")' \
  "$TICKET" >/dev/null
controlla "the ticket carries the log excerpt" \
  jq -e '.corpo.messaggio | contains("\n\n--- registro tecnico ---\n") and contains("Pronto. Tieni premuto")' \
  "$TICKET" >/dev/null
uguale "the ticket's authorisation" "$(autorizzazione "$TICKET")" "Bearer $TOKEN"
for m in "${MARCATORI[@]}"; do
  if grep -qF -- "$m" <<<"$(jq -c .corpo "$TICKET")"; then fallito "the ticket carries the marker $m"; fi
done
aspetta 20 "the ticket's confirmation in the log" grep -qF "[ASSISTENZA] Richiesta #1 inviata." "$OUT"
ferma_pid "$PID"

# --- 3. a blocking notice -----------------------------------------------------------------------
passo "3. a blocking notice"
avviso '{"id": 6, "titolo": "Aggiornamento obbligatorio e2e", "testo": "Questa versione non funziona più.", "bloccante": true}'
avvia vocara_3 nav_home
aspetta 30 "the blocking notice" eval '[ -n "$(finestre "^Aggiornamento obbligatorio e2e\$")" ]'
BLOCCANTE=$(finestre '^Aggiornamento obbligatorio e2e$' | head -n 1)
if "$PROGRAMMI/sonda_finestre" colore "$BLOCCANTE" "$SFONDO_CAMPO" >/dev/null; then
  fallito "the blocking notice has a Got it button"
fi
xdotool windowfocus --sync "$BLOCCANTE"
xdotool key Escape
"$PROGRAMMI/sonda_finestre" chiudi "$BLOCCANTE"
for ((i = 0; i < 30; i++)); do
  vivo vocara_3
  [ -n "$(finestre '^Aggiornamento obbligatorio e2e$')" ] || fallito "the blocking notice was dismissed"
  sleep 0.05
done
uguale "the read marker after the blocking notice" "$(config .avviso_visto)" 5
ferma_pid "$PID"
rm -f "$LAVORO/fornitore/avviso.json"

# --- 4. the recovery page and Google ------------------------------------------------------------
passo "4. signed out: the recovery page, then Continue with Google"
jq '.account.token = ""' "$CONFIG" >"$CONFIG.tmp" && mv "$CONFIG.tmp" "$CONFIG"
avvia vocara_4 nav_account
clicca_colore "$PRINCIPALE" "$ACCENTO_PIENO"
aspetta 10 "the account window" account
xdotool windowfocus --sync "$ACCOUNT"
# The address is the one of the last sign-in, so the password field has the keyboard: next come
# "Forgot your password?", the Sign in button and "Continue with Google".
xdotool key Tab space
aspetta 10 "the recovery page in the browser" grep -sqxF "$URL_FORNITORE/recupera" "$BROWSER_LOG"
xdotool key Tab Tab space
aspetta 30 "the token stored after Google" eval '[ "$(config .account.token)" = "\"$TOKEN\"" ]'
aspetta 10 "the account window to close after Google" senza_account
controlla "the browser went to the site's Google flow with the loopback address" \
  grep -sqE "^$URL_FORNITORE/auth/google\?redirect=http://127\.0\.0\.1:[0-9]+/[0-9a-f]{32}\$" "$BROWSER_LOG"
uguale "the code exchanged" "$(jq -c .corpo "$(richieste_di POST /v1/google-token | tail -n 1)")" '{"codice":"codice-google-e2e"}'
uguale "the address after Google" "$(config .account.email)" "\"$EMAIL\""
ferma_pid "$PID"

# --- 5. the rail's update check -----------------------------------------------------------------
passo "5. Check for updates from the rail"
SITO="$LAVORO/aggiornamenti/sito/download"
NUOVA=99.0
ARTEFATTO="Vocara-v$NUOVA-x86_64.AppImage"
head -c 300000 /dev/urandom >"$SITO/$ARTEFATTO"
manifest() {  # manifest VERSION SHA256
  jq -n --arg v "$1" --arg u "$URL_SITO_AGGIORNAMENTI/download/$ARTEFATTO" --arg s "$2" \
    '{versione: $v, url: "", sha256: "", linux: {appimage: {url: $u, sha256: $s}}}' >"$SITO/latest.json.tmp"
  mv "$SITO/latest.json.tmp" "$SITO/latest.json"
}
manifest 1.0 "$(sha256sum "$SITO/$ARTEFATTO" | cut -d' ' -f1)"
# On the signed-in account page the only accent is the drop-down of the rail's language menu.
avvia vocara_5 nav_account "VOCARA_URL_SITO=$URL_SITO_AGGIORNAMENTI"
# The rail's buttons take no keyboard focus: the click goes to the update check, the rail's last
# row, from the rail's design sizes: 198 wide, the row 26 high and 16 above the bottom, the
# language menu 32 high (which gives the scale).
read -r _ _ _ ALTEZZA_MENU < <("$PROGRAMMI/sonda_finestre" colore "$PRINCIPALE" "$ACCENTO") ||
  fallito "the rail's language menu is not on screen"
eval "$(xdotool getwindowgeometry --shell "$PRINCIPALE" | grep -E '^(X|Y|HEIGHT)=')"
controlla_aggiornamenti() {
  xdotool mousemove --sync $((X + 99 * ALTEZZA_MENU / 32)) $((Y + HEIGHT - 29 * ALTEZZA_MENU / 32)) click 1
}
passo "5. the latest version"
controlla_aggiornamenti
aspetta 10 "the checking toast" toast "^Checking for updates\.\.\.\$"
aspetta 20 "the latest-version toast" toast "^You're on the latest version\$"
manifest "$NUOVA" "$(printf '0%.0s' {1..64})"
passo "5. a newer version whose digest does not match"
# shellcheck disable=SC2034  # read in the eval below
servite=$(grep -c "GET /download/$ARTEFATTO 200" "$LAVORO/aggiornamenti/richieste" || true)
segno=$(righe "$OUT")
controlla_aggiornamenti
aspetta 20 "the failure toast for a digest that does not match" toast "^Update check failed"
aspetta 10 "the reason in the log" riga_dopo "$OUT" "$segno" \
  "[AGGIORNAMENTO] Controllo non riuscito: impronta SHA-256 del setup non corrispondente"
controlla "the site served the mismatching download" \
  eval '[ "$(grep -c "GET /download/$ARTEFATTO 200" "$LAVORO/aggiornamenti/richieste")" -gt "$servite" ]'
controlla "nothing is left of the refused download" test ! -e "$AGGIORNAMENTI/$ARTEFATTO" -a ! -e "$AGGIORNAMENTI/$ARTEFATTO.part"
[ -z "$(finestre '^New Vocara version ready$')" ] || fallito "a pop-up offered a download whose digest does not match"
passo "5. the same version, its digest matching"
manifest "$NUOVA" "$(sha256sum "$SITO/$ARTEFATTO" | cut -d' ' -f1)"
controlla_aggiornamenti
aspetta 30 "the update pop-up" eval '[ -n "$(finestre "^New Vocara version ready\$")" ]'
uguale "the verified download" "$(sha256sum <"$AGGIORNAMENTI/$ARTEFATTO")" "$(sha256sum <"$SITO/$ARTEFATTO")"
uguale "the download folder's owner and mode" "$(stat -c '%u %a' "$AGGIORNAMENTI")" "$(stat -c %u "$DATI") 700"
ferma_pid "$PID"

# No marker anywhere the program writes for itself.
for m in "${MARCATORI[@]}"; do
  for f in "$LAVORO"/vocara_*.out "$DEBUG" "$DATI/errori.log"; do
    [ -e "$f" ] || continue
    if grep -qF -- "$m" "$f"; then fallito "the marker $m is in ${f#"$LAVORO"/}"; fi
  done
done
passo "account, Support, notices and updates: all passed in $(( ($(ora_ms) - inizio_totale) / 1000 )) s"

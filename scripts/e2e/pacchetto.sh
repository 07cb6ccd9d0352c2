#!/usr/bin/env bash
# The packaging end-to-end test: the Debian package as a user gets it, installed on this machine,
# started from /usr/bin, updated through its own updater from a fake web site, and removed.
#
#   pacchetto.sh --build DIR --lavoro DIR
#
# --build is a configured build folder (its tests/e2e holds the props). Its vocara is packaged
# twice: first as a later version, the update (only the files that show the version are compiled
# again), then as the project's version, the installed one, which leaves the folder as it was.
# --lavoro is the run's own folder, emptied first and left behind with every log. Needs root: it installs and purges the package "vocara" (and refuses to start when that
# package is already installed, so it never removes a copy someone uses).
#
# 1. Both packages are built by scripts/package.sh (lintian included); the older one installs with
#    apt-get; /usr/bin/vocara answers --version and --help.
# 2. `vocara --tray` from /usr/bin, on a private Xvfb with a notification area and a fake web site
#    on 127.0.0.1 whose manifest offers the later package: the tray icon docks, the update is
#    downloaded and verified, and the pop-up appears.
# 3. The downloaded package is altered before the click: "Restart and update" refuses it (error
#    log, file removed), the old copy keeps running and nothing is installed.
# 4. Started again, the copy downloads the package anew; the click installs it through apt-get (a
#    stand-in pkexec first on PATH runs the command as the root user of the test) and the new copy
#    starts by itself: its executable is the new /opt/vocara/vocara and --version says the later
#    version.
# 5. A manifest whose digest does not match the served package: nothing under the final name, no
#    pop-up, the copy keeps running, the installed version stays.
# 6. apt-get purge removes the program and leaves the user's data folder as it was.
# 7. The AppImage, copied where a user keeps it and started with --tray where FUSE is missing (a
#    mount namespace with /dev/null over /dev/fuse), extracts itself and runs; it finds the later
#    AppImage on the site, and "Restart and update" replaces the file and starts it again: the new
#    copy runs from the same path and --version (this time through FUSE) says the later version.
#    The extracted folders go away with the copies that used them.
set -euo pipefail

BUILD=
LAVORO_RICHIESTO=
while [ $# -gt 0 ]; do
  case "$1" in
    --build) BUILD=$2; shift 2 ;;
    --lavoro) LAVORO_RICHIESTO=$2; shift 2 ;;
    *) echo "usage: $0 --build DIR --lavoro DIR" >&2; exit 2 ;;
  esac
done
[ -f "$BUILD/CMakeCache.txt" ] && [ -n "$LAVORO_RICHIESTO" ] ||
  { echo "usage: $0 --build DIR --lavoro DIR (a configured build folder)" >&2; exit 2; }
BUILD=$(realpath "$BUILD")
RADICE=$(cd "$(dirname "$0")/../.." && pwd)
PROGRAMMI="$BUILD/tests/e2e"

# shellcheck source=comune.sh
source "$(dirname "$0")/comune.sh"

[ "$(id -u)" -eq 0 ] || { echo "pacchetto.sh installs a package: run it as root" >&2; exit 1; }
if dpkg-query -W -f='${Status}' vocara 2>/dev/null | grep -q 'install ok installed'; then
  echo "the package vocara is installed on this machine; the test installs and purges its own" >&2
  exit 1
fi

inizio_totale=$(ora_ms)
ETICHETTA="pacchetto"
controlla() {  # controlla DESCRIPTION COMMAND...
  local cosa=$1
  shift
  "$@" || fallito "$cosa"
}

INSTALLATO=0
chiudi() {
  ferma_tutto
  # Whatever happened, the build folder goes back to the project's version.
  cmake -S "$RADICE" -B "$BUILD" -DVOCARA_VERSIONE_FORZATA= >/dev/null 2>&1 || true
  if [ "$INSTALLATO" = 1 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get purge -y -q vocara >/dev/null 2>&1 || true
  fi
}
prepara_lavoro "$LAVORO_RICHIESTO"
trap chiudi EXIT
trap 'exit 1' INT TERM

SITO="$LAVORO/sito/download"
TMP="$LAVORO/tmp"
# Downloaded updates: the cache folder of the run's home, owner-only.
AGGIORNAMENTI="$LAVORO/casa/.cache/Vocara/aggiornamenti"
DATI="$LAVORO/casa/config/Vocara"
LOCK="$LAVORO/run/vocara_istanza.lock"
mkdir -p "$SITO" "$LAVORO/bin"

# --- the packages ------------------------------------------------------------------------------
VECCHIA=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$BUILD/CMakeCache.txt")
NUOVA="$VECCHIA.1"
passo "packaging $BUILD as version $NUOVA, the update"
"$RADICE/scripts/package.sh" --build "$BUILD" --versione "$NUOVA" --uscita "$SITO"
passo "packaging $BUILD as version $VECCHIA, the installed one"
"$RADICE/scripts/package.sh" --build "$BUILD" --uscita "$SITO"
uguale "the build's own version again" "$("$BUILD/vocara" --version)" "Vocara $VECCHIA"
ARCH=$(dpkg --print-architecture)
DEB_VECCHIO="$SITO/vocara-linux_${VECCHIA}_${ARCH}.deb"
DEB_NUOVO="$SITO/vocara-linux_${NUOVA}_${ARCH}.deb"
AI_VECCHIA="$SITO/Vocara-v${VECCHIA}-x86_64.AppImage"
AI_NUOVA="$SITO/Vocara-v${NUOVA}-x86_64.AppImage"
controlla "both packages exist" test -s "$DEB_VECCHIO" -a -s "$DEB_NUOVO"
controlla "both AppImages exist" test -x "$AI_VECCHIA" -a -x "$AI_NUOVA"
impronta() { sha256sum "$1" | cut -d' ' -f1; }

# --- install -----------------------------------------------------------------------------------
passo "apt-get install ./$(basename "$DEB_VECCHIO")"
INSTALLATO=1
(cd "$SITO" && DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
  "./$(basename "$DEB_VECCHIO")" >"$LAVORO/apt_install.out" 2>&1) ||
  fallito "apt-get install failed: $(tail -n 20 "$LAVORO/apt_install.out")"
versione_installata() { dpkg-query -W -f='${Version}' vocara 2>/dev/null; }
uguale "installed version" "$(versione_installata)" "$VECCHIA"
uguale "/usr/bin/vocara --version" "$(/usr/bin/vocara --version)" "Vocara $VECCHIA"
controlla "/usr/bin/vocara --help names --tray" grep -q -- '--tray' <(/usr/bin/vocara --help)
controlla "the desktop entry is installed" test -s /usr/share/applications/vocara.desktop
controlla "the 512 px icon is installed" test -s /usr/share/icons/hicolor/512x512/apps/vocara.png

# --- the desktop and the site ------------------------------------------------------------------
passo "starting Xvfb, the notification area, PulseAudio, the fake provider and the fake site"
avvia_desktop "$PROGRAMMI"
avvia_processo sito "$PROGRAMMI/sito_finto" --cartella "$LAVORO"
aspetta 10 "the fake site to listen" test -s "$LAVORO/porta"
URL_SITO="http://127.0.0.1:$(head -n 1 "$LAVORO/porta")"

# The privilege prompt's stand-in: the test runs as root, so the command runs as it is; its output
# is kept for a look after a failure.
cat >"$LAVORO/bin/pkexec" <<FINE
#!/bin/sh
echo "\$*" >>"$LAVORO/pkexec.log"
exec "\$@" >>"$LAVORO/pkexec.out" 2>&1
FINE
chmod +x "$LAVORO/bin/pkexec"

manifest() {  # manifest VERSION URL SHA256 [FORMAT]
  jq -n --arg v "$1" --arg u "$2" --arg s "$3" --arg f "${4:-deb}" \
    '{versione: $v, url: "", sha256: "", linux: {($f): {url: $u, sha256: $s}}}' >"$SITO/latest.json.tmp"
  mv "$SITO/latest.json.tmp" "$SITO/latest.json"
}
manifest "$NUOVA" "$URL_SITO/download/$(basename "$DEB_NUOVO")" "$(impronta "$DEB_NUOVO")"

agganci() { grep -c aggancio "$LAVORO/tray.agganci" 2>/dev/null || true; }
avvia_installata() {  # avvia_installata NAME ARGS...: /usr/bin/vocara in the run's environment
  local nome=$1
  shift
  local -a ambiente
  mapfile -t ambiente < <(ambiente_vocara)
  # Later assignments win: the fake site, and the stand-in pkexec first on the search path.
  avvia_processo "$nome" env -i "${ambiente[@]}" "VOCARA_URL_SITO=$URL_SITO" \
    "PATH=$LAVORO/bin:$PATH" /usr/bin/vocara "$@"
  VOCARA_PID=$ULTIMO_PID
}
vivo() { in_vita "$VOCARA_PID" || fallito "vocara ended: $(tail -n 20 "$LAVORO/$1.err" 2>/dev/null)"; }
popup() { xdotool search --onlyvisible --name '^New Vocara version ready$' 2>/dev/null | head -n 1; }
c_e_popup() { vivo "$1"; [ -n "$(popup)" ]; }
# "Restart and update" is the right end of the pop-up, vertically centred.
clicca_riavvia() {
  local X Y WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$(popup)" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
  xdotool mousemove --sync $((X + WIDTH - 40)) $((Y + HEIGHT / 2)) click 1
}
avvia_e_aspetta_popup() {  # NAME [PROGRAM...]: starts a copy, waits for its tray icon and pop-up
  local prima nome=$1
  shift
  prima=$(agganci)
  if [ $# -eq 0 ]; then avvia_installata "$nome" --tray; else "$@"; fi
  set -- "$nome"
  aspetta 30 "the tray icon of $nome to dock" eval '[ "$(agganci)" -gt "$prima" ]'
  aspetta 60 "the update pop-up" c_e_popup "$1"
}

# --- 2. the tray and the offer -----------------------------------------------------------------
passo "starting /usr/bin/vocara --tray"
avvia_e_aspetta_popup vocara_1
SCARICATO="$AGGIORNAMENTI/$(basename "$DEB_NUOVO")"
uguale "the downloaded package's digest" "$(impronta "$SCARICATO")" "$(impronta "$DEB_NUOVO")"
controlla "the site served the package" grep -q "^GET /download/$(basename "$DEB_NUOVO") 200" "$LAVORO/richieste"
controlla "vocara made its data folder" test -s "$DATI/config.json"

# --- 3. altered after the download ------------------------------------------------------------
passo "altering the downloaded package, then Restart and update"
printf 'x' >>"$SCARICATO"
clicca_riavvia
aspetta 15 "the refusal in errori.log" grep -q "aggiornamento" "$DATI/errori.log"
controlla "errori.log names the digest" grep -q "SHA-256" "$DATI/errori.log"
aspetta 10 "the altered package to be removed" test ! -e "$SCARICATO"
controlla "the old copy keeps running" in_vita "$VOCARA_PID"
controlla "nothing was started through pkexec" test ! -e "$LAVORO/pkexec.log"
uguale "installed version after the refusal" "$(versione_installata)" "$VECCHIA"

# --- 4. the update ------------------------------------------------------------------------------
passo "restarting the old copy: it downloads the update again"
ferma_pid "$VOCARA_PID"
avvia_e_aspetta_popup vocara_2
VECCHIO_PID=$VOCARA_PID
# shellcheck disable=SC2034  # read in an eval below
prima=$(agganci)
passo "Restart and update"
clicca_riavvia
aspetta 15 "the old copy to end" eval '! in_vita "$VECCHIO_PID"'
aspetta 180 "apt-get to install $NUOVA" eval '[ "$(versione_installata)" = "$NUOVA" ]'
# From the copy made while the digest was checked, beside the download.
controlla "pkexec ran apt-get on the verified copy of the package" \
  grep -qF "apt-get install -y --allow-downgrades $AGGIORNAMENTI/installa-$(basename "$DEB_NUOVO")" "$LAVORO/pkexec.log"
# The new copy holds the instance lock with its process id; it was started by the update, not by
# the test, so it is recorded here to be stopped at the end.
nuova_copia() {
  local pid
  pid=$(cat "$LOCK" 2>/dev/null) || return 1
  [ -n "$pid" ] && [ "$pid" != "$VECCHIO_PID" ] && in_vita "$pid" || return 1
  [ "$(readlink "/proc/$pid/exe")" = /opt/vocara/vocara ] || return 1
  NUOVO_PID=$pid
}
aspetta 60 "the new copy to start from /opt/vocara/vocara" nuova_copia
registra_processo "$NUOVO_PID"
aspetta 30 "the new copy's tray icon" eval '[ "$(agganci)" -gt "$prima" ]'
uguale "/usr/bin/vocara --version after the update" "$(/usr/bin/vocara --version)" "Vocara $NUOVA"
passo "updated to $NUOVA, running as process $NUOVO_PID"

# --- 5. a digest that does not match -----------------------------------------------------------
passo "a manifest whose digest does not match its package"
ANCORA="$NUOVA.1"
manifest "$ANCORA" "$URL_SITO/download/$(basename "$DEB_VECCHIO")" "$(impronta "$DEB_NUOVO")"
ferma_pid "$NUOVO_PID"
richieste_prima=$(righe "$LAVORO/richieste")
avvia_installata vocara_3 --tray
aspetta 60 "the download of the mismatching package" \
  riga_dopo "$LAVORO/richieste" "$richieste_prima" "GET /download/$(basename "$DEB_VECCHIO") 200"
RIFIUTATO="$AGGIORNAMENTI/vocara-linux_${ANCORA}_${ARCH}.deb"
aspetta 15 "the partial file to be deleted" test ! -e "$RIFIUTATO.part"
# The refusal has no sign of its own: a few seconds in which nothing may appear.
for ((i = 0; i < 30; i++)); do
  vivo vocara_3
  [ -z "$(popup)" ] || fallito "a pop-up offered a package whose digest does not match"
  sleep 0.1
done
controlla "nothing under the final name" test ! -e "$RIFIUTATO"
uguale "installed version after the refused download" "$(versione_installata)" "$NUOVA"

# --- 6. removal -------------------------------------------------------------------------------
passo "apt-get purge vocara"
ferma_pid "$VOCARA_PID"
prima_dati=$(cd "$DATI" && find . -type f -print0 | sort -z | xargs -0 sha256sum)
DEBIAN_FRONTEND=noninteractive apt-get purge -y -q vocara >"$LAVORO/apt_purge.out" 2>&1 ||
  fallito "apt-get purge failed: $(tail -n 20 "$LAVORO/apt_purge.out")"
INSTALLATO=0
controlla "/usr/bin/vocara is gone" test ! -e /usr/bin/vocara
controlla "/opt/vocara is gone" test ! -e /opt/vocara
uguale "the data folder after the purge" "$(cd "$DATI" && find . -type f -print0 | sort -z | xargs -0 sha256sum)" "$prima_dati"

# --- 7. the AppImage ----------------------------------------------------------------------------
passo "the AppImage, started where FUSE is missing"
POSTO="$LAVORO/casa/Applicazioni/Vocara.AppImage"
install -D -m755 "$AI_VECCHIA" "$POSTO"
manifest "$NUOVA" "$URL_SITO/download/$(basename "$AI_NUOVA")" "$(impronta "$AI_NUOVA")" appimage
avvia_appimage() {  # NAME: the AppImage with --tray, /dev/fuse replaced by /dev/null for it
  local -a ambiente
  mapfile -t ambiente < <(ambiente_vocara)
  # unshare and sh exec in turn, so the recorded process id is the program's own.
  avvia_processo "$1" unshare -m sh -c 'mount --bind /dev/null /dev/fuse && exec "$@"' _ \
    env -i "${ambiente[@]}" "VOCARA_URL_SITO=$URL_SITO" "$POSTO" --tray
  VOCARA_PID=$ULTIMO_PID
}
avvia_e_aspetta_popup appimage_1 avvia_appimage appimage_1
ambiente_di() { tr '\0' '\n' <"/proc/$1/environ" | sed -n "s/^$2=//p"; }
uguale "APPIMAGE seen by the program" "$(ambiente_di "$VOCARA_PID" APPIMAGE)" "$POSTO"
case "$(ambiente_di "$VOCARA_PID" APPDIR)" in
  "$TMP"/.extract_Vocara*) ;;
  *) fallito "without FUSE the AppImage should run extracted, APPDIR=$(ambiente_di "$VOCARA_PID" APPDIR)" ;;
esac
ESTRATTA=$(ambiente_di "$VOCARA_PID" APPDIR)
uguale "the downloaded AppImage's digest" "$(impronta "$AGGIORNAMENTI/$(basename "$AI_NUOVA")")" "$(impronta "$AI_NUOVA")"
VECCHIO_PID=$VOCARA_PID
# shellcheck disable=SC2034  # read in an eval below
prima=$(agganci)
passo "Restart and update (AppImage)"
clicca_riavvia
aspetta 15 "the old AppImage copy to end" eval '! in_vita "$VECCHIO_PID"'
aspetta 30 "the AppImage to be replaced" eval '[ "$(impronta "$POSTO")" = "$(impronta "$AI_NUOVA")" ]'
nuova_appimage() {
  local pid
  pid=$(cat "$LOCK" 2>/dev/null) || return 1
  [ -n "$pid" ] && [ "$pid" != "$VECCHIO_PID" ] && in_vita "$pid" || return 1
  [ "$(ambiente_di "$pid" APPIMAGE)" = "$POSTO" ] || return 1
  NUOVO_PID=$pid
}
aspetta 60 "the new AppImage copy to start" nuova_appimage
registra_processo "$NUOVO_PID"
aspetta 30 "the new AppImage copy's tray icon" eval '[ "$(agganci)" -gt "$prima" ]'
aspetta 15 "the old copy's extracted folder to go" test ! -e "$ESTRATTA"
uguale "Vocara.AppImage --version after the update" "$("$POSTO" --version)" "Vocara $NUOVA"
ESTRATTA=$(ambiente_di "$NUOVO_PID" APPDIR)
ferma_pid "$NUOVO_PID"
aspetta 15 "the new copy's extracted folder to go" test ! -e "$ESTRATTA"
passo "AppImage updated to $NUOVA"

passo "packaging end-to-end test passed"

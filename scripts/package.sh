#!/usr/bin/env bash
# Builds the Linux packages of Vocara from the source tree, into the output folder:
#   vocara-linux_{version}_amd64.deb   the program and its assets in /opt/vocara, /usr/bin/vocara,
#                                      the desktop entry, hicolor icons 16-512 px, man page,
#                                      copyright; checked with lintian
#
# Usage: scripts/package.sh [--build DIR] [--uscita DIR] [--versione X.Y]
#   --build     build folder (default: build-pacchetto, a Release build); an existing build
#               folder keeps its build type, so the test command packages the build it tested
#   --uscita    where the packages go (default: the build folder's "pacchetti")
#   --versione  build this version instead of the project's (the update tests need a later one);
#               without it the project's version is built, also in a folder that had another one
set -euo pipefail
radice=$(cd "$(dirname "$0")/.." && pwd)
build=$radice/build-pacchetto
uscita=
versione_forzata=
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --uscita) uscita=$2; shift 2 ;;
    --versione) versione_forzata=$2; shift 2 ;;
    *) echo "usage: $0 [--build DIR] [--uscita DIR] [--versione X.Y]" >&2; exit 2 ;;
  esac
done
build=$(realpath -m "$build")
uscita=$(realpath -m "${uscita:-$build/pacchetti}")

MANUTENTORE="Vocara <support@vocara.app>"
SITO="https://vocara.app"
# What dpkg-shlibdeps cannot see. Qt loads the SVG image plugin at run time (the interface's
# arrows). Of the programs Vocara starts, pasting on X11 needs the clipboard and key tools; the
# Wayland ones, the screen query, the browser opener and the updater's privilege prompt are used
# when they are there.
DIPENDE_ALTRO="libqt6svg6, xclip, xdotool"
RACCOMANDA="wl-clipboard, wtype, ydotool, x11-xserver-utils, xdg-utils, pkexec"
ICONE_PX=(16 22 24 32 48 64 128 256 512)

"$radice/scripts/install-deps.sh" >/dev/null
passo() { printf '[package] %s\n' "$*"; }

# --- build ---------------------------------------------------------------------------------------
opzioni=(-DVOCARA_VERSIONE_FORZATA="$versione_forzata")
[ -f "$build/CMakeCache.txt" ] || opzioni+=(-DCMAKE_BUILD_TYPE=Release -DVOCARA_BENCH=OFF)
cmake -S "$radice" -B "$build" -G Ninja "${opzioni[@]}" >/dev/null
passo "building vocara in $build"
cmake --build "$build" --target vocara >/dev/null
versione=$("$build/vocara" --version | awk '{print $2}')
arch=$(dpkg --print-architecture)
# Every file in the packages carries the time of the last commit, so a rebuild is identical.
SOURCE_DATE_EPOCH=$(git -C "$radice" log -1 --format=%ct 2>/dev/null || date +%s)
export SOURCE_DATE_EPOCH
mkdir -p "$uscita"

# --- the Debian package --------------------------------------------------------------------------
lavoro="$build/pacchetto"
rm -rf "$lavoro"
deb="$lavoro/deb"
mkdir -p "$deb/DEBIAN"
DESTDIR="$deb" cmake --install "$build" --prefix /opt/vocara --strip >/dev/null
linux="$radice/pacchetti/linux"
install -d "$deb/usr/bin"
ln -s /opt/vocara/vocara "$deb/usr/bin/vocara"
install -Dm644 "$linux/vocara.desktop" "$deb/usr/share/applications/vocara.desktop"
for px in "${ICONE_PX[@]}"; do
  cartella_icona="$deb/usr/share/icons/hicolor/${px}x${px}/apps"
  install -d "$cartella_icona"
  rsvg-convert -w "$px" -h "$px" -o "$cartella_icona/vocara.png" "$radice/assets/logo.svg"
done
install -Dm644 "$radice/assets/logo.svg" "$deb/usr/share/icons/hicolor/scalable/apps/vocara.svg"
install -d "$deb/usr/share/man/man1" "$deb/usr/share/doc/vocara"
sed "s/@VERSIONE@/$versione/" "$linux/vocara.1" | gzip -9n >"$deb/usr/share/man/man1/vocara.1.gz"
install -m644 "$linux/copyright" "$deb/usr/share/doc/vocara/copyright"
{
  printf 'vocara (%s) stable; urgency=medium\n\n  * Vocara %s.\n\n' "$versione" "$versione"
  printf ' -- %s  %s\n' "$MANUTENTORE" "$(date -R -u -d "@$SOURCE_DATE_EPOCH")"
} | gzip -9n >"$deb/usr/share/doc/vocara/changelog.gz"
install -Dm644 "$linux/lintian-overrides" "$deb/usr/share/lintian/overrides/vocara"
install -m755 "$linux/postrm" "$deb/DEBIAN/postrm"

# Depends: the packages of the libraries the executable links, as dpkg-shlibdeps finds them.
shlibs=$(
  mkdir -p "$lavoro/shlibs/debian"
  printf 'Source: vocara\n\nPackage: vocara\nArchitecture: any\n' >"$lavoro/shlibs/debian/control"
  cd "$lavoro/shlibs" && dpkg-shlibdeps -O "$deb/opt/vocara/vocara" 2>/dev/null
)
shlibs=${shlibs#shlibs:Depends=}
[ -n "$shlibs" ] || { echo "dpkg-shlibdeps found no library" >&2; exit 1; }

chmod -R u=rwX,go=rX "$deb"
chmod 0755 "$deb/opt/vocara/vocara"
kib=$(du -sk --apparent-size --exclude=DEBIAN "$deb" | cut -f1)
cat >"$deb/DEBIAN/control" <<FINE
Package: vocara
Version: $versione
Architecture: $arch
Maintainer: $MANUTENTORE
Installed-Size: $kib
Depends: $shlibs, $DIPENDE_ALTRO
Recommends: $RACCOMANDA
Section: utils
Priority: optional
Homepage: $SITO
Description: push-to-talk voice dictation for the desktop
 Hold a key combination anywhere on the desktop, speak and let go: Vocara
 records the microphone, has the speech transcribed (with your own Groq,
 OpenAI or Deepgram key, or through a Vocara account), optionally corrects,
 rewrites, summarises or translates it with a language model, and pastes the
 text into the field that has the focus.
FINE
(cd "$deb" && find . -path ./DEBIAN -prune -o -type f -printf '%P\0' | LC_ALL=C sort -z |
  xargs -0 md5sum) >"$deb/DEBIAN/md5sums"
chmod 0644 "$deb/DEBIAN/control" "$deb/DEBIAN/md5sums"
chmod 0755 "$deb/DEBIAN/postrm"
find "$deb" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
file_deb="$uscita/vocara-linux_${versione}_${arch}.deb"
dpkg-deb --root-owner-group -Zxz --build "$deb" "$file_deb" >/dev/null
passo "checking $(basename "$file_deb") with lintian"
lintian --fail-on error --info "$file_deb"
passo "$file_deb"

#!/usr/bin/env bash
# Builds the Linux packages of Vocara from the source tree, into the output folder:
#   vocara-linux_{version}_amd64.deb   the program and its assets in /opt/vocara, /usr/bin/vocara,
#                                      the desktop entry, hicolor icons 16-512 px, man page,
#                                      copyright; checked with lintian
#   Vocara-v{version}-x86_64.AppImage  the same program folder with the libraries a Debian 12
#                                      base system lacks (Qt and its plugins included), as a
#                                      SquashFS image behind our own runtime (pacchetti/appimage)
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

# --- the AppImage --------------------------------------------------------------------------------
# What the host must provide rather than the image: the C and C++ runtimes and the compression,
# security and system libraries of every Debian 12 base system (they follow the host's kernel and
# configuration), and the graphics driver libraries, which must match the host's hardware.
# Everything else that the executable and its Qt plugins link is carried inside.
DALL_OSPITE='^(ld-linux-x86-64\.so\.2|lib(c|m|dl|pthread|rt|resolv|util|anl)\.so\.[0-9.]+'
DALL_OSPITE+='|libgcc_s\.so\.1|libstdc\+\+\.so\.6|libz\.so\.1|liblzma\.so\.5|libzstd\.so\.1'
DALL_OSPITE+='|libbz2\.so\.1\.0|liblz4\.so\.1|libselinux\.so\.1|libpcre2-8\.so\.0|libcap\.so\.2'
DALL_OSPITE+='|libgcrypt\.so\.20|libgpg-error\.so\.0|libsystemd\.so\.0|libcrypt\.so\.1|libmd\.so\.0'
DALL_OSPITE+='|libuuid\.so\.1|libblkid\.so\.1|libmount\.so\.1|libacl\.so\.1|libattr\.so\.1'
DALL_OSPITE+='|lib(GL|GLX|GLdispatch|OpenGL|EGL|gbm|drm)\.so\.[0-9.]+)$'
PLUGIN_QT=(platforms/libqxcb.so imageformats/libqsvg.so imageformats/libqico.so)
cartella_plugin_qt=$(qtpaths6 --query QT_INSTALL_PLUGINS)

app="$lavoro/AppDir"
prog="$app/opt/vocara"
DESTDIR="$app" cmake --install "$build" --prefix /opt/vocara --strip >/dev/null
for plugin in "${PLUGIN_QT[@]}"; do
  install -Dm644 "$cartella_plugin_qt/$plugin" "$prog/plugins/$plugin"
done
# Qt finds its plugins through qt.conf next to the executable.
printf '[Paths]\nPrefix = .\nPlugins = plugins\n' >"$prog/qt.conf"
install -d "$prog/lib"
elf_programma() { echo "$prog/vocara"; find "$prog/plugins" -name '*.so'; }
# The libraries, found the way the loader finds them on this system, then carried.
mapfile -t elf < <(elf_programma)
ldd "${elf[@]}" | awk '/=> \//{print $3}' | sort -u | while read -r libreria; do
  if ! basename "$libreria" | grep -qE "$DALL_OSPITE"; then
    cp -L "$libreria" "$prog/lib/"
    chmod 0644 "$prog/lib/$(basename "$libreria")"
  fi
done
# Each object finds its own dependencies in lib/ (a RUNPATH covers only the object that has it).
patchelf --set-rpath '$ORIGIN/lib' "$prog/vocara"
find "$prog/plugins" -name '*.so' -exec patchelf --set-rpath '$ORIGIN/../../lib' {} +
find "$prog/lib" -name '*.so*' -exec patchelf --set-rpath '$ORIGIN' {} +
# Every library must now come from the image or be one the host provides.
mapfile -t elf < <(elf_programma; find "$prog/lib" -name '*.so*')
mancanti=$(ldd "${elf[@]}" 2>/dev/null | awk '/not found/{print $1}' | sort -u)
[ -z "$mancanti" ] || { echo "AppImage: libraries not found: $mancanti" >&2; exit 1; }
fuori=$(ldd "${elf[@]}" 2>/dev/null | awk '/=> \//{print $1, $3}' | sort -u |
  while read -r nome percorso; do
    case "$(realpath "$percorso")" in "$(realpath "$prog")"/lib/*) continue ;; esac
    grep -qE "$DALL_OSPITE" <<<"$nome" || echo "$nome"
  done)
[ -z "$fuori" ] || { echo "AppImage: libraries taken from this system: $fuori" >&2; exit 1; }
# The AppImage's own files: AppRun, the desktop entry and the icon at the top of the folder.
ln -s opt/vocara/vocara "$app/AppRun"
install -m644 "$linux/vocara.desktop" "$app/vocara.desktop"
install -m644 "$deb/usr/share/icons/hicolor/256x256/apps/vocara.png" "$app/vocara.png"
ln -s vocara.png "$app/.DirIcon"

# The runtime: libsquashfuse and libfuse3 linked in, so it needs only the C library.
read -ra flag_fuse <<<"$(pkg-config --cflags squashfuse_ll fuse3)"
gcc -O2 -Wall -Wextra -o "$lavoro/runtime" "$radice/pacchetti/appimage/runtime.c" \
  "${flag_fuse[@]}" \
  -Wl,-Bstatic -lsquashfuse_ll -lsquashfuse -lfuse3 -lzstd -llz4 -llzo2 -llzma -lz \
  -Wl,-Bdynamic -pthread -ldl
strip "$lavoro/runtime"
find "$app" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
mksquashfs "$app" "$lavoro/immagine.squashfs" -root-owned -noappend -comp zstd \
  -quiet -no-progress >/dev/null
file_appimage="$uscita/Vocara-v${versione}-x86_64.AppImage"
cat "$lavoro/runtime" "$lavoro/immagine.squashfs" >"$file_appimage.tmp"
# The magic of a type-2 AppImage: "AI" and 2 in the ELF header's padding, at offset 8.
printf 'AI\x02' | dd of="$file_appimage.tmp" bs=1 seek=8 conv=notrunc status=none
chmod 0755 "$file_appimage.tmp"
mv "$file_appimage.tmp" "$file_appimage"
passo "$file_appimage ($(du -m "$file_appimage" | cut -f1) MB)"

#!/usr/bin/env bash
# Renders the logo's SVG sources in assets/ to the PNG and ICO files the program loads:
#   logo.ico               16, 24, 32, 48, 64 and 256 px (window and tray icon on Windows, tray on Linux)
#   logo_tray.png          256 px (window icon)
#   logo_header.png        120 px (the rail shows it at 30 px; the margin covers 4x scaling)
#   logo_trasparente.png   256 px, the mark alone on a transparent background (dictation button)
#   freccia_giu.png        48 px, the language menu's arrow (shown at 12 px; the margin covers 4x)
#   freccia_accento.png    48 px, the Home selectors' arrow, likewise
# PNG rather than SVG at run time: the Windows program's Qt has no SVG module.
# Run by hand after changing an SVG; the renders are committed and the build only uses them.
# Needs: rsvg-convert (librsvg2-bin) and icotool (icoutils).
set -euo pipefail
cartella=$(cd "$(dirname "$0")/../assets" && pwd)
lavoro=$(mktemp -d)
trap 'rm -rf "$lavoro"' EXIT

rendi() { rsvg-convert -w "$2" -h "$2" -o "$3" "$cartella/$1"; }

misure=(16 24 32 48 64 256)
for m in "${misure[@]}"; do rendi logo.svg "$m" "$lavoro/logo_$m.png"; done
file_ico=()
for m in "${misure[@]}"; do file_ico+=("$lavoro/logo_$m.png"); done
icotool -c -o "$cartella/logo.ico" "${file_ico[@]}"
rendi logo.svg 256 "$cartella/logo_tray.png"
rendi logo.svg 120 "$cartella/logo_header.png"
rendi logo_trasparente.svg 256 "$cartella/logo_trasparente.png"
rendi freccia_giu.svg 48 "$cartella/freccia_giu.png"
rendi freccia_accento.svg 48 "$cartella/freccia_accento.png"
echo "rendi_logo: $(cd "$cartella" && ls logo.ico logo_*.png freccia_*.png | tr '\n' ' ')"

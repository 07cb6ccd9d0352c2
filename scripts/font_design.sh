#!/usr/bin/env bash
# Reproduces assets/fonts from the font packages of the npm registry: the six design fonts as
# TrueType files, with the licence of each family. The packages pinned here ship the complete
# TrueType files of each weight; fontTools (Debian's fonttools) checks each one before it is
# copied: family, weight and the SIL Open Font License in its name table.
# Run by hand when a font changes; the build and CI only use the committed files.
# Needs: npm, python3 with fontTools (Debian: fonttools).
set -euo pipefail
radice=$(cd "$(dirname "$0")/.." && pwd)
destinazione=$radice/assets/fonts
lavoro=$(mktemp -d)
trap 'rm -rf "$lavoro"' EXIT

# package@version  licence-file-name  font-file-in-package=file-in-assets ...
PACCHETTI=(
  "@expo-google-fonts/space-grotesk@0.4.1 OFL-SpaceGrotesk.txt
     700Bold/SpaceGrotesk_700Bold.ttf=SpaceGrotesk-Bold.ttf
     500Medium/SpaceGrotesk_500Medium.ttf=SpaceGrotesk-Medium.ttf"
  "@expo-google-fonts/instrument-sans@0.4.2 OFL-InstrumentSans.txt
     400Regular/InstrumentSans_400Regular.ttf=InstrumentSans-Regular.ttf
     600SemiBold/InstrumentSans_600SemiBold.ttf=InstrumentSans-SemiBold.ttf"
  "@expo-google-fonts/ibm-plex-mono@0.4.1 OFL-IBMPlexMono.txt
     400Regular/IBMPlexMono_400Regular.ttf=IBMPlexMono-Regular.ttf
     500Medium/IBMPlexMono_500Medium.ttf=IBMPlexMono-Medium.ttf"
)

PYTHON=${PYTHON:-/usr/bin/python3}
mkdir -p "$destinazione"
for voce in "${PACCHETTI[@]}"; do
  read -r -a campi <<<"$(echo $voce)"
  pacchetto=${campi[0]}
  licenza=${campi[1]}
  cartella=$lavoro/$(echo "$pacchetto" | tr '@/' '__')
  mkdir -p "$cartella"
  (cd "$cartella" && npm pack --silent "$pacchetto" >/dev/null && tar xzf ./*.tgz)
  grep -q "SIL Open Font License" "$cartella/package/LICENSE_FONT" ||
    { echo "font_design: $pacchetto does not carry the SIL Open Font License" >&2; exit 1; }
  cp "$cartella/package/LICENSE_FONT" "$destinazione/$licenza"
  for coppia in "${campi[@]:2}"; do
    sorgente=$cartella/package/${coppia%%=*}
    nome=${coppia#*=}
    "$PYTHON" - "$sorgente" "$destinazione/$nome" <<'PY'
import sys
from fontTools.ttLib import TTFont

sorgente, uscita = sys.argv[1], sys.argv[2]
font = TTFont(sorgente)
if font.sfntVersion != "\x00\x01\x00\x00":
    sys.exit(f"{sorgente}: not a TrueType outline font")
nomi = font["name"]
licenza = nomi.getDebugName(13) or ""
if "SIL Open Font License" not in licenza:
    sys.exit(f"{sorgente}: its name table does not state the SIL Open Font License")
famiglia = nomi.getDebugName(16) or nomi.getDebugName(1)
peso = font["OS/2"].usWeightClass
mappa = font.getBestCmap()
mancanti = [c for c in "àèéìòùÀÈÉçÇäöüßñõãâêô€" if ord(c) not in mappa]
if mancanti:
    sys.exit(f"{sorgente}: lacks {''.join(mancanti)}")
font.save(uscita)
print(f"{uscita}: {famiglia}, weight {peso}, {len(mappa)} characters")
PY
  done
done

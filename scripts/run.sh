#!/usr/bin/env bash
# Installs what Vocara needs, builds it and starts it. Arguments go to vocara (for example --tray).
set -euo pipefail
radice=$(cd "$(dirname "$0")/.." && pwd)
"$radice/scripts/install-deps.sh"
"$radice/scripts/build.sh" "$radice/build"
exec "$radice/build/vocara" "$@"

#!/usr/bin/env bash
# Builds the programs and starts them on a demo installation with the embedded
# engine (./demo). Usage: scripts/demo.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release
home="$PWD/demo"
admin=build/release/src/apps/kovario-admin
if [ ! -d "$home/BASES" ]; then
  "$admin" demo "$home"
fi
echo
echo "Instalación de demostración en $home. Tablas:"
"$admin" tables --home "$home" | tr "\n" " "; echo
exec build/release/src/apps/kovario --home "$home"

#!/bin/sh
# The gallery over a new demo installation pictures every registered screen
# and every dialog template and reports no error; a template that cannot be
# read makes the run fail, naming it.
# Usage: gallery-every-screen.sh KOVARIO-ADMIN KOVARIO WORKDIR DIALOGS
set -u
# The gallery chooses its own 1366x768 offscreen screen.
unset QT_QPA_PLATFORM
admin=$1 kovario=$2 dir=$3 dialogs=$4
rm -rf "$dir" && mkdir -p "$dir" || exit 1
printf 'Galeria.Prueba.26\n' > "$dir/clave"
"$admin" demo "$dir/demo" --password-file "$dir/clave" > "$dir/demo.log" 2>&1 ||
    { cat "$dir/demo.log"; echo "FALLO: demo"; exit 1; }

quiet() { grep -v '^This plugin does not support' || true; }

out=$("$kovario" --gallery "$dir/galeria" --home "$dir/demo" 2>&1); rc=$?
printf '%s\n' "$out" | quiet
[ "$rc" -eq 0 ] || { echo "FALLO: la galería terminó con $rc"; exit 1; }
for t in "$dialogs"/*.dlg; do
    name=$(basename "$t" .dlg)
    [ -f "$dir/galeria/dialogo_$name.png" ] || { echo "FALLO: sin imagen de $name"; exit 1; }
done
[ -f "$dir/galeria/index.html" ] || { echo "FALLO: sin index.html"; exit 1; }

# A template that cannot be read: the run says which and fails.
mkdir -p "$dir/plantillas" && cp "$dialogs"/*.dlg "$dir/plantillas/" || exit 1
printf 'caption "Rota"\nslider 5\n' > "$dir/plantillas/ROTA.dlg"
out=$(KOVARIO_DIALOGS="$dir/plantillas" "$kovario" --gallery "$dir/rota" --home "$dir/demo" 2>&1); rc=$?
[ "$rc" -eq 1 ] || { printf '%s\n' "$out" | quiet; echo "FALLO: una plantilla rota no falló ($rc)"; exit 1; }
printf '%s\n' "$out" | grep -q 'ROTA.dlg, línea 2' ||
    { printf '%s\n' "$out" | quiet; echo "FALLO: no nombra la plantilla rota"; exit 1; }
echo "galería completa"

#!/usr/bin/env bash
# Installs what the project needs, builds everything, prepares the demo library and starts
# the editor on it. The demo working folder is build/demo/: its settings.ini points the
# program path at the staged program folder (the editor, LANG/, help, matarc.mdb) and the data
# path at build/demo/data/, which gets a copy of the starter material.mdb the first time only,
# so a library you have changed is never overwritten. The demo library is an inch library;
# arguments go to the editor ("/METRIC" shows it in metric units).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/deps.sh"
"$here/scripts/build.sh"
build="${ZELBRIN_BUILD_DIR:-$here/build}"
demo="$build/demo"
program="$build/stage/program/"
mkdir -p "$demo/data"
if [ ! -e "$demo/data/material.mdb" ]; then
  cp "$build/stage/data/material.mdb" "$demo/data/material.mdb"
fi
if [ ! -e "$demo/settings.ini" ]; then
  cat > "$demo/settings.ini" <<INI
[settings]
working directory=$demo/
program path=$program
data path=$demo/data/
metric mode=False
INI
fi
cd "$demo"
exec "${program}zelbrin" "$@"

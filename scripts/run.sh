#!/usr/bin/env bash
# Installs what the project needs, builds everything, prepares the demo library and starts
# the editor on it. The demo working folder is build/demo/: its settings.ini points the
# program path at the staged program folder (the editor, LANG/, help, matarc.mdb) and the data
# path at build/demo/data/, which gets a copy of the starter material.mdb the first time only,
# so a library you have changed is never overwritten. The demo library is an inch library;
# arguments go to the editor ("/METRIC" shows it in metric units).
#
# It prints one progress line; the output of the package check, the build and Qt's warnings
# goes to build/run.log, and the first two are shown only when they fail.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${ZELBRIN_BUILD_DIR:-$here/build}"
demo="$build/demo"
program="$build/stage/program/"
log="$build/run.log"
mkdir -p "$build"

failed() {
  echo "failed." >&2
  cat "$log" >&2
  echo "zelbrin: $1 failed; the output above is also in $log" >&2
  exit 1
}

printf 'zelbrin: checking packages ... '
"$here/scripts/deps.sh" >"$log" 2>&1 || failed "the package check"
printf 'building ... '
"$here/scripts/build.sh" >>"$log" 2>&1 || failed "the build"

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

# A platform chosen with QT_QPA_PLATFORM is left to Qt.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "done."
  cat >&2 <<MSG
zelbrin: the editor is a desktop program and needs a desktop session, but neither DISPLAY nor
WAYLAND_DISPLAY is set. Run this command in a desktop session, or try the editor on a virtual
display:
    xvfb-run -a $here/scripts/run.sh $*
and look at it with, for example, "import -display <the display> -window root shot.png".
MSG
  exit 1
fi

echo "done; starting the editor on $demo/data/material.mdb"
cd "$demo"
# Qt's warnings go to the log as well; the editor's own messages are in its windows and in
# build/demo/zelbrin.log.
status=0
"${program}zelbrin" "$@" 2>>"$log" || status=$?
if [ $status -ne 0 ]; then
  echo "zelbrin: the editor ended with status $status; its messages are in $log" >&2
fi
exit $status

#!/usr/bin/env bash
# The run command as a user meets it, on a copy of scripts/run.sh whose package check and
# build are stand-ins (noisy, optionally failing) and whose editor only reports how it was
# started: one progress line instead of the build's output, the build's output when it fails,
# the demo library prepared where the README's example reads it, and a clear word instead of
# a start without a desktop session.
# Usage: RunCommandTest.sh <source folder>
set -uo pipefail
source_dir="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

mkdir -p "$work/scripts"
cp "$source_dir/scripts/run.sh" "$work/scripts/run.sh"
cat > "$work/scripts/deps.sh" <<'STUB'
#!/usr/bin/env bash
echo "Reading package lists... (deps noise)"
STUB
cat > "$work/scripts/build.sh" <<'STUB'
#!/usr/bin/env bash
set -e
build="${ZELBRIN_BUILD_DIR:-$(cd "$(dirname "$0")/.." && pwd)/build}"
echo "[1/3] Building CXX object (build noise)"
echo "qt.qpa.plugin: (qt noise)" >&2
if [ -n "${FAKE_BUILD_FAILS:-}" ]; then
  echo "error: the compiler says no"
  exit 1
fi
mkdir -p "$build/stage/program" "$build/stage/data"
echo "starter library" > "$build/stage/data/material.mdb"
printf '#!/usr/bin/env bash\necho "editor started in $PWD with $*"\necho "qt.qpa.xcb: (qt noise)" >&2\nexit ${FAKE_EDITOR_STATUS:-0}\n' \
  > "$build/stage/program/zelbrin"
chmod +x "$build/stage/program/zelbrin"
STUB
chmod +x "$work/scripts/"*.sh

run() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u ZELBRIN_BUILD_DIR "$@" \
          "$work/scripts/run.sh" /METRIC 2>&1; }

# A desktop session: one progress line, then the editor in the demo folder with the arguments.
out="$(run DISPLAY=:42)"
status=$?
[ $status -eq 0 ] || fail "run.sh answered $status: $out"
echo "$out" | grep -q "noise" && fail "the build's output was shown: $out"
[ "$(echo "$out" | grep -c '^zelbrin: ')" -eq 1 ] || fail "not one progress line: $out"
echo "$out" | grep -q "editor started in $work/build/demo with /METRIC" || fail "editor not started: $out"
grep -q "^data path=$work/build/demo/data/$" "$work/build/demo/settings.ini" || fail "no demo settings.ini"

# The README's zelbrin-dump example reads the library the editor changes.
example="$(grep -o 'zelbrin-dump [^`]*material\.mdb' "$source_dir/README.md" | head -n1)"
[ -n "$example" ] || fail "the README has no zelbrin-dump example"
library="${example##* }"
[ "$work/$library" -ef "$work/build/demo/data/material.mdb" ] ||
  fail "the README's example reads $library, not the demo library the editor changes"
echo "changed by the editor" > "$work/build/demo/data/material.mdb"
run DISPLAY=:42 > /dev/null
grep -q "changed by the editor" "$work/build/demo/data/material.mdb" || fail "a second run overwrote the demo library"

# An editor that ends badly is reported with where its messages are.
out="$(run DISPLAY=:42 FAKE_EDITOR_STATUS=3)"
status=$?
[ $status -eq 3 ] || fail "the editor's status 3 came back as $status"
echo "$out" | grep -q "ended with status 3.*run.log" || fail "no word about the editor's end: $out"

# A failing build shows what the build said and does not start the editor.
out="$(run DISPLAY=:42 FAKE_BUILD_FAILS=1)"
status=$?
[ $status -ne 0 ] || fail "a failed build answered 0"
echo "$out" | grep -q "the compiler says no" || fail "the failed build's output was not shown: $out"
echo "$out" | grep -q "editor started" && fail "the editor started after a failed build"

# No desktop session: a clear word and how to try it on a virtual display, no editor.
out="$(run)"
status=$?
[ $status -eq 1 ] || fail "without a display run.sh answered $status"
echo "$out" | grep -q "DISPLAY nor" || fail "no word about the desktop session: $out"
echo "$out" | grep -q "xvfb-run -a" || fail "no word about Xvfb: $out"
echo "$out" | grep -q "editor started" && fail "the editor started without a display"

# A platform chosen for Qt is left to Qt.
run QT_QPA_PLATFORM=offscreen | grep -q "editor started" || fail "QT_QPA_PLATFORM=offscreen did not start the editor"

[ $failures -eq 0 ] && echo "run command: all cases passed"
exit $((failures > 0))

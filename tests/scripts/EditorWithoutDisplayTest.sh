#!/usr/bin/env bash
# The editor started without a desktop session says what it needs and ends with status 1,
# instead of Qt's abort.
# Usage: EditorWithoutDisplayTest.sh <the zelbrin program>
set -uo pipefail
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
out="$(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$1" 2>&1)"
status=$?
if [ $status -ne 1 ]; then
  echo "FAIL: the editor answered $status: $out"
  exit 1
fi
for expected in "needs a desktop session" "DISPLAY nor WAYLAND_DISPLAY" "xvfb-run -a"; do
  if ! grep -q "$expected" <<<"$out"; then
    echo "FAIL: \"$expected\" missing from: $out"
    exit 1
  fi
done
echo "editor without a display: passed"

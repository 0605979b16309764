#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs each for a while.
# Usage: scripts/fuzz.sh [seconds per target, default 60]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
"$here/scripts/deps.sh"
export ZELBRIN_BUILD_DIR="$here/build-fuzz"
CC=clang CXX=clang++ "$here/scripts/build.sh" -DZELBRIN_FUZZ=ON -DZELBRIN_BUILD_TESTS=OFF -DZELBRIN_WERROR=OFF
for target in "$ZELBRIN_BUILD_DIR"/bin/fuzz_*; do
  name="$(basename "$target")"
  corpus="$ZELBRIN_BUILD_DIR/corpus/$name"
  mkdir -p "$corpus"
  [ -d "$here/fuzz/corpus/$name" ] && cp -n "$here/fuzz/corpus/$name"/* "$corpus"/ 2>/dev/null || true
  echo "== $name for ${seconds}s"
  "$target" -max_total_time="$seconds" -print_final_stats=1 "$corpus"
done

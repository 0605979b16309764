#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/
# and runs the test suite so.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/deps.sh"
export ZELBRIN_BUILD_DIR="$here/build-asan"
"$here/scripts/build.sh" -DZELBRIN_SANITIZE=ON
cd "$ZELBRIN_BUILD_DIR"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
QT_QPA_PLATFORM=offscreen "$here/scripts/with-postgres.sh" ctest --output-on-failure -j"$(nproc)" --timeout 900

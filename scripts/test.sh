#!/usr/bin/env bash
# Installs what the project needs, builds everything and runs every test.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/deps.sh"
"$here/scripts/build.sh"
build="${ZELBRIN_BUILD_DIR:-$here/build}"
cd "$build"
# The SQL-mode tests run against a throwaway PostgreSQL cluster started for this run.
QT_QPA_PLATFORM=offscreen "$here/scripts/with-postgres.sh" ctest --output-on-failure -j"$(nproc)" --timeout 600

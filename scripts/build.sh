#!/usr/bin/env bash
# Configures and builds everything into build/ (or $ZELBRIN_BUILD_DIR). A build folder that is
# already configured is only configured again when options are given or CMAKE_BUILD_TYPE asks
# for another build type (ninja itself reconfigures when a CMakeLists.txt changes), so a build
# with nothing to do returns at once.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${ZELBRIN_BUILD_DIR:-$here/build}"
configured=false
if [ $# -eq 0 ] && [ -f "$build/build.ninja" ] && [ -f "$build/CMakeCache.txt" ]; then
  configured=true
  if [ -n "${CMAKE_BUILD_TYPE:-}" ] &&
     ! grep -qx "CMAKE_BUILD_TYPE:STRING=$CMAKE_BUILD_TYPE" "$build/CMakeCache.txt"; then
    configured=false
  fi
fi
if ! $configured; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${CMAKE_BUILD_TYPE:-RelWithDebInfo}" "$@"
fi
cmake --build "$build"

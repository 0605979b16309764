#!/usr/bin/env bash
# Installs the Debian packages the project builds, tests and runs with.
set -euo pipefail
packages=(cmake g++ ninja-build pkg-config ccache
          qt6-base-dev libqt6sql6-sqlite libsqlite3-dev sqlite3
          libpq-dev postgresql-15 postgresql-client-15
          libgtest-dev libgmock-dev libbenchmark-dev
          xvfb xauth imagemagick poppler-utils fonts-dejavu-core
          clang libclang-rt-14-dev python3)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

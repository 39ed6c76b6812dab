#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
set -euo pipefail
PACKAGES=(cmake ninja-build g++ pkg-config libncurses-dev libgtest-dev libbenchmark-dev tmux
  cups-daemon cups-client libcups2-dev
  libzip-dev  # FILE_ID.DIZ inside ZIP archives
  zip unzip   # the archive round-trip tests (Info-ZIP's archives and unzip -t)
  clang libclang-rt-14-dev  # the fuzz targets (libFuzzer's runtime is only recommended by clang)
  nano mg)  # the peers of bench/terminal_bench.py
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

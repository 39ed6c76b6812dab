#!/usr/bin/env bash
# Installs the Debian packages that are missing, through apt-get.
#   deps.sh run   what building and running the program needs
#   deps.sh test  that, and what the tests, the fuzz targets and the
#                 benchmarks need
#   deps.sh names every package named here, one a line, installing nothing
# Every name here exists on Debian 12 and 13 alike.
set -euo pipefail

RUN=(cmake ninja-build g++ pkg-config
  lld             # the link that lays out the functions a key runs side by side
  libncurses-dev  # terminfo (libtinfo), through which the terminal is drawn
  libcups2-dev    # the print queue's header (the library itself is loaded on first print)
  libzip-dev      # FILE_ID.DIZ inside ZIP archives (the header; the library is loaded at the first archive)
  man-db)         # man ./quelp.1
TEST=(libgtest-dev libbenchmark-dev tmux clang-format
  cups-daemon cups-client  # a private print service for the printing tests
  zip unzip                # archives made by Info-ZIP and checked with unzip -t
  clang libclang-rt-dev    # the fuzz targets (libFuzzer's runtime is only recommended by clang)
  nano mg                  # the peers of bench/terminal_bench.py
  valgrind)                # callgrind and lackey, for bench/hot_order.py, terminal_drive.py and terminal_lines.py

case "${1:-test}" in
  run) wanted=("${RUN[@]}") ;;
  test) wanted=("${RUN[@]}" "${TEST[@]}") ;;
  names) printf '%s\n' "${RUN[@]}" "${TEST[@]}"; exit 0 ;;
  *) echo "usage: deps.sh [run|test|names]" >&2; exit 2 ;;
esac

missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    SUDO=(sudo)
  else
    echo "deps.sh: these packages are missing and installing them needs root: ${missing[*]}" >&2
    exit 1
  fi
fi

# A fresh machine has no package lists yet: fetch them when apt does not
# know one of the missing packages.
for p in "${missing[@]}"; do
  candidate=$(apt-cache policy "$p" 2>/dev/null | awk '/Candidate:/ {print $2}')
  if [ -z "$candidate" ] || [ "$candidate" = "(none)" ]; then
    "${SUDO[@]}" apt-get update
    break
  fi
done
echo "deps.sh: installing ${missing[*]}" >&2
DEBIAN_FRONTEND=noninteractive "${SUDO[@]}" apt-get install -y --no-install-recommends "${missing[@]}"

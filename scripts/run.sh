#!/usr/bin/env bash
# Builds the program and starts it in this terminal.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
cmake --preset default -S "$root" >/dev/null
cmake --build --preset default -j "$(nproc)" --target quelp >/dev/null
exec "$root/build/default/app/quelp"

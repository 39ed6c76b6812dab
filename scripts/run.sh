#!/usr/bin/env bash
# Builds the program (only what changed) and starts it in this terminal,
# passing on its arguments: ./scripts/run.sh [PATH]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh" run
if [ ! -f "$root/build/app/build.ninja" ]; then
  cmake --preset app -S "$root"
fi
# Ninja shows its progress and any error; it says nothing worse than
# "no work to do" when the program is up to date.
cmake --build "$root/build/app" --target quelp
exec "$root/build/app/app/quelp" "$@"

#!/usr/bin/env bash
# Builds and runs every test, under the normal and the sanitizer preset.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
for preset in default sanitize; do
  cmake --preset "$preset"
  cmake --build --preset "$preset" -j "$(nproc)"
  ctest --preset "$preset"
done

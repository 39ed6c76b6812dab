#!/usr/bin/env bash
# Builds and runs every test, under the normal and the sanitizer preset.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh

# A private print service for the print-service tests, stopped by its
# process id when this script ends.
if cups_env=$(./scripts/cups-env.sh start); then
  eval "$cups_env"
  trap './scripts/cups-env.sh stop "$QUELP_CUPS_ROOT"' EXIT
else
  echo "test.sh: no private print service; its tests are skipped (and fail under CI)" >&2
fi

for preset in default sanitize; do
  cmake --preset "$preset"
  cmake --build --preset "$preset" -j "$(nproc)"
  ctest --preset "$preset"
done

# The fuzz targets, each for a short fixed time, and their regression inputs.
./scripts/fuzz.sh

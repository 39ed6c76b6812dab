#!/usr/bin/env bash
# Builds and runs every test, under the normal and the sanitizer preset.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh test

# Every package the set-up names must be one this Debian release has.
unknown=()
for p in $(./scripts/deps.sh names); do
  candidate=$(apt-cache policy "$p" 2>/dev/null | awk '/Candidate:/ {print $2}')
  { [ -n "$candidate" ] && [ "$candidate" != "(none)" ]; } || unknown+=("$p")
done
if [ ${#unknown[@]} -gt 0 ]; then
  echo "test.sh: scripts/deps.sh names packages this release does not have: ${unknown[*]}" >&2
  exit 1
fi

# A private print service for the print-service tests, stopped by its
# process id when this script ends.
if cups_env=$(./scripts/cups-env.sh start); then
  eval "$cups_env"
  trap './scripts/cups-env.sh stop "$QUELP_CUPS_ROOT"' EXIT
else
  echo "test.sh: no private print service; its tests are skipped (and fail under CI)" >&2
fi

# No file includes a header of a layer above its own (every build checks
# it too).
./scripts/check-layers.sh

# The sources are formatted as .clang-format says. Another major version of
# clang-format lays some constructs out otherwise, so the check holds only
# for the one the tree is formatted with.
format_major=$(clang-format --version | grep -oE 'version [0-9]+' | grep -oE '[0-9]+')
if [ "$format_major" = 14 ]; then
  unformatted=$(git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run 2>&1 | grep -oE '^[^:]+:[0-9]+' | sort -u || true)
  if [ -n "$unformatted" ]; then
    echo "test.sh: not formatted (clang-format -i FILE):" >&2
    echo "$unformatted" >&2
    exit 1
  fi
else
  echo "test.sh: clang-format $format_major is not 14, which the tree is formatted with; format check skipped" >&2
fi

passed=0
failed=0
for preset in default sanitize; do
  cmake --preset "$preset"
  cmake --build --preset "$preset" -j "$(nproc)"
  log=$(mktemp)
  status=0
  ctest --preset "$preset" 2>&1 | tee "$log" || status=$?
  summary=$(grep -E '[0-9]+ tests failed out of [0-9]+' "$log" | tail -n 1 || true)
  rm -f "$log"
  [ -n "$summary" ] || { echo "test.sh: ctest ($preset) gave no summary" >&2; exit 1; }
  total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$summary")
  bad=$(sed -E 's/.* ([0-9]+) tests failed.*/\1/' <<<"$summary")
  passed=$((passed + total - bad))
  failed=$((failed + bad))
  [ "$status" -eq 0 ] || { echo "tests: $passed passed, $failed failed"; exit "$status"; }
done

# The fuzz targets, each for a short fixed time, and their regression inputs.
./scripts/fuzz.sh

echo "tests: $passed passed, $failed failed"

#!/usr/bin/env bash
# Builds the fuzz preset, replays every kept regression input, then runs
# each fuzz target for a fixed time on a copy of its seed corpus; fails on
# any finding (the input is left in build/fuzz/findings/<target>/).
#   scripts/fuzz.sh [seconds per target, default 30] [target ...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
shift || true

# clang (with its libFuzzer runtime) from Debian's packages, when missing.
if ! command -v clang++ >/dev/null; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends clang
fi

cmake --preset fuzz
cmake --build --preset fuzz -j 8

bin=build/fuzz/tests/fuzz
src=tests/fuzz
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in "$src"/*_fuzz.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
status=0
for t in "${targets[@]}"; do
  regressions=("$src/regressions/$t"/*)
  if [ -e "${regressions[0]}" ]; then
    echo "== $t: replaying ${#regressions[@]} regression inputs"
    "$bin/$t" -runs=1 "${regressions[@]}" >"build/fuzz/$t.replay.log" 2>&1 || {
      echo "fuzz.sh: $t fails on a regression input (build/fuzz/$t.replay.log)" >&2
      tail -30 "build/fuzz/$t.replay.log" >&2
      status=1
      continue
    }
  fi
  work="build/fuzz/corpus/$t"
  findings="build/fuzz/findings/$t"
  mkdir -p "$work" "$findings"
  echo "== $t: fuzzing for ${seconds}s"
  if ! "$bin/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$findings/" "$work" "$src/corpus/$t" >"build/fuzz/$t.log" 2>&1; then
    echo "fuzz.sh: $t found a failure; input in $findings/ (log build/fuzz/$t.log)" >&2
    tail -40 "build/fuzz/$t.log" >&2
    status=1
    continue
  fi
  grep -E '^stat::number_of_executed_units' "build/fuzz/$t.log" | sed "s/^/   $t /" || true
done
exit $status

#!/usr/bin/env bash
# Fails when a file includes a header of a layer above its own.
#
# Headers are included as "folder/file.h" from the repository root, so every
# library sees the whole tree on its include path; this check keeps each
# layer to its own headers and those of the layers it links:
#
#   platform < services < textin, editor < app
#
# platform/printers/ is part of the platform library; platform/terminal/ and
# platform/testing/ sit on the platform and nothing in the program's layers
# may include them; only the program's main() (app/main.cpp), which links
# the terminal platform, includes it. tests/, bench/ and the fuzz targets may include anything.
#
#   check-layers.sh            checks every source file of the layers
#   check-layers.sh FILE...    checks only these files
set -euo pipefail
cd "$(dirname "$0")/.."

# Each layer folder and the folders its files may include from.
rules='
platform          platform platform/printers
platform/printers platform platform/printers
platform/terminal platform platform/printers platform/terminal
platform/testing  platform platform/printers platform/testing
services          platform platform/printers services
textin            platform platform/printers services textin
editor            platform platform/printers services editor
app               platform platform/printers services textin editor app
app/main.cpp      platform platform/printers platform/terminal services textin editor app
'

if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(find platform services textin editor app -name '*.cpp' -o -name '*.h' | sort)
fi

awk -v rules="$rules" '
  BEGIN {
    n = split(rules, lines, "\n")
    for (i = 1; i <= n; i++) {
      m = split(lines[i], words, " ")
      if (m == 0) continue
      layers[words[1]] = 1
      for (j = 2; j <= m; j++) allowed[words[1], words[j]] = 1
    }
    bad = 0
  }
  # The layer a path belongs to: the longest layer folder it lies in (or
  # the file itself, where it has a rule of its own).
  function layer_of(path,    best, l) {
    best = ""
    for (l in layers)
      if ((path == l || index(path, l "/") == 1) && length(l) > length(best)) best = l
    return best
  }
  FNR == 1 { own = layer_of(FILENAME) }
  /^[ \t]*#[ \t]*include[ \t]*["<]/ {
    line = $0
    sub(/^[ \t]*#[ \t]*include[ \t]*["<]/, "", line)
    sub(/[">].*$/, "", line)
    if (line ~ /^\.\.\//) {
      printf "%s:%d: includes \"%s\": include headers of other folders from the repository root\n", FILENAME, FNR, line
      bad = 1
      next
    }
    target = layer_of(line)
    if (own == "" || target == "") next
    if (!((own, target) in allowed)) {
      printf "%s:%d: includes \"%s\", but %s/ may not use %s/\n", FILENAME, FNR, line, own, target
      bad = 1
    }
  }
  END { exit bad }
' "${files[@]}" || {
  echo "check-layers.sh: an include crosses the layers (see scripts/check-layers.sh)" >&2
  exit 1
}

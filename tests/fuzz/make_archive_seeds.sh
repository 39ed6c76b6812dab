#!/usr/bin/env bash
# Makes the seed corpus of archive_fuzz: a few small ZIP archives by
# Info-ZIP's zip (stored, deflated, in a folder, several members, an
# encrypted one, an empty archive, one without a description).
#   tests/fuzz/make_archive_seeds.sh
set -euo pipefail
cd "$(dirname "$0")"
out="$PWD/corpus/archive_fuzz"
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
printf 'Tool 1.0 - does things\r\nsecond line\r\n' >FILE_ID.DIZ
printf 'Tool 1.0 - does things\nsecond line with blanks   \n\x1a' >file_id.diz.lf
printf 'MZ\x90\x00 a program' >TOOL.EXE
printf 'Read me.\r\n' >README.TXT
zip -q -0 -X "$out/stored.zip" FILE_ID.DIZ
zip -q -9 -X "$out/deflated.zip" FILE_ID.DIZ TOOL.EXE README.TXT
cp file_id.diz.lf file_id.diz && zip -q "$out/unix_ends.zip" file_id.diz TOOL.EXE && rm file_id.diz
zip -q -P secret "$out/encrypted.zip" FILE_ID.DIZ
zip -q -X "$out/no_description.zip" TOOL.EXE README.TXT
mkdir DOCS && cp FILE_ID.DIZ DOCS/ && zip -q -r -X "$out/in_a_folder.zip" DOCS
printf 'PK\x05\x06\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0' >"$out/empty.zip"

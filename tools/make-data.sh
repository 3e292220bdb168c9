#!/usr/bin/env bash
# Rebuilds the data that ship with the engine (data/pbook.vantrel,
# data/sbook.vantrel, data/eco.vantrel) from a folder of games and opening
# names, with the project's own tools:
#
#   tools/make-data.sh SOURCE          (make books SRC=SOURCE)
#
# SOURCE holds
#   pgn/*.pgn   games in PGN form, read in name order;
#   eco/*.tsv   the opening list, lines "code<TAB>name<TAB>moves" (moves in
#               standard algebraic notation, move numbers allowed), read in
#               name order; a first line starting with "eco" is a header.
# The build folder is $BUILD (default: build).  The output is the same for
# the same input: every step is deterministic.  Only share books made from
# games whose licence allows it (data/SOURCES.md says what the shipped ones
# are made from).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -ne 1 ] || [ -z "$1" ]; then
  echo "usage: tools/make-data.sh SOURCE   (SOURCE/pgn/*.pgn games, SOURCE/eco/*.tsv opening names)" >&2
  exit 2
fi
[ -d "$1" ] || { echo "make-data: $1 is not a folder" >&2; exit 1; }
src=$(cd "$1" && pwd)
build=${BUILD:-$root/build}
case $build in /*) ;; *) build=$root/$build ;; esac

shopt -s nullglob
games=("$src"/pgn/*.pgn)
lists=("$src"/eco/*.tsv)
[ ${#games[@]} -gt 0 ] || { echo "make-data: no games: $src/pgn/*.pgn is empty" >&2; exit 1; }
[ ${#lists[@]} -gt 0 ] || { echo "make-data: no opening list: $src/eco/*.tsv is empty" >&2; exit 1; }

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" -j "${JOBS:-4}" --target vantrel make-pbook make-eco >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "make-data: ${#games[@]} game files, ${#lists[@]} opening lists from $src"

# The ECO file from the opening list.
"$build/make-eco" "$work/eco.vantrel" "${lists[@]}"

# The primary book: main lines of the games, with weights.
"$build/make-pbook" "$work/pbook.vantrel" "${games[@]}"

# The secondary book: the engine's own book creation over all games, with
# its default settings.
(cd "$work" && cat "${games[@]}" | "$build/vantrel" bcreate > bcreate.log)
grep -a "end of file" "$work/bcreate.log" || true
[ -s "$work/sbook.vantrel" ] || { echo "make-data: bcreate wrote no book" >&2; exit 1; }

for f in pbook.vantrel sbook.vantrel eco.vantrel; do
  cp "$work/$f" "$root/data/$f"
done
ls -l "$root/data/pbook.vantrel" "$root/data/sbook.vantrel" "$root/data/eco.vantrel"

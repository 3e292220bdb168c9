#!/usr/bin/env bash
# Rebuilds the data that ship with the engine (data/pbook.vantrel,
# data/sbook.vantrel, data/eco.vantrel) from the game and opening
# collections, with the project's own tools:
#
#   tools/make-data.sh [SOURCE]        SOURCE defaults to ../shared/data
#
# SOURCE holds pgn/*.pgn (games) and eco/*.tsv (opening list); see
# data/SOURCES.md.  The build folder is $BUILD (default: build).  The
# output is the same for the same input: every step is deterministic.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
src=$(cd "${1:-$root/../shared/data}" && pwd)
build=${BUILD:-$root/build}
case $build in /*) ;; *) build=$root/$build ;; esac

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" -j "${JOBS:-4}" --target vantrel make-pbook make-eco >/dev/null

games=()
for f in "$src"/pgn/master-games-*.pgn "$src"/pgn/engine-games-*.pgn; do
  [ -f "$f" ] && games+=("$f")
done
[ ${#games[@]} -gt 0 ] || { echo "make-data: no games in $src/pgn" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The ECO file from the opening list.
"$build/make-eco" "$work/eco.vantrel" "$src"/eco/[a-e].tsv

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

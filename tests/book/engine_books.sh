#!/usr/bin/env bash
# The engine with the shipped data: started with the environment variables
# pointing at data/, it finds its books, plays from them in the opening,
# leaves them when the position is not in them, names openings with bk and
# writes what it learns to its learning file.
#
#   engine_books.sh ENGINE DATADIR WORKDIR
set -u
engine=$1
data=$2
work=$3

fail() {
    echo "FAIL: $*"
    [ -f "$work/out.txt" ] && { echo "---- output"; cat "$work/out.txt"; }
    exit 1
}

rm -rf "$work"
mkdir -p "$work/learn"
cd "$work" || fail "no work folder"
export VANTRELPBOOKDIR=$data VANTRELSBOOKDIR=$data VANTRELECODIR=$data VANTRELLEARNDIR=$work/learn
head -c 262144 /dev/zero > "$work/learn/learn.vantrel"

run() {
    printf "$1" | timeout 300 "$engine" "${@:2}" > "$work/out.txt" 2>&1
}

# Start-up finds the four files.
run 'quit\n'
for f in "primary book $data/pbook.vantrel" "secondary book $data/sbook.vantrel" \
         "eco file $data/eco.vantrel" "learning file $work/learn/learn.vantrel, 262144 bytes"; do
    grep -qF "$f" out.txt || fail "start-up did not report: $f"
done
grep -q "Cannot open" out.txt && fail "a book was not found"

# The first move of a game and the reply to 1. e4 come from the primary book.
run 'xboard\nnew\npost\ngo\nquit\n'
grep -q ', book1$' out.txt || fail "no book move for White"
grep -Eq '^move (e2e4|d2d4|c2c4|g1f3)' out.txt || grep -Eq 'my move is P(e2-e4|d2-d4|c2-c4)|my move is Ng1-f3' out.txt \
    || fail "White's first move is not a book move"
run 'xboard\nnew\npost\ne2e4\nquit\n'
grep -q ', book1$' out.txt || fail "no book reply to 1. e4"

# A line that only the secondary book knows deeper in the game.
run 'new\nforce\ne2e4\ne7e5\ng1f3\nb8c6\nf1b5\na7a6\nb5a4\ng8f6\ne1g1\nf8e7\nf1e1\nb7b5\na4b3\nd7d6\nc2c3\ne8g8\nh2h3\npost\ngo\nquit\n' -x-
grep -Eq 'book(1|2)$' out.txt || fail "no book move in the main line of the Spanish game"

# A position outside the books: the engine searches.
# (Input polling off: the end of the input, like a waiting quit, would end
# the search at once; read after the move, it ends the run.)
run 'xboard\nnew\nforce\nsetboard 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1\npost\ndepth 6\ngo\n' -o-
grep -q ', book[12]$' out.txt && fail "a book move in a position the books do not hold"
grep -q 'my move is' out.txt || fail "no move from the search"

# The deep search above was stored in the learning file.
[ "$(tr -d '\0' < learn/learn.vantrel | wc -c)" -gt 0 ] || fail "nothing was learnt"

# bk names the opening.
run 'bk\nforce\ne2e4\ne7e5\ng1f3\nbk\nquit\n' -x-
grep -q 'parsed 2048 ECO records' out.txt || fail "ECO index not built"
grep -q "^ C40 King's Knight Opening$" out.txt || fail "opening not named"
echo "PASS"

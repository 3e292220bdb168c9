#!/usr/bin/env bash
# End-to-end runs of the engine under the real xboard, headless on a private
# X server.
#
#   xboard_e2e.sh match   ENGINE WORKDIR GAMES PONDER(0|1)
#       A match of GAMES short games against fairymax, colours alternating.
#       Every game must end with a legal result: no illegal move claimed by
#       either side, no time forfeit, no crash or hang, and the PGN saved.
#   xboard_e2e.sh analyze ENGINE WORKDIR
#       xboard steps through a short game in analyze mode; the analysis that
#       follows each move must be of the position after that move.
#
# Exit status 0 pass, 1 fail, 77 skipped (a tool is missing).  With
# VANTREL_REQUIRE_E2E=1 (set by CI) a missing tool is a failure.
set -u

mode=$1
engine=$(readlink -f "$2")
work=$3
. "$(dirname "$(readlink -f "$0")")/../common/e2e.sh"

e2e_need xboard Xvfb fairymax
e2e_prepare
e2e_wrappers
common=(-fcp "$work/engine.sh" -fd "$work/engine")

case "$mode" in
match)
    games=$4
    ponder=$5
    # Without pondering 40 moves in 15 seconds; with pondering a game in 10
    # seconds plus half a second a move (a thinking engine notices the
    # opponent's move only at its next input poll, about once a second, so
    # the clock must not run too low).  Games that drag on past move 50 are
    # adjudicated as draws.
    if [ "$ponder" = 1 ]; then
        pflag=-ponder
        tc=(-tc 0:10 -inc 0.5)
    else
        pflag=-xponder
        tc=(-tc 0:15 -mps 40)
    fi
    e2e_run_match 1200 "${common[@]}" -scp "$work/opponent.sh" -sd "$work/opponent" -mg "$games" \
        "${tc[@]}" -sgf "$work/games.pgn" -xexit "$pflag" -autoCallFlag true \
        -testLegality true -testClaims true -matchPause 500 -adjudicateDrawMoves 50
    e2e_check_match "$games"
    if [ "$ponder" = 1 ]; then
        grep -q ">first : hard" "$work/xboard.debug" || fail "pondering was not switched on"
    fi
    echo "PASS"
    ;;

analyze)
    cat >"$work/game.pgn" <<'EOF'
[Event "analysis"]
[White "w"]
[Black "b"]
[Result "*"]

1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 *
EOF
    # Analyze File steps through the game, one move every three seconds,
    # then leaves analyze mode ("exit") and waits; the run is ended there,
    # once the engine has taken in all ten moves.
    xboard "${e2e_xboard_common[@]}" "${common[@]}" -initialMode AnalyzeFile -lgf "$work/game.pgn" -timeDelay 3 \
        >"$work/xboard.out" 2>&1 &
    xboard_pid=$!
    log="$work/xboard.debug"
    sent_exit() { grep -q ">first : exit" "$log" 2>/dev/null; }
    took_all() { [ "$(grep -c "<first : your move is" "$log")" -ge 10 ]; }
    # The stepping itself takes ten times three seconds.
    patience=$((patience + 30)) wait_until sent_exit || fail "xboard never finished the analysis"
    wait_until took_all || fail "the engine did not take in every move"
    kill "$xboard_pid" 2>/dev/null
    wait "$xboard_pid" 2>/dev/null
    xboard_pid=
    grep -q ">first : analyze" "$log" || fail "analyze mode was not entered"
    if grep -q "<first : my move is" "$log"; then fail "the engine played a move in analyze mode"; fi
    if grep -q "<first : Illegal move" "$log"; then fail "the engine refused a move"; fi
    e2e_check_engine_status

    # Collect, for every move the engine took in ("your move is"), the
    # first move of each thinking line that follows it, and check with the
    # engine itself that each is legal after the moves so far.  A move must
    # be followed by analysis when xboard's next line (the next move or
    # "exit") came after the engine took the move in; when that line was
    # already waiting (the engine reads its input only between search
    # steps, and a loaded machine may delay it past xboard's step), the
    # engine rightly goes on to it at once.
    awk -v out="$work/checks" '
        / >first : [a-h][1-8][a-h][1-8]/ { sent[++n] = $4; if (taken == n - 1) due[taken] = 1; next }
        / >first : exit/ { if (taken == n) due[taken] = 1; next }
        /<first : your move is/ { taken++; next }
        /<first : +[0-9]+ +-?[0-9]+ +[0-9]+ +[0-9]+ +[A-Za-z]/ {
            if (taken == 0) next
            # $4.. are depth score time nodes; the PV starts at field 8
            pvmove = $8
            line = ""
            for (i = 1; i <= taken; i++) line = line sent[i] " "
            print taken "|" line "|" pvmove > out
            lines[taken]++
        }
        END {
            for (i = 1; i <= taken; i++) {
                if (lines[i]) analysed++
                else if (due[i]) print "no analysis after move " i > "/dev/stderr"
            }
            if (!analysed) print "no analysis after any move" > "/dev/stderr"
        }
    ' "$log" 2>"$work/missing"
    [ -s "$work/missing" ] && fail "$(cat "$work/missing")"
    moves=$(grep -c ">first : [a-h][1-8][a-h][1-8]" "$log")
    taken=$(grep -c "<first : your move is" "$log")
    [ "$moves" -ge 10 ] || fail "only $moves moves were sent"
    [ "$taken" = "$moves" ] || fail "$moves moves sent, $taken taken in by the engine"
    # One engine run per position: the moves, then each analysed move and
    # a take-back.
    while IFS='|' read -r k line; do
        {
            echo force
            for m in $line; do echo "$m"; done
            grep "^$k|" "$work/checks" | cut -d'|' -f3 | sort -u | while read -r pv; do
                echo "$pv"
                echo undo
            done
            echo quit
        } >"$work/verify.in"
        "$engine" -l- -x- <"$work/verify.in" >"$work/verify.out" 2>&1
        if grep -q "Illegal move" "$work/verify.out"; then
            grep "Illegal move" "$work/verify.out" | head -n 3
            fail "analysis after move $k is not of the position after it (moves: $line)"
        fi
    done < <(cut -d'|' -f1,2 "$work/checks" | sort -u)
    echo "analysis followed all $moves moves"
    echo "PASS"
    ;;
*)
    fail "unknown mode $mode"
    ;;
esac

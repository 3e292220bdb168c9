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
# Debian installs xboard and fairymax in /usr/games, which is not on every
# user's path.
PATH="$PATH:/usr/games"

mode=$1
engine=$(readlink -f "$2")
work=$3

fail() {
    echo "FAIL: $*"
    if [ -f "$work/xboard.debug" ]; then
        echo "---- last lines of the xboard debug log"
        tail -n 40 "$work/xboard.debug"
    fi
    exit 1
}

for tool in xboard Xvfb fairymax; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        if [ "${VANTREL_REQUIRE_E2E:-0}" = 1 ]; then
            fail "$tool is not installed (VANTREL_REQUIRE_E2E=1)"
        fi
        echo "SKIPPED: $tool is not installed"
        exit 77
    fi
done
[ -x "$engine" ] || fail "no engine at $engine"

rm -rf "$work"
mkdir -p "$work/home" "$work/engine" "$work/opponent"
cd "$work" || exit 1

# A private X server; -displayfd lets it choose a free display.
Xvfb -displayfd 3 -nolisten tcp -screen 0 640x480x16 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
xboard_pid=
cleanup() {
    [ -n "$xboard_pid" ] && kill "$xboard_pid" 2>/dev/null
    for f in "$work"/running.*; do
        [ -f "$f" ] || continue
        pid=$(cat "$f")
        # Only a process that still runs the engine.
        if [ -n "$pid" ] && [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$engine" ]; then
            kill -9 "$pid" 2>/dev/null
        fi
    done
    kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
}
trap cleanup EXIT
# Waits for an event (a line in a file, an exit) poll for it every tenth
# of a second and give up only after a generous time: on a loaded machine
# every step may take many times longer than on an idle one.
patience=${VANTREL_E2E_PATIENCE:-120}
wait_until() {
    local deadline=$((SECONDS + patience))
    while ! "$@"; do
        [ "$SECONDS" -ge "$deadline" ] && return 1
        sleep 0.1
    done
}
wait_until test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=":$(head -n 1 "$work/display")"
export HOME="$work/home"

# The engine runs in its own directory without books, so that every game
# is searched.  A wrapper records its exit status.  xboard kills a program
# that has not ended 3 seconds after quit (a loaded machine may need
# longer), so the engine runs in a keeper process of its own that records
# the status whatever becomes of the wrapper.  Both ignore SIGTERM, and so
# does the engine, so that the status recorded is the engine's own ending
# after "quit"; SIGINT is passed on to the engine.  While an engine runs, a
# file holds its process id; engines still running when the run ends are
# killed by it.
cat >"$work/engine.sh" <<EOF
#!/usr/bin/env bash
trap '' TERM
(
    "$engine" "\$@" <&0 &
    pid=\$!
    echo "\$pid" >"$work/running.\$\$"
    wait "\$pid"
    status=\$?
    rm -f "$work/running.\$\$"
    echo "\$status" >>"$work/engine.status"
) <&0 &
keeper=\$!
trap 'kill -INT "\$(cat "$work/running.\$\$" 2>/dev/null)" 2>/dev/null' INT
while kill -0 "\$keeper" 2>/dev/null; do wait "\$keeper"; done
EOF
chmod +x "$work/engine.sh"
# Debian's fairymax 5.0b crashes now and then on a command it does not know;
# xboard sends two such lines in every match ("computer" before a game,
# "result" after it).  The opponent is started behind a filter that keeps
# them from it (exec keeps the process id, so xboard's signals reach it).
cat >"$work/opponent.sh" <<'EOF'
#!/usr/bin/env bash
exec fairymax "$@" < <(grep --line-buffered -vE '^(computer|result)( .*)?$')
EOF
chmod +x "$work/opponent.sh"

export VANTRELPBOOKDIR="$work/engine" VANTRELSBOOKDIR="$work/engine" VANTRELECODIR="$work/engine" VANTRELLEARNDIR="$work/engine"

common=(-noGUI -debug -nameOfDebugFile "$work/xboard.debug" -saveSettingsOnExit false -soundProgram ''
        -fcp "$work/engine.sh" -fd "$work/engine")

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
    timeout 1200 xboard "${common[@]}" -scp "$work/opponent.sh" -sd "$work/opponent" -mg "$games" \
        "${tc[@]}" -sgf "$work/games.pgn" -xexit "$pflag" -autoCallFlag true \
        -testLegality true -testClaims true -matchPause 500 -adjudicateDrawMoves 50 \
        >"$work/xboard.out" 2>&1 &
    xboard_pid=$!
    wait "$xboard_pid"
    rc=$?
    xboard_pid=
    [ "$rc" = 124 ] && fail "the match did not finish in time (hang)"
    [ "$rc" = 0 ] || fail "xboard exited with status $rc"
    log="$work/xboard.debug"
    grep -q "final score" "$work/xboard.out" || fail "no final score: $(tail -n 3 "$work/xboard.out")"
    score=$(grep -o "final score [0-9]*-[0-9]*-[0-9]*" "$work/xboard.out" | tail -n 1)
    echo "$score"
    sum=$(echo "$score" | awk '{split($3, a, "-"); print a[1] + a[2] + a[3]}')
    [ "$sum" = "$games" ] || fail "$sum games scored, $games expected"
    # Time losses: the engine's fail the run; the opponent's are only shown
    # (on a loaded machine fairymax, too, can run out of time).  Each game
    # ends at its first GameEnds line with a reason after a reset; the
    # engine plays White in the odd games.
    awk '
        /^Reset\(/ { ended = 0; next }
        /^GameEnds\(/ && !/\(null\)/ && !ended {
            ended = 1; g++
            if ($0 !~ /wins on time/) next
            loser = $0 ~ /White wins/ ? "black" : "white"
            print ((g % 2 ? "white" : "black") == loser ? "engine" : "opponent"), g
        }' "$log" >"$work/time-losses"
    if grep -q "^engine" "$work/time-losses"; then
        fail "the engine lost on time in game $(grep "^engine" "$work/time-losses" | head -n 1 | cut -d' ' -f2)"
    fi
    if [ -s "$work/time-losses" ]; then
        echo "note: the opponent lost on time in game $(cut -d' ' -f2 "$work/time-losses" | tr '\n' ' ')"
    fi
    for bad in "False illegal-move claim" "Forfeit due to invalid move" "False win claim" \
               "False draw claim" "flag fell" "exited unexpectedly" \
               "Error writing to"; do
        if grep -q "$bad" "$log"; then
            grep -n "$bad" "$log" | head -n 3
            fail "the log shows: $bad"
        fi
    done
    # The engine refused none of the opponent's moves (the closing "result"
    # line is no move and is answered as such).
    if grep "<first : Illegal move" "$log" | grep -vq "Illegal move: result"; then
        fail "the engine refused a move: $(grep "<first : Illegal move" "$log" | head -n 1)"
    fi
    [ -s "$work/games.pgn" ] || fail "no PGN saved"
    results=$(grep -c '^\[Result "\(1-0\|0-1\|1/2-1/2\)"\]' "$work/games.pgn")
    [ "$results" = "$games" ] || fail "$results finished games in the PGN, $games expected"
    if grep -q '^\[Result "\*"\]' "$work/games.pgn"; then fail "an unfinished game in the PGN"; fi
    # Both colours were played.
    grep -q '^\[White "Vantrel' "$work/games.pgn" || fail "the engine never played White"
    grep -q '^\[Black "Vantrel' "$work/games.pgn" || fail "the engine never played Black"
    if [ "$ponder" = 1 ]; then
        grep -q ">first : hard" "$log" || fail "pondering was not switched on"
    fi
    # Every engine process ended by itself with status 0 (the last one
    # may still be reading its "quit").
    engines_ended() { ! compgen -G "$work/running.*" >/dev/null; }
    wait_until engines_ended || fail "an engine did not end after quit (hang)"
    [ -s "$work/engine.status" ] || fail "no engine exit status recorded"
    if grep -qv '^0$' "$work/engine.status"; then fail "an engine ended with status $(grep -v '^0$' "$work/engine.status" | head -n 1)"; fi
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
    xboard "${common[@]}" -initialMode AnalyzeFile -lgf "$work/game.pgn" -timeDelay 3 \
        >"$work/xboard.out" 2>&1 &
    xboard_pid=$!
    log="$work/xboard.debug"
    sent_exit() { grep -q ">first : exit" "$log" 2>/dev/null; }
    took_all() { [ "$(grep -c "<first : your move is" "$log")" -ge 10 ]; }
    wait_until sent_exit || fail "xboard never finished the analysis"
    wait_until took_all || fail "the engine did not take in every move"
    kill "$xboard_pid" 2>/dev/null
    wait "$xboard_pid" 2>/dev/null
    xboard_pid=
    grep -q ">first : analyze" "$log" || fail "analyze mode was not entered"
    if grep -q "<first : my move is" "$log"; then fail "the engine played a move in analyze mode"; fi
    if grep -q "<first : Illegal move" "$log"; then fail "the engine refused a move"; fi
    wait_until test -s "$work/engine.status" || fail "the engine did not end after xboard"
    if grep -qv '^0$' "$work/engine.status"; then fail "the engine ended with status $(head -n 1 "$work/engine.status")"; fi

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

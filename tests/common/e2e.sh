# What the end-to-end scripts share: a private X server and HOME, the
# engine behind a keeper that records its exit status, the opponent behind
# its input filter, waits for events, and the checks of a finished xboard
# match.  Sourced, after the script has set
#   engine  the engine's absolute path
#   work    its working folder (emptied here)
# Every wait polls for its event and gives up only after
# VANTREL_E2E_PATIENCE seconds (120 by default): on a loaded machine each
# step may take many times longer than on an idle one.  Nothing here
# measures or asserts a time.
#
# Exit status of a script: 0 pass, 1 fail, 77 skipped (a tool is missing);
# with VANTREL_REQUIRE_E2E=1 (set by CI) a missing tool is a failure.

# Debian installs xboard and fairymax in /usr/games, which is not on every
# user's path.
PATH="$PATH:/usr/games"
. "$(dirname "${BASH_SOURCE[0]}")/wrapper.sh"
patience=${VANTREL_E2E_PATIENCE:-120}
xboard_pid=
xvfb_pid=
e2e_helpers=()

fail() {
    echo "FAIL: $*"
    if [ -f "$work/xboard.debug" ]; then
        echo "---- last lines of the xboard debug log"
        tail -n 40 "$work/xboard.debug"
    fi
    # Behind polyglot its own log shows, with its own times, what the engine
    # was sent and what it answered when (an engine that answered at once
    # and a front end that read the answer late look the same in xboard's).
    if [ -f "$work/polyglot.log" ]; then
        echo "---- last lines of the polyglot log"
        tail -n 25 "$work/polyglot.log" | cut -c 1-300
    fi
    exit 1
}

# wait_until COMMAND...: true once COMMAND succeeds, false after the patience.
wait_until() {
    local deadline=$((SECONDS + patience))
    while ! "$@"; do
        [ "$SECONDS" -ge "$deadline" ] && return 1
        sleep 0.1
    done
}

# e2e_need TOOL...: skip (or fail, when required) unless every tool is here.
e2e_need() {
    local tool
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            if [ "${VANTREL_REQUIRE_E2E:-0}" = 1 ]; then
                fail "$tool is not installed (VANTREL_REQUIRE_E2E=1)"
            fi
            echo "SKIPPED: $tool is not installed"
            exit 77
        fi
    done
    [ -x "$engine" ] || fail "no engine at $engine"
}

# Ends what the run started: xboard, helper loops, engines that still run
# (only processes that run the engine's executable), the X server.
e2e_cleanup() {
    local f pid
    [ -n "$xboard_pid" ] && kill "$xboard_pid" 2>/dev/null
    for pid in "${e2e_helpers[@]}"; do kill "$pid" 2>/dev/null; done
    for f in "$work"/running.*; do
        [ -f "$f" ] || continue
        pid=$(cat "$f")
        if [ -n "$pid" ] && [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$engine" ]; then
            kill -9 "$pid" 2>/dev/null
        fi
    done
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
}

# A fresh working folder with a private HOME (xboard's system settings
# would otherwise read and write ~/.xboardrc), folders for the engine and
# the opponent, and a private X server.
e2e_prepare() {
    rm -rf "$work"
    mkdir -p "$work/home" "$work/engine" "$work/opponent"
    cd "$work" || exit 1
    export HOME="$work/home"
    trap e2e_cleanup EXIT
    e2e_start_x
}

# Xvfb on a display it chooses itself (-displayfd); it is tried again when
# it ends before naming one (two servers starting at once may race for the
# same display).
e2e_start_x() {
    local try
    x_named() { test -s "$work/display" || ! kill -0 "$xvfb_pid" 2>/dev/null; }
    for try in 1 2 3 4 5; do
        rm -f "$work/display"
        Xvfb -displayfd 3 -nolisten tcp -screen 0 640x480x16 3>"$work/display" 2>>"$work/xvfb.log" &
        xvfb_pid=$!
        wait_until x_named
        if [ -s "$work/display" ] && kill -0 "$xvfb_pid" 2>/dev/null; then
            export DISPLAY=":$(head -n 1 "$work/display")"
            return 0
        fi
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
        xvfb_pid=
    done
    fail "Xvfb did not start: $(tail -n 3 "$work/xvfb.log")"
}

# $work/engine.sh starts the engine through the shared wrapper (wrapper.sh):
# its exit status goes to $work/engine.status, and while it runs
# $work/running.engine.N holds its process id.
# $work/opponent.sh starts fairymax: Debian's fairymax 5.0b crashes now and
# then on a command it does not know, and xboard sends two such lines in
# every match ("computer" before a game, "result" after it), so a filter
# keeps them from it (exec keeps the process id for xboard's signals).
# The engine reads no books, ECO file or learning file of the user's: its
# data folders, the shipped files' folder among them, are its own, empty
# working folder, so every game is searched.
e2e_wrappers() {
    write_wrapper "$work/engine.sh" engine "\"$engine\" \"\$@\" <&0"
    cat >"$work/opponent.sh" <<'EOF'
#!/usr/bin/env bash
exec fairymax "$@" < <(grep --line-buffered -vE '^(computer|result)( .*)?$')
EOF
    chmod +x "$work/opponent.sh"
    export VANTRELPBOOKDIR="$work/engine" VANTRELSBOOKDIR="$work/engine" \
           VANTRELECODIR="$work/engine" VANTRELLEARNDIR="$work/engine" VANTRELDATADIR="$work/engine"
}

# xboard's options for every run: headless, its debug log, no settings
# saved, no sound.
e2e_xboard_common=(-noGUI -debug -nameOfDebugFile "$work/xboard.debug" -saveSettingsOnExit false
                   -soundProgram '')

# e2e_run_match SECONDS ARGS...: xboard ARGS in the background, waited for;
# fails on a hang (the limit is only a guard against one) or an error exit.
e2e_run_match() {
    local limit=$1 rc
    shift
    timeout "$limit" xboard "${e2e_xboard_common[@]}" "$@" >"$work/xboard.out" 2>&1 &
    xboard_pid=$!
    wait "$xboard_pid"
    rc=$?
    xboard_pid=
    [ "$rc" = 124 ] && fail "the match did not finish in time (hang)"
    [ "$rc" = 0 ] || fail "xboard exited with status $rc"
}

# Every engine process has ended (the last one may still be reading its
# "quit" after xboard exits).
e2e_engines_ended() { ! compgen -G "$work/running.*" >/dev/null; }

# Every engine ended by itself, with status 0.
e2e_check_engine_status() {
    wait_until e2e_engines_ended || fail "an engine did not end after quit (hang)"
    [ -s "$work/engine.status" ] || fail "no engine exit status recorded"
    if grep -qv '^0$' "$work/engine.status"; then
        fail "an engine ended with status $(grep -v '^0$' "$work/engine.status" | head -n 1)"
    fi
}

# Time losses of a match whose first program is the engine: the engine's
# fail the run; the opponent's are only shown (on a loaded machine
# fairymax, too, can run out of time).  Each game ends at its first
# GameEnds line with a reason after a reset; the first program plays White
# in the odd games.  Counted from the debug log, which also holds a game
# lost before its first move (the PGN does not).
e2e_check_time_losses() {
    local log=$work/xboard.debug
    awk '
        /^Reset\(/ { ended = 0; next }
        /^GameEnds\(/ && !/\(null\)/ && !ended {
            ended = 1; g++
            if ($0 !~ /wins on time/) next
            loser = $0 ~ /White wins/ ? "black" : "white"
            print ((g % 2 ? "white" : "black") == loser ? "engine" : "opponent"), g
        }' "$log" >"$work/time-losses"
    if grep -q "^engine" "$work/time-losses"; then
        # What tells an engine that overran its time from a front end that
        # read its move late: for its last moves, the time from the move
        # sent to it to its answer as xboard's log stamps them, and the
        # engine's own search time (nodes over nodes per second, from the
        # whisper it sends xboard).  Shown only, never judged.
        awk '/>first : [a-h][1-8][a-h][1-8]/ { sent = $1 }
             /<first : tellics whisper/ { split($0, a, "nodes="); split(a[2], b, ";"); split($0, c, "nps=")
                                           own = c[2] > 0 ? sprintf("%.0f ms", b[1] / c[2] * 1000) : "?" }
             /<first : my move is/ { if (sent != "") line[++n] = sprintf("answer after %d ms in xboard'"'"'s log, own search %s", $1 - sent, own); sent = ""; own = "?" }
             END { for (i = n > 3 ? n - 2 : 1; i <= n; i++) print "reply " i " of the engine: " line[i] }' \
            "$log"
        fail "the engine lost on time in game $(grep "^engine" "$work/time-losses" | head -n 1 | cut -d' ' -f2)"
    fi
    if [ -s "$work/time-losses" ]; then
        echo "note: the opponent lost on time in game $(cut -d' ' -f2 "$work/time-losses" | tr '\n' ' ')"
    fi
}

# e2e_check_match GAMES: the match xboard just ended had GAMES games, every
# one with a legal result (no false claim, no forfeit, no crash, no engine
# time loss), the engine refused none of the opponent's moves, the PGN
# holds every game, the engine played both colours when there were two
# games or more, and every engine ended with status 0.
e2e_check_match() {
    local games=$1 log=$work/xboard.debug score sum bad results
    grep -q "final score" "$work/xboard.out" || fail "no final score: $(tail -n 3 "$work/xboard.out")"
    score=$(grep -o "final score [0-9]*-[0-9]*-[0-9]*" "$work/xboard.out" | tail -n 1)
    echo "$score"
    sum=$(echo "$score" | awk '{split($3, a, "-"); print a[1] + a[2] + a[3]}')
    [ "$sum" = "$games" ] || fail "$sum games scored, $games expected"
    e2e_check_time_losses
    for bad in "False illegal-move claim" "Forfeit due to invalid move" "False win claim" \
               "False draw claim" "flag fell" "exited unexpectedly" "Error writing to"; do
        if grep -q "$bad" "$log"; then
            grep -n "$bad" "$log" | head -n 3
            fail "the log shows: $bad"
        fi
    done
    # The closing "result" line is no move and is answered as such.
    if grep "<first : Illegal move" "$log" | grep -vq "Illegal move: result"; then
        fail "the engine refused a move: $(grep "<first : Illegal move" "$log" | head -n 1)"
    fi
    [ -s "$work/games.pgn" ] || fail "no PGN saved"
    results=$(grep -c '^\[Result "\(1-0\|0-1\|1/2-1/2\)"\]' "$work/games.pgn")
    [ "$results" = "$games" ] || fail "$results finished games in the PGN, $games expected"
    if grep -q '^\[Result "\*"\]' "$work/games.pgn"; then fail "an unfinished game in the PGN"; fi
    if [ "$games" -ge 2 ]; then
        grep -q '^\[White "Vantrel' "$work/games.pgn" || fail "the engine never played White"
        grep -q '^\[Black "Vantrel' "$work/games.pgn" || fail "the engine never played Black"
    fi
    e2e_check_engine_status
}

#!/usr/bin/env bash
# Soak: many fast games of the engine against other engines through the real
# xboard, headless, in parallel matches, optionally with the machine loaded.
# Every game is counted from xboard's debug log and PGN; the run prints a
# table of games, results and abnormal endings and exits non-zero when the
# engine ended any game abnormally.
#
#   tools/soak.sh [options]
#     -g N     games in all (default 1000)
#     -n N     games per match, even, so that colours alternate (default 10)
#     -j N     matches played at the same time (default 12)
#     -e PROG  the engine (default build/vantrel)
#     -a ARGS  extra arguments for the engine
#     -C N     the cores xboard gives the engines that take them (its
#              `cores N`; through polyglot the UCI option Threads); without
#              it xboard gives one core, whatever -a asks for
#     -d DIR   the books and ECO file the engine uses (default data/)
#     -w DIR   work folder, emptied first (default build/soak)
#     -o LIST  opponents, comma-separated (default fairymax,hoichess,sjeng)
#     -c LIST  time controls, comma-separated, among 1+0 and 2+0 (one or two
#              minutes for the game), 0:05+0 (five seconds for the game),
#              40/10 (40 moves in 10 seconds), 5+0.05 (5 seconds and 0.05 a
#              move) and st1 (one second a move) (default 40/10,5+0.05,st1)
#     -f       half the matches start their games from FEN openings, set by
#              xboard (-lpf); the openings are made at the start of the run
#              by the engine itself, from its books
#     -L N     load the machine with N busy processes (stress-ng) meanwhile
#     -u       drive the engine as a UCI engine through polyglot (with -a
#              for the option that starts the engine in that mode)
#     -r       only count again and summarise the matches of an earlier run
#              in the work folder
#
# Matches take turns through the pairs of opponent and time control (one
# second a move against fairymax only, see below); every second match is
# played with pondering, and with -f every second pair of matches starts
# from the FEN openings.  The engine plays with its learning
# file on (one per match, kept from game to game) and the books of -d.
#
# Abnormal endings of the engine's games: an illegal move, a legal move of
# the opponent refused ("False illegal-move claim"), a false win or draw
# claim, a loss on time, a crash (the engine ended with another status than
# 0), a hang (an engine that did not end after quit, or a match that did
# not finish), and games that were never played.  A move the engine sends
# when it is not its turn (xboard ignores it and says so) counts as well.  Losses on time at one
# second a move are counted apart.  Faults of the opponents are shown too
# but do not fail the run.
#
# The table, per opponent, time control and pondering: games counted in
# xboard's log; W D L from the engine's side; illegal: games forfeited by
# an illegal move; claims: false illegal-move, win or draw claims; refused:
# the engine's "Illegal move" answers to opponent moves; time: losses on
# time (time1s: at one second a move); turn: moves out of turn; crash;
# hang; lost: games asked for but not played or not finished; pgn: finished
# games in the PGN; book: book moves the engine played; oppflt: faults of
# the opponents.
#
# Exit status: 0 no abnormal ending of the engine, 1 some, 2 bad usage or a
# missing tool.
set -u
PATH="$PATH:/usr/games"
here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/tests/common/wrapper.sh"

games=1000 per=10 jobs=12 engine=$here/build/vantrel engine_args= data=$here/data
work=$here/build/soak opponents=fairymax,hoichess,sjeng controls=40/10,5+0.05,st1 load=0 uci=0
summary_only=0 fen=0 cores=

usage() {
    sed -n '/^#   tools/,/^#$/p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
}
while getopts "g:n:j:e:a:C:d:w:o:c:fL:ur" opt; do
    case "$opt" in
    g) games=$OPTARG ;;
    n) per=$OPTARG ;;
    j) jobs=$OPTARG ;;
    e) engine=$OPTARG ;;
    a) engine_args=$OPTARG ;;
    C) cores=$OPTARG ;;
    d) data=$OPTARG ;;
    w) work=$OPTARG ;;
    o) opponents=$OPTARG ;;
    c) controls=$OPTARG ;;
    f) fen=1 ;;
    L) load=$OPTARG ;;
    u) uci=1 ;;
    r) summary_only=1 ;;
    *) usage ;;
    esac
done
for n in "$games" "$per" "$jobs" "$load" ${cores:+"$cores"}; do
    [[ "$n" =~ ^[0-9]+$ ]] || { echo "soak: not a number: $n"; usage; }
done
[ "$per" -ge 2 ] && [ $((per % 2)) = 0 ] || { echo "soak: games per match must be even"; exit 2; }
[ "$jobs" -ge 1 ] || { echo "soak: at least one match at a time"; exit 2; }
IFS=, read -r -a opps <<<"$opponents"
IFS=, read -r -a ctls <<<"$controls"
for c in "${ctls[@]}"; do
    case "$c" in 1+0 | 2+0 | 0:05+0 | 40/10 | 5+0.05 | st1) ;; *) echo "soak: unknown time control $c"; exit 2 ;; esac
done

# ---- one match ----------------------------------------------------------

# The xboard arguments of a time control, and an upper bound of the
# seconds a game of it may last (both clocks spent, 80 moves at most as
# games that drag on are adjudicated drawn, and the engines' start-up).
control_args() {
    case "$1" in
    1+0) echo "-tc 1 -inc 0" ;;
    2+0) echo "-tc 2 -inc 0" ;;
    0:05+0) echo "-tc 0:05 -inc 0" ;;
    40/10) echo "-tc 0:10 -mps 40" ;;
    5+0.05) echo "-tc 0:05 -inc 0.05" ;;
    st1) echo "-st 0:01" ;;
    esac
}
control_bound() {
    case "$1" in
    1+0) echo 140 ;;
    2+0) echo 260 ;;
    0:05+0) echo 20 ;;
    40/10) echo 70 ;;
    5+0.05) echo 50 ;;
    st1) echo 200 ;;
    esac
}

opponent_command() {
    case "$1" in
    # Debian's fairymax crashes now and then on a command it does not know;
    # xboard sends two such lines in every game ("computer" and "result").
    # It also loses its board in some set-up positions unless its address
    # space is laid out the same every time (setarch -R).
    fairymax) echo "grep --line-buffered -vE '^(computer|result)( .*)?\$' <&0 | setarch -R fairymax" ;;
    *) echo "$1 <&0" ;;
    esac
}

run_match() {
    local m=$1 count=$2 opp=$3 ctl=$4 ponder=$5 from_fen=$6
    local dir=$work/match-$m
    mkdir -p "$dir/home" "$dir/engine" "$dir/opponent"
    cd "$dir" || return
    {
        echo "match $m"
        echo "opponent $opp"
        echo "control $ctl"
        echo "ponder $ponder"
        echo "fen $from_fen"
        echo "asked $count"
    } >"$dir/result"

    # (Not local: the exit trap runs after the function has returned.)
    xvfb_pid= xboard_pid=
    finish_match() {
        [ -n "$xboard_pid" ] && kill "$xboard_pid" 2>/dev/null
        [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
        wait 2>/dev/null
    }
    trap finish_match EXIT
    trap 'exit 130' INT TERM

    Xvfb -displayfd 3 -nolisten tcp -screen 0 640x480x16 3>"$dir/display" 2>"$dir/xvfb.log" &
    xvfb_pid=$!
    local deadline=$((SECONDS + 120))
    while [ ! -s "$dir/display" ] && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.1; done
    if [ ! -s "$dir/display" ]; then
        echo "setup Xvfb did not start" >>"$dir/result"
        return
    fi
    export DISPLAY=":$(head -n 1 "$dir/display")" HOME="$dir/home"

    write_wrapper "$dir/engine.sh" engine "\"$engine\" $engine_args \"\$@\" <&0"
    write_wrapper "$dir/opponent.sh" opponent "$(opponent_command "$opp")"
    local first=("$dir/engine.sh")
    if [ "$uci" = 1 ]; then
        cat >"$dir/polyglot.ini" <<EOF
[PolyGlot]
EngineName = Vantrel
EngineCommand = $dir/engine.sh
EngineDir = $dir/engine
Log = true
LogFile = $dir/polyglot.log
Book = false
[Engine]
EOF
        first=(polyglot "$dir/polyglot.ini")
    fi

    local pflag=-xponder
    [ "$ponder" = 1 ] && pflag=-ponder
    local smp=()
    [ -n "$cores" ] && smp=(-smpCores "$cores")
    # Each game of a FEN match from the next opening of the file (-lpi -1),
    # the file turned round to start at a place of its own, so that the
    # matches do not all play the same openings.
    local openings=()
    if [ "$from_fen" = 1 ]; then
        local skip=$((10#$m % $(wc -l <"$work/openings.fen")))
        { tail -n +"$((skip + 1))" "$work/openings.fen"; head -n "$skip" "$work/openings.fen"; } >"$dir/openings.fen"
        openings=(-lpf "$dir/openings.fen" -lpi -1)
    fi
    local limit=$((count * (2 * $(control_bound "$ctl") + 60)))
    # shellcheck disable=SC2046
    VANTRELPBOOKDIR=$data VANTRELSBOOKDIR=$data VANTRELECODIR=$data VANTRELLEARNDIR=$dir/engine \
    timeout "$limit" xboard -noGUI -debug -nameOfDebugFile "$dir/xboard.debug" \
        -saveSettingsOnExit false -soundProgram '' \
        -fcp "${first[*]}" -fd "$dir/engine" -scp "$dir/opponent.sh" -sd "$dir/opponent" \
        -mg "$count" $(control_args "$ctl") "$pflag" "${smp[@]}" "${openings[@]}" -sgf "$dir/games.pgn" -xexit \
        -autoCallFlag true -testLegality true -testClaims true -matchPause 500 \
        -adjudicateDrawMoves 80 >"$dir/xboard.out" 2>&1 &
    xboard_pid=$!
    wait "$xboard_pid"
    local rc=$?
    xboard_pid=
    echo "xboard $rc" >>"$dir/result"

    # Engines still running after xboard ended have not obeyed quit: give
    # them a generous time, then count and kill those left.
    deadline=$((SECONDS + 60))
    while compgen -G "$dir/running.*" >/dev/null && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.2; done
    local f pid tag
    for f in "$dir"/running.*; do
        [ -f "$f" ] || continue
        tag=${f#"$dir"/running.}
        tag=${tag%%.*}
        echo "left_$tag 1" >>"$dir/result"
        pid=$(cat "$f")
        [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null
    done
}

# ---- counting ------------------------------------------------------------

# The games of one match, one line each: match, game, the engine's colour,
# xboard's result code (26 White wins, 27 Black wins, 28 drawn, 29
# unfinished), the outcome for the engine (W, D, L, or - when unfinished),
# the fault (engine:KIND, opponent:KIND or none) and xboard's reason.
# Games follow each other in the debug log: each ends at its first
# GameEnds line with a reason after a reset.  With -mg the first engine
# (ours) plays White in the odd games.
count_games() {
    local dir=$1 m=$2 ctl=$3
    awk -v m="$m" -v ctl="$ctl" '
        /^Reset\(/ { ended = 0; next }
        /^GameEnds\(/ {
            if (ended) next
            line = substr($0, 10, length($0) - 10)
            code = substr(line, 1, index(line, ",") - 1)
            reason = substr(line, index(line, ",") + 2)
            sub(/, [0-9]+$/, "", reason)
            if (reason == "(null)") next
            ended = 1
            g++
            colour = g % 2 ? "white" : "black"
            if (code == 28) outcome = "D"
            else if (code == 26) outcome = colour == "white" ? "W" : "L"
            else if (code == 27) outcome = colour == "black" ? "W" : "L"
            else outcome = "-"
            kind = "none"
            if (reason ~ /wins on time/) kind = "time"
            else if (reason ~ /Forfeit due to (invalid|illegal) move/) kind = "illegal"
            else if (reason ~ /False illegal-move claim/) kind = "refused"
            else if (reason ~ /False (win|draw) claim/) kind = "claim"
            else if (reason ~ /exited unexpectedly|Error writing/) kind = "crash"
            else if (outcome == "-") kind = "unfinished"
            side = "none"
            if (kind != "none") {
                # The side at fault is the loser; an unfinished game is
                # counted against the engine.
                side = outcome == "W" ? "opponent" : "engine"
                if (kind == "time" && ctl == "st1") kind = "time_st"
                kind = side ":" kind
            }
            printf "%s\t%d\t%s\t%s\t%s\t%s\t%s\n", m, g, colour, code, outcome, kind, reason
        }
    ' "$dir/xboard.debug" 2>/dev/null
}

# Moves the engine sent when it was not to move, from xboard's debug log:
# a move in force mode (after "force" and before "go"), or a second move
# with no "go" and no move of the opponent since the engine's last one.
# xboard may take such a move as the engine's opponent's (the game then
# ends in a forfeit that looks like the opponent's fault) or ignore it and
# say so; both are counted.
moves_out_of_turn() {
    awk '
        / >first : force *$/ { forced = 1; due = 0; next }
        / >first : new *$/ { forced = 0; due = 0; next }
        / >first : go *$/ { forced = 0; due = 1; next }
        / >first : ([a-h][1-8][a-h][1-8][qrbnk]?|[oO]-[oO](-[oO])?) *$/ { if (!forced) due = 1; next }
        / <first : ([0-9]+\. \.\.\. |move )/ { if (forced || !due) bad++; due = 0; next }
        /Ignoring move out of turn by first/ { bad++ }
        END { print bad + 0 }
    ' "$1" 2>/dev/null
}

# Counts of one match from its log, its PGN, the exit statuses and its
# result file, as "key value" lines appended to the result file.
count_match() {
    local dir=$1 m ctl
    m=$(awk '$1 == "match" { print $2 }' "$dir/result")
    ctl=$(awk '$1 == "control" { print $2 }' "$dir/result")
    count_games "$dir" "$m" "$ctl" >"$dir/games.tsv"
    local log=$dir/xboard.debug
    {
        echo "played $(wc -l <"$dir/games.tsv")"
        awk -F'\t' '{ n[$5]++; f[$6]++ }
            END { printf "W %d\nD %d\nL %d\n", n["W"], n["D"], n["L"]
                  for (k in f) if (k != "none") printf "%s %d\n", k, f[k] }' "$dir/games.tsv"
        echo "pgn $(grep -c '^\[Result "\(1-0\|0-1\|1/2-1/2\)"\]' "$dir/games.pgn" 2>/dev/null)"
        # Lines of the engine refusing a move (xboard's closing "result"
        # line is no move and is refused as such).
        echo "refusals $(grep "<first : Illegal move" "$log" 2>/dev/null | grep -vc "Illegal move: result")"
        echo "errors $(grep -c "<first : Error" "$log" 2>/dev/null)"
        echo "outofturn $(moves_out_of_turn "$log")"
        echo "bookmoves $(grep -cE "<first : .*book[12] *$" "$log" 2>/dev/null)"
        echo "starts $(grep -c "<first : learning file" "$log" 2>/dev/null)"
        echo "nobook $(grep -c "<first : .*Cannot open" "$log" 2>/dev/null)"
        local tag s
        for tag in engine opponent; do
            [ -f "$dir/$tag.status" ] || continue
            while read -r s; do
                if [ "$s" = 0 ]; then
                    :
                elif [ "$s" = 137 ]; then
                    echo "killed_$tag 1"
                else
                    echo "status_$tag 1"
                fi
            done <"$dir/$tag.status"
        done
    } >>"$dir/result"
}

# The table: one row per opponent, time control and pondering, and the
# total.
summarise() {
    cat "$work"/match-*/games.tsv >"$work/games.tsv" 2>/dev/null
    awk '
        FNR == 1 { o = c = p = ""; f = "start" }
        $1 == "opponent" { o = $2 } $1 == "control" { c = $2 } $1 == "ponder" { p = $2 ? "ponder" : "-" }
        $1 == "fen" { f = $2 ? "fen" : "start" }
        $1 == "asked" { key = o "\t" c "\t" p "\t" f; keys[key] = 1 }
        $1 != "match" && $1 != "opponent" && $1 != "control" && $1 != "ponder" && $1 != "fen" && $1 != "setup" {
            v[key, $1] += $2; v["total", $1] += $2
        }
        $1 == "xboard" { if ($2 == 124) { v[key, "timeout"]++; v["total", "timeout"]++ }
                         else if ($2 != 0) { v[key, "xbfail"]++; v["total", "xbfail"]++ } }
        $1 == "setup" { v[key, "setupfail"]++; v["total", "setupfail"]++ }
        function row(name, k,   missing, hang, crash, claims, opp) {
            missing = v[k, "asked"] - v[k, "played"]
            if (missing < 0) missing = 0
            hang = v[k, "left_engine"] + v[k, "killed_engine"] + v[k, "timeout"]
            crash = v[k, "status_engine"] + v[k, "engine:crash"]
            claims = v[k, "engine:refused"] + v[k, "engine:claim"]
            opp = v[k, "opponent:time"] + v[k, "opponent:time_st"] + v[k, "opponent:illegal"] + \
                  v[k, "opponent:refused"] + v[k, "opponent:claim"] + v[k, "opponent:crash"] + \
                  v[k, "status_opponent"] + v[k, "left_opponent"] + v[k, "killed_opponent"]
            printf "%-32s %5d %4d %4d %4d %7d %6d %7d %5d %6d %4d %5d %5d %5d %5d %5d %6d\n", name,
                v[k, "played"], v[k, "W"], v[k, "D"], v[k, "L"], v[k, "engine:illegal"], claims,
                v[k, "refusals"], v[k, "engine:time"], v[k, "engine:time_st"], v[k, "outofturn"], crash, hang,
                missing + v[k, "engine:unfinished"], v[k, "pgn"], v[k, "bookmoves"], opp
        }
        END {
            printf "%-32s %5s %4s %4s %4s %7s %6s %7s %5s %6s %4s %5s %5s %5s %5s %5s %6s\n",
                "opponent control ponder opening", "games", "W", "D", "L", "illegal", "claims", "refused", "time",
                "time1s", "turn", "crash", "hang", "lost", "pgn", "book", "oppflt"
            n = 0
            for (k in keys) list[++n] = k
            for (i = 2; i <= n; i++) { x = list[i]; for (j = i - 1; j >= 1 && list[j] > x; j--) list[j + 1] = list[j]; list[j + 1] = x }
            for (i = 1; i <= n; i++) { name = list[i]; gsub(/\t/, " ", name); row(name, list[i]) }
            row("total", "total")
            bad = v["total", "engine:illegal"] + v["total", "engine:refused"] + v["total", "refusals"] + \
                  v["total", "engine:claim"] + v["total", "engine:time"] + v["total", "engine:time_st"] + \
                  v["total", "outofturn"] + \
                  v["total", "status_engine"] + v["total", "engine:crash"] + v["total", "left_engine"] + \
                  v["total", "killed_engine"] + v["total", "timeout"] + v["total", "engine:unfinished"] + \
                  v["total", "xbfail"] + v["total", "setupfail"]
            missing = v["total", "asked"] - v["total", "played"]
            if (missing > 0) bad += missing
            printf "\nengine starts %d, of them without books %d; error lines from the engine %d\n",
                v["total", "starts"], v["total", "nobook"], v["total", "errors"]
            printf "matches that did not finish %d, xboard failures %d, set-up failures %d\n",
                v["total", "timeout"], v["total", "xbfail"], v["total", "setupfail"]
            printf "abnormal endings of the engine: %d\n", bad
            exit (bad > 0 || v["total", "nobook"] > 0)
        }
    ' "$work"/match-*/result
    local status=$?
    if grep -qP '\tengine:' "$work/games.tsv"; then
        echo
        echo "abnormal games (match, game, engine colour, result code, outcome, fault, reason):"
        grep -P '\tengine:' "$work/games.tsv"
    fi
    return "$status"
}

# ---- the run -------------------------------------------------------------

if [ "$summary_only" = 1 ]; then
    for r in "$work"/match-*/result; do
        d=$(dirname "$r")
        awk '$1 ~ /^(match|opponent|control|ponder|fen|asked|xboard|setup|left_.*)$/' "$r" >"$r.tmp" && mv "$r.tmp" "$r"
        count_match "$d"
    done
    summarise
    exit
fi

need=(xboard Xvfb "${opps[@]}")
[[ " ${opps[*]} " == *" fairymax "* ]] && need+=(setarch)
[ "$uci" = 1 ] && need+=(polyglot)
[ "$load" -gt 0 ] && need+=(stress-ng)
for tool in "${need[@]}"; do
    command -v "$tool" >/dev/null 2>&1 || { echo "soak: $tool is not installed"; exit 2; }
done
engine=$(readlink -f "$engine")
data=$(readlink -f "$data")
[ -x "$engine" ] || { echo "soak: no engine at $engine"; exit 2; }
for f in pbook.vantrel sbook.vantrel eco.vantrel; do
    [ -f "$data/$f" ] || { echo "soak: no $f in $data"; exit 2; }
done

rm -rf "$work"
mkdir -p "$work"
work=$(readlink -f "$work")
stress_pid=
pids=()
stop_all() {
    local p
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
    [ -n "$stress_pid" ] && kill "$stress_pid" 2>/dev/null
    wait 2>/dev/null
}
trap stop_all EXIT
trap 'exit 130' INT TERM
if [ "$load" -gt 0 ]; then
    stress-ng --cpu "$load" --timeout 24h >"$work/stress.log" 2>&1 &
    stress_pid=$!
fi

# FEN openings: the engine plays both sides from its books for eight moves
# (a short search where the books end), each run of it choosing its own
# book moves; positions that come twice are kept once.
make_openings() {
    local i j n=0 fen
    for ((i = 0; i < 200 && n < 60; i++)); do
        fen=$( (
            printf 'xboard\nnew\nst 0.05\nforce\n'
            for ((j = 0; j < 16; j++)); do printf 'go\nforce\n'; done
            printf 'fen\nquit\n'
        ) | VANTRELPBOOKDIR=$data VANTRELSBOOKDIR=$data VANTRELECODIR=$data "$engine" -l- -o- 2>/dev/null |
            grep -E '^[1-8prnbqkPRNBQK]+(/[1-8prnbqkPRNBQK]+){7} [wb] ' | tail -n 1)
        [ -n "$fen" ] || continue
        grep -qxF "$fen" "$work/openings.fen" 2>/dev/null && continue
        echo "$fen" >>"$work/openings.fen"
        n=$((n + 1))
    done
    [ "$n" -gt 0 ] || { echo "soak: no FEN openings made"; exit 2; }
    echo "soak: $n FEN openings in $work/openings.fen"
}
[ "$fen" = 1 ] && make_openings

# The pairs of opponent and time control.  Debian's hoichess and sjeng do
# not keep to a fixed time a move (they think past it and lose on time from
# the first move), so one second a move is played against fairymax only.
pairs=()
for c in "${ctls[@]}"; do
    for o in "${opps[@]}"; do
        [ "$c" = st1 ] && [ "$o" != fairymax ] && continue
        pairs+=("$o $c")
    done
done
[ "${#pairs[@]}" -gt 0 ] || { echo "soak: no opponent for these time controls"; exit 2; }
matches=$(((games + per - 1) / per))
echo "soak: $games games in $matches matches of $per, $jobs at a time, engine $engine $engine_args" \
     "($([ "$uci" = 1 ] && echo "UCI through polyglot" || echo xboard)${cores:+, $cores cores}), load $load, work in $work"
start=$SECONDS
left=$games
for ((m = 0; m < matches; m++)); do
    count=$per
    [ "$left" -lt "$count" ] && count=$(((left + 1) / 2 * 2))
    left=$((left - count))
    ponder=$((m % 2))
    from_fen=0
    if [ "$fen" = 1 ]; then
        from_fen=$(((m / 2) % 2))
        read -r opp ctl <<<"${pairs[$(((m / 4) % ${#pairs[@]}))]}"
    else
        read -r opp ctl <<<"${pairs[$(((m / 2) % ${#pairs[@]}))]}"
    fi
    while :; do
        live=()
        for p in "${pids[@]}"; do kill -0 "$p" 2>/dev/null && live+=("$p"); done
        pids=("${live[@]}")
        [ "${#pids[@]}" -lt "$jobs" ] && break
        wait -n "${pids[@]}" 2>/dev/null
    done
    name=$(printf "%03d" "$m")
    ( run_match "$name" "$count" "$opp" "$ctl" "$ponder" "$from_fen"; count_match "$work/match-$name" ) &
    pids+=($!)
done
wait "${pids[@]}" 2>/dev/null
pids=()
echo "soak: finished in $((SECONDS - start)) s"
summarise

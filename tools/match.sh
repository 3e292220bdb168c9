#!/usr/bin/env bash
# Match: one engine against another through the real xboard, headless, in
# parallel matches, from a file of openings each played twice with the
# colours reversed.  Prints games, W-D-L from the first engine's side, the
# score, the Elo difference with its 95 % error bar, and the abnormal
# endings of each engine; keeps the PGN of every game.
#
#   tools/match.sh [options] FIRST SECOND
#     FIRST, SECOND  the engines, each a command with its arguments in one
#              word (quote it): "build/vantrel -l-", "/path/vantrel -p+".
#              These names stand for Debian's engines started the way they
#              must be: fairymax, hoichess, sjeng (xboard protocol),
#              gnuchess, stockfish, toga2, glaurung (UCI, through polyglot;
#              gnuchess in xboard mode sends its features only once it
#              first thinks, too late for xboard).  "uci:COMMAND" runs any
#              UCI engine through polyglot, vantrel's UCI mode included
#              ("uci:build/vantrel -l-").
#     -g N     games in all, even (default 100)
#     -j N     matches played at the same time (default 4)
#     -c TC    time control (default 40/20): M/S (M moves in S seconds,
#              40/20, 40/60), B+I (sudden death in B seconds with I
#              seconds added a move, 5+0.05, 60+0), stN (N seconds a move)
#     -f FILE  openings: a file of FEN lines (.fen, .epd) or of PGN games
#              (.pgn) (default tools/openings/openings.fen); "none" plays
#              every game from the initial position
#     -s N     start at the Nth opening of the file (default 1); openings
#              are used in turn and the file is wrapped around
#     -p       pondering on (default off)
#     -1 OPT   a UCI option for the first engine, NAME=VALUE (repeat -1 for
#              more); only for engines run through polyglot
#     -2 OPT   the same for the second engine ("-2 UCI_LimitStrength=true
#              -2 UCI_Elo=1500")
#     -H MB    hash size sent to both engines (default 64)
#     -B       vantrel's own books off (-b-) for every vantrel engine
#     -d DIR   the books and ECO file for vantrel engines (default: the
#              data/ folder beside the engine's build folder, else this
#              project's data/)
#     -D N     adjudicate a draw after N moves (default 0, never)
#     -w DIR   work folder, emptied first (default build/match)
#     -r       only count again and summarise the run in the work folder
#     -h       this help
#
# Every match has its own Xvfb, xboard settings file and home folder; each
# engine has its own working folder, where vantrel keeps its learning file
# (VANTRELLEARNDIR) from game to game of that match.  The PGN of all games
# is WORK/games.pgn, one line per game is WORK/games.tsv (match, game,
# first engine's colour, result code, outcome, fault, reason).
#
# Abnormal endings, counted for each engine from xboard's debug log, the
# engines' exit statuses and the PGN: illegal (forfeited by an illegal
# move), claims (a legal move refused, "False illegal-move claim", or a
# false win or draw claim), refused ("Illegal move" answers to the other
# engine's moves), time (losses on time), crash (the engine ended with
# another status than 0, or xboard lost it), hang (still running after
# quit, or the engine to move when a match did not finish), and lost
# (games asked for but not played or not finished).
#
# Exit status: 0 no abnormal ending of the first engine, 1 some, 2 bad
# usage or a missing tool.
set -u
PATH="$PATH:/usr/games"
here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/tests/common/wrapper.sh"

games=100 jobs=4 control=40/20 openings=$here/tools/openings/openings.fen start=1 ponder=0
hash=64 nobook=0 data= drawmoves=0 work=$here/build/match summary_only=0
uci_opts_1=() uci_opts_2=()

usage() {
    sed -n '/^#   tools/,/^# Exit status/p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
}
while getopts "g:j:c:f:s:p1:2:H:Bd:D:w:rh" opt; do
    case "$opt" in
    g) games=$OPTARG ;;
    j) jobs=$OPTARG ;;
    c) control=$OPTARG ;;
    f) openings=$OPTARG ;;
    s) start=$OPTARG ;;
    p) ponder=1 ;;
    1) uci_opts_1+=("$OPTARG") ;;
    2) uci_opts_2+=("$OPTARG") ;;
    H) hash=$OPTARG ;;
    B) nobook=1 ;;
    d) data=$OPTARG ;;
    D) drawmoves=$OPTARG ;;
    w) work=$OPTARG ;;
    r) summary_only=1 ;;
    *) usage ;;
    esac
done
shift $((OPTIND - 1))
for n in "$games" "$jobs" "$start" "$hash" "$drawmoves"; do
    [[ "$n" =~ ^[0-9]+$ ]] || { echo "match: not a number: $n"; exit 2; }
done

# ---- time controls -------------------------------------------------------

# Seconds as xboard's minutes[:seconds].
clock_text() {
    awk -v s="$1" 'BEGIN { m = int(s / 60); r = s - 60 * m; printf(r == int(r) ? "%d:%02d" : "%d:%05.2f", m, r) }'
}

# Sets tc_args (xboard's arguments) and tc_bound (an upper bound of the
# seconds a game may last: 200 moves of each side on their full clocks,
# and the engines' start-up) from a time control text; fails on a text it
# does not know.
parse_control() {
    local c=$1 num='([0-9]+(\.[0-9]+)?)'
    if [[ "$c" =~ ^([0-9]+)/$num$ ]]; then
        local m=${BASH_REMATCH[1]} s=${BASH_REMATCH[2]}
        [ "$m" -ge 1 ] || return 1
        tc_args=(-tc "$(clock_text "$s")" -mps "$m")
        tc_bound=$(awk -v m="$m" -v s="$s" 'BEGIN { print int(2 * s * (200 / m + 1) + 60) }')
    elif [[ "$c" =~ ^$num\+$num$ ]]; then
        local b=${BASH_REMATCH[1]} i=${BASH_REMATCH[3]}
        tc_args=(-tc "$(clock_text "$b")" -inc "$i")
        tc_bound=$(awk -v b="$b" -v i="$i" 'BEGIN { print int(2 * (b + 200 * i) + 60) }')
    elif [[ "$c" =~ ^st$num$ ]]; then
        local s=${BASH_REMATCH[1]}
        tc_args=(-st "$(clock_text "$s")")
        tc_bound=$(awk -v s="$s" 'BEGIN { print int(400 * s + 60) }')
    else
        return 1
    fi
}

# ---- engines -------------------------------------------------------------

# The program word of a command made absolute when it names a file
# relative to the folder the run was started in.
absolute_command() {
    local cmd=$1 prog rest=
    prog=${cmd%% *}
    [ "$prog" != "$cmd" ] && rest=" ${cmd#* }"
    if [[ "$prog" == */* ]] && [ -e "$prog" ]; then
        prog=$(readlink -f "$prog")
    fi
    echo "$prog$rest"
}

is_vantrel() {
    local prog=${1%% *}
    [[ "$(basename "$prog")" == vantrel* ]]
}

# The folder with vantrel's books and ECO file for an engine command.
data_folder() {
    local prog=${1%% *} d
    if [ -n "$data" ]; then
        readlink -f "$data"
        return
    fi
    d=$(dirname "$(readlink -f "$prog")")/../data
    if [ -f "$d/pbook.vantrel" ]; then
        readlink -f "$d"
    else
        echo "$here/data"
    fi
}

# Sets eng_cmd (the command the wrapper runs, reading the wrapper's input)
# and eng_uci (1 when the engine speaks UCI and runs through polyglot) for
# an engine given on the command line.
resolve_engine() {
    local engine_line=$1 name=${1%% *} rest=
    [ "$name" != "$engine_line" ] && rest=" ${engine_line#* }"
    eng_uci=0
    case "$name" in
    # Debian's fairymax crashes now and then on a command it does not know
    # (xboard sends "computer" and "result" in every game) and loses its
    # board in some set-up positions unless its address space is laid out
    # the same every run.
    fairymax) eng_cmd="grep --line-buffered -vE '^(computer|result)( .*)?\$' <&0 | setarch -R fairymax$rest" ;;
    hoichess | sjeng) eng_cmd="$name$rest <&0" ;;
    gnuchess) eng_cmd="gnuchess --uci$rest <&0" eng_uci=1 ;;
    stockfish | toga2 | glaurung) eng_cmd="$name$rest <&0" eng_uci=1 ;;
    uci:*) eng_cmd="${engine_line#uci:} <&0" eng_uci=1 ;;
    *) eng_cmd="$engine_line <&0" ;;
    esac
    local plain=${engine_line#uci:}
    if is_vantrel "$plain"; then
        [ "$nobook" = 1 ] && eng_cmd="${eng_cmd% <&0} -b- <&0"
        local d
        d=$(data_folder "$plain")
        eng_vars="VANTRELPBOOKDIR='$d' VANTRELSBOOKDIR='$d' VANTRELECODIR='$d'"
    else
        eng_vars=
    fi
}

# The name of an engine in the PGN: its program's name.
engine_label() {
    local engine_line=${1#uci:}
    basename "${engine_line%% *}"
}

# ---- one match ----------------------------------------------------------

# Writes an engine's wrapper (and, for a UCI engine, its polyglot settings)
# into the match folder and prints the command xboard starts.
engine_start() {
    local dir=$1 tag=$2 engine_line=$3
    shift 3
    resolve_engine "$engine_line"
    mkdir -p "$dir/$tag"
    write_wrapper "$dir/$tag.sh" "$tag" "VANTRELLEARNDIR='$dir/$tag' $eng_vars $eng_cmd"
    if [ "$eng_uci" = 1 ]; then
        {
            echo "[PolyGlot]"
            echo "EngineName = $(engine_label "$engine_line")"
            echo "EngineCommand = $dir/$tag.sh"
            echo "EngineDir = $dir/$tag"
            echo "Log = false"
            echo "Book = false"
            echo "[Engine]"
            local o
            for o in "$@"; do
                echo "${o%%=*} = ${o#*=}"
            done
        } >"$dir/$tag.ini"
        echo "polyglot $dir/$tag.ini"
    else
        echo "$dir/$tag.sh"
    fi
}

run_match() {
    local m=$1 count=$2
    local dir=$work/match-$m
    mkdir -p "$dir/home"
    cd "$dir" || return
    {
        echo "match $m"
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

    local fcp scp
    fcp=$(engine_start "$dir" first "$first" ${uci_opts_1[@]+"${uci_opts_1[@]}"})
    scp=$(engine_start "$dir" second "$second" ${uci_opts_2[@]+"${uci_opts_2[@]}"})
    local book=()
    if [ -f "$dir/openings.fen" ]; then
        book=(-lpf "$dir/openings.fen" -lpi -2)
    elif [ -f "$dir/openings.pgn" ]; then
        book=(-lgf "$dir/openings.pgn" -lgi -2)
    fi
    local pflag=-xponder
    [ "$ponder" = 1 ] && pflag=-ponder
    local adjudicate=()
    [ "$drawmoves" -gt 0 ] && adjudicate=(-adjudicateDrawMoves "$drawmoves")
    : >"$dir/xboard.settings"
    timeout "$((count * tc_bound + 60))" xboard -noGUI -debug -nameOfDebugFile "$dir/xboard.debug" \
        -settingsFile "$dir/xboard.settings" -saveSettingsFile "$dir/xboard.settings" \
        -saveSettingsOnExit false -soundProgram '' \
        -fcp "$fcp" -fd "$dir/first" -scp "$scp" -sd "$dir/second" -fn "$name1" -sn "$name2" \
        -mg "$count" "${tc_args[@]}" "$pflag" ${book[@]+"${book[@]}"} -sgf "$dir/games.pgn" -xexit \
        -autoCallFlag true -testLegality true -testClaims true -materialDraws true \
        -ruleMoves 51 -repeatsToDraw 3 -matchPause 500 -defaultHashSize "$hash" \
        ${adjudicate[@]+"${adjudicate[@]}"} >"$dir/xboard.out" 2>&1 &
    xboard_pid=$!
    wait "$xboard_pid"
    local rc=$?
    xboard_pid=
    echo "xboard $rc" >>"$dir/result"

    # Engines still running after xboard ended have not obeyed quit: give
    # them a generous time, then count and kill those left, the first
    # engine's first.  An engine that ends only when its input closes can
    # be held up by another one that does not end (it may hold a copy of
    # that input), so the second engine is given a few seconds more after
    # the first's are gone.
    deadline=$((SECONDS + 60))
    while compgen -G "$dir/running.*" >/dev/null && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.2; done
    local f pid tag
    for tag in first second; do
        for f in "$dir"/running."$tag".*; do
            [ -f "$f" ] || continue
            echo "left_$tag 1" >>"$dir/result"
            pid=$(cat "$f")
            [ -n "$pid" ] && kill_tree "$pid"
        done
        if [ "$tag" = first ]; then
            deadline=$((SECONDS + 10))
            while compgen -G "$dir/running.second.*" >/dev/null && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.2; done
        fi
    done
}

# Kills a process and every process it started (an engine run by a script
# leaves its children behind otherwise).
kill_tree() {
    local child
    for child in $(ps -o pid= --ppid "$1" 2>/dev/null); do
        kill_tree "$child"
    done
    kill -9 "$1" 2>/dev/null
}

# ---- counting ------------------------------------------------------------

# The games of one match, one line each: match, game, the first engine's
# colour, xboard's result code (26 White wins, 27 Black wins, 28 drawn, 29
# unfinished), the outcome for the first engine (W, D, L, or - when
# unfinished), the fault (first:KIND, second:KIND or none) and xboard's
# reason.  Games follow each other in the debug log: each ends at its
# first GameEnds line with a reason after a reset.  With -mg the first
# engine plays White in the odd games, whichever side the opening leaves
# to move.
count_games() {
    local dir=$1 m=$2
    awk -v m="$m" '
        /^Reset\(/ { ended = 0; next }
        /^GameEnds\(/ {
            if (ended) next
            line = substr($0, 10, length($0) - 10)
            code = substr(line, 1, index(line, ",") - 1)
            reason = substr(line, index(line, ",") + 2)
            sub(/, [0-9]+$/, "", reason)
            # (A game loaded from a PGN opening file ends once with no
            # reason when its moves have been played in.)
            if (reason == "(null)" || reason == "") next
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
            if (kind != "none") {
                # The side at fault is the loser.  An unfinished game is
                # put to the engine xboard names, else to the first.
                if (kind == "unfinished" || kind == "crash")
                    side = reason ~ /second/ ? "second" : "first"
                else
                    side = outcome == "W" ? "second" : "first"
                kind = side ":" kind
            }
            printf "%s\t%d\t%s\t%s\t%s\t%s\t%s\n", m, g, colour, code, outcome, kind, reason
        }
    ' "$dir/xboard.debug" 2>/dev/null
}

# The engine xboard was waiting for when the debug log ends: the last one
# told to move ("go" or a move) that has not answered with a move since.
waiting_engine() {
    awk '
        /^[0-9]+ >(first |second): / {
            e = $2 ~ /first/ ? "first" : "second"; t = substr($0, index($0, ": ") + 2)
            if (t == "go" || t ~ /^(usermove )?[a-h][1-8][a-h][1-8][qrbnk]?$/ || t ~ /^position .* moves|^go( |$)/) waiting = e
            if (t == "force" || t ~ /^result/ || t == "quit") waiting = ""
        }
        /^[0-9]+ <(first |second): / {
            e = $2 ~ /first/ ? "first" : "second"; t = substr($0, index($0, ": ") + 2)
            if ((t ~ /^move / || t ~ /^[0-9]+\. \.\.\. / || t ~ /^bestmove /) && e == waiting) waiting = ""
        }
        END { print waiting }
    ' "$1" 2>/dev/null
}

# Counts of one match from its log, its PGN, the exit statuses and its
# result file, as "key value" lines in its counts file.  The result file
# itself is only ever appended to by the match, so that a summary taken
# while the match still runs (-r) counts what it has so far and leaves the
# match's own count at its end whole.
count_match() {
    local dir=$1 m
    m=$(awk '$1 == "match" { print $2 }' "$dir/result")
    count_games "$dir" "$m" >"$dir/games.tsv"
    local log=$dir/xboard.debug
    {
        echo "played $(wc -l <"$dir/games.tsv")"
        awk -F'\t' '{ n[$5]++; f[$6]++ }
            END { printf "W %d\nD %d\nL %d\n", n["W"], n["D"], n["L"]
                  for (k in f) if (k != "none") printf "%s %d\n", k, f[k] }' "$dir/games.tsv"
        echo "pgn $(grep -c '^\[Result "\(1-0\|0-1\|1/2-1/2\)"\]' "$dir/games.pgn" 2>/dev/null)"
        # An engine's refusals of the other's moves (xboard's closing
        # "result" line is no move and is refused as such by some).
        local tag
        for tag in first second; do
            echo "refusals_$tag $(grep -E "^[0-9]+ <$tag ?: Illegal move" "$log" 2>/dev/null | grep -vc "Illegal move.*: result")"
        done
        if awk '$1 == "xboard" && $2 == 124 { found = 1 } END { exit !found }' "$dir/result"; then
            tag=$(waiting_engine "$log")
            echo "hung_${tag:-first} 1"
        fi
        local s
        for tag in first second; do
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
    } >"$dir/counts"
}

# The summary of all matches of the work folder; returns 1 when the first
# engine ended a game abnormally.
summarise() {
    cat "$work"/match-*/games.tsv >"$work/games.tsv" 2>/dev/null
    cat "$work"/match-*/games.pgn >"$work/games.pgn" 2>/dev/null
    local n1 n2
    n1=$(awk '$1 == "first" { $1 = ""; print substr($0, 2) }' "$work/run")
    n2=$(awk '$1 == "second" { $1 = ""; print substr($0, 2) }' "$work/run")
    awk -v n1="$n1" -v n2="$n2" '
        $1 == "match" { next }
        $1 == "xboard" { if ($2 == 124) v["timeout"]++; else if ($2 != 0) v["xbfail"]++; next }
        $1 == "setup" { v["setupfail"]++; next }
        { v[$1] += $2 }
        function elo(s) { return -400 * log(1 / s - 1) / log(10) }
        function faults(e, other,   crash, hang, claims) {
            crash = v["status_" e] + v[e ":crash"]
            # (An engine left running is killed here, and its status
            # then says so: it counts once.)
            hang = v["left_" e] + (v["killed_" e] > v["left_" e] ? v["killed_" e] - v["left_" e] : 0) + v["hung_" e]
            claims = v[e ":refused"] + v[e ":claim"]
            lost = v[e ":unfinished"]
            printf "%-8s %7d %6d %7d %5d %5d %5d %5d\n", e, v[e ":illegal"], claims, v["refusals_" e],
                v[e ":time"], crash, hang, lost + (e == "first" ? missing : 0)
            return v[e ":illegal"] + claims + v["refusals_" e] + v[e ":time"] + crash + hang + lost
        }
        END {
            w = v["W"]; d = v["D"]; l = v["L"]; n = w + d + l
            missing = v["asked"] - v["played"]
            if (missing < 0) missing = 0
            printf "first:  %s\nsecond: %s\n", n1, n2
            printf "games %d (asked %d), first engine W-D-L %d-%d-%d", n, v["asked"], w, d, l
            if (n > 0) {
                s = (w + d / 2) / n
                printf ", score %.1f %%", 100 * s
                # The variance of the score of one game from the observed
                # frequencies of wins, draws and losses.
                var = (w * (1 - s) ^ 2 + d * (0.5 - s) ^ 2 + l * s ^ 2) / n
                se = sqrt(var / n)
                lo = s - 1.96 * se; hi = s + 1.96 * se
                if (s <= 0 || s >= 1) printf ", Elo %s\n", s <= 0 ? "-inf" : "+inf"
                else {
                    e = elo(s)
                    elo_lo = lo <= 0 ? "-inf" : sprintf("%+.0f", elo(lo))
                    elo_hi = hi >= 1 ? "+inf" : sprintf("%+.0f", elo(hi))
                    if (lo > 0 && hi < 1) printf ", Elo %+.0f +- %.0f (95 %%: %s to %s)\n", e, (elo(hi) - elo(lo)) / 2, elo_lo, elo_hi
                    else printf ", Elo %+.0f (95 %%: %s to %s)\n", e, elo_lo, elo_hi
                }
            } else printf "\n"
            printf "\nabnormal endings\n%-8s %7s %6s %7s %5s %5s %5s %5s\n", "engine", "illegal", "claims",
                "refused", "time", "crash", "hang", "lost"
            bad1 = faults("first") + v["xbfail"] + v["setupfail"]
            bad2 = faults("second")
            printf "pgn games %d; matches that did not finish %d, xboard failures %d, set-up failures %d\n",
                v["pgn"], v["timeout"], v["xbfail"], v["setupfail"]
            exit bad1 > 0
        }
    ' "$work"/match-*/result "$work"/match-*/counts
    local status=$?
    if grep -qP '\t(first|second):' "$work/games.tsv"; then
        echo
        echo "abnormal games (match, game, first engine colour, result code, outcome, fault, reason):"
        grep -P '\t(first|second):' "$work/games.tsv"
    fi
    echo "PGN: $work/games.pgn"
    return "$status"
}

# ---- the run -------------------------------------------------------------

if [ "$summary_only" = 1 ]; then
    [ -f "$work/run" ] || { echo "match: no earlier run in $work"; exit 2; }
    for r in "$work"/match-*/result; do
        d=$(dirname "$r")
        # A work folder of an older run kept its counts in the result file.
        if grep -q '^played ' "$r"; then
            awk '$1 ~ /^(match|asked|xboard|setup|left_.*)$/' "$r" >"$r.tmp" && mv "$r.tmp" "$r"
        fi
        count_match "$d"
    done
    summarise
    exit
fi

[ "$#" = 2 ] || { echo "match: give two engines"; usage; }
# Engines named by a path relative to this folder are found from the match
# folders too.
normalise() {
    case "$1" in
    uci:*) echo "uci:$(absolute_command "${1#uci:}")" ;;
    *) absolute_command "$1" ;;
    esac
}
first=$(normalise "$1") second=$(normalise "$2")
parse_control "$control" || { echo "match: unknown time control $control"; exit 2; }
[ "$games" -ge 2 ] && [ $((games % 2)) = 0 ] || { echo "match: the number of games must be even"; exit 2; }
[ "$jobs" -ge 1 ] || { echo "match: at least one match at a time"; exit 2; }
[ "$start" -ge 1 ] || { echo "match: openings are numbered from 1"; exit 2; }
need=(xboard Xvfb)
for engine_line in "$first" "$second"; do
    resolve_engine "$engine_line"
    [ "$eng_uci" = 1 ] && need+=(polyglot)
    prog=${engine_line#uci:}
    prog=${prog%% *}
    need+=("$prog")
done
for tool in "${need[@]}"; do
    command -v "$tool" >/dev/null 2>&1 || { echo "match: $tool is not installed (or not found)"; exit 2; }
done
name1=$(engine_label "$first") name2=$(engine_label "$second")
[ "$name1" = "$name2" ] && name1="$name1-1" name2="$name2-2"

# The openings: FEN lines, or PGN games split at their first tag.
kind=none
if [ "$openings" != none ]; then
    [ -f "$openings" ] || { echo "match: no opening file $openings"; exit 2; }
    openings=$(readlink -f "$openings")
    tmp_openings=$(mktemp)
    if [[ "$openings" == *.pgn ]]; then
        kind=pgn
        awk '/^\[Event / && body { print game; game = ""; body = 0 }
             /^[^[]/ && NF { body = 1 }
             { game = game $0 "\034" }
             END { if (body) print game }' "$openings" >"$tmp_openings"
    else
        kind=fen
        grep -vE '^\s*(#|$)' "$openings" >"$tmp_openings"
    fi
    total=$(wc -l <"$tmp_openings")
    [ "$total" -ge 1 ] || { echo "match: no openings in $openings"; exit 2; }
fi

rm -rf "$work"
mkdir -p "$work"
work=$(readlink -f "$work")
{
    echo "first $first"
    echo "second $second"
    echo "control $control"
    echo "games $games"
    echo "openings $openings (from $start)"
    echo "ponder $ponder"
} >"$work/run"

# Pairs of games go to the matches in turn: pair p plays opening
# start + p (wrapped round the file) and goes to match p mod jobs.
pairs=$((games / 2))
[ "$jobs" -gt "$pairs" ] && jobs=$pairs
for ((m = 0; m < jobs; m++)); do
    dir=$work/match-$(printf "%03d" "$m")
    mkdir -p "$dir"
    if [ "$kind" != none ]; then
        for ((p = m; p < pairs; p += jobs)); do
            idx=$(((start - 1 + p) % total + 1))
            sed -n "${idx}p" "$tmp_openings"
        done | if [ "$kind" = pgn ]; then tr '\034' '\n' >"$dir/openings.pgn"; else cat >"$dir/openings.fen"; fi
    fi
done
[ "$kind" != none ] && rm -f "$tmp_openings"

pids=()
stop_all() {
    local p
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
    wait 2>/dev/null
}
trap stop_all EXIT
trap 'exit 130' INT TERM
echo "match: $games games, $control, $jobs matches at a time, pondering $([ "$ponder" = 1 ] && echo on || echo off), work in $work"
echo "  first:  $first"
echo "  second: $second"
begin=$SECONDS
for ((m = 0; m < jobs; m++)); do
    count=$((2 * ((pairs - m + jobs - 1) / jobs)))
    name=$(printf "%03d" "$m")
    ( run_match "$name" "$count"; count_match "$work/match-$name" ) &
    pids+=($!)
done
wait "${pids[@]}" 2>/dev/null
pids=()
echo "match: finished in $((SECONDS - begin)) s"
summarise

#!/usr/bin/env bash
# Games through real front ends, headless on a private X server, against
# fairymax.
#
#   proto_e2e.sh xboard   ENGINE WORKDIR GAMES CONTROL PONDER(0|1)
#       xboard drives the engine in its own protocol.  Besides a clean match
#       (no forfeit, no illegal move, no crash) the debug log must show the
#       second feature line accepted at every start (with the time from
#       xboard's first line to done=1), every ping answered, and the memory
#       that xboard sends applied to the engine's table.
#   proto_e2e.sh polyglot ENGINE WORKDIR GAMES CONTROL PONDER(0|1)
#       xboard drives polyglot, which drives the engine in UCI mode; the
#       engine's side of polyglot's log must hold UCI lines only.
#
# CONTROL: st1 (1 second a move), inc (10 seconds + 0.1 a move) or moves
# (40 moves in 15 seconds).  Exit status 0 pass, 1 fail, 77 skipped (a tool
# is missing); with VANTREL_REQUIRE_E2E=1 a missing tool is a failure.
set -u
PATH="$PATH:/usr/games"

mode=$1
engine=$(readlink -f "$2")
work=$3
games=$4
control=$5
ponder=$6

fail() {
    echo "FAIL: $*"
    if [ -f "$work/xboard.debug" ]; then
        echo "---- last lines of the xboard debug log"
        tail -n 40 "$work/xboard.debug"
    fi
    exit 1
}

tools="xboard Xvfb fairymax"
[ "$mode" = polyglot ] && tools="$tools polyglot"
for tool in $tools; do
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

Xvfb -displayfd 3 -nolisten tcp -screen 0 640x480x16 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
xboard_pid=
sampler_pid=
cleanup() {
    [ -n "$xboard_pid" ] && kill "$xboard_pid" 2>/dev/null
    [ -n "$sampler_pid" ] && kill "$sampler_pid" 2>/dev/null
    for f in "$work"/running.*; do
        [ -f "$f" ] || continue
        pid=$(cat "$f")
        if [ -n "$pid" ] && [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$engine" ]; then
            kill -9 "$pid" 2>/dev/null
        fi
    done
    kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
}
trap cleanup EXIT
for _ in $(seq 50); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n 1 "$work/display")"
export HOME="$work/home"

# The engine behind a wrapper that records its exit status and process id
# (it ignores SIGTERM, as the engine does, so the status is the engine's own).
cat >"$work/engine.sh" <<EOF
#!/usr/bin/env bash
trap '' TERM
( echo "\$BASHPID" >"$work/running.\$\$"; exec "$engine" "\$@" )
status=\$?
rm -f "$work/running.\$\$"
echo "\$status" >>"$work/engine.status"
EOF
chmod +x "$work/engine.sh"
# Debian's fairymax crashes now and then on "computer" and "result".
cat >"$work/opponent.sh" <<'EOF'
#!/usr/bin/env bash
exec fairymax "$@" < <(grep --line-buffered -vE '^(computer|result)( .*)?$')
EOF
chmod +x "$work/opponent.sh"

export VANTRELPBOOKDIR="$work/engine" VANTRELSBOOKDIR="$work/engine" VANTRELECODIR="$work/engine" VANTRELLEARNDIR="$work/engine"

# xboard sends its hash size plus its tablebase cache (4 MB) as memory.
hash_mb=96
memory_mb=100
if [ "$mode" = polyglot ]; then
    first=(-fcp "polyglot -noini -ec $work/engine.sh -ed $work/engine -log true -lf $work/polyglot.log"
           -fd "$work/engine")
else
    first=(-fcp "$work/engine.sh" -fd "$work/engine")
fi
case "$control" in
st1) tc=(-st 0:01) ;;
inc) tc=(-tc 0:10 -inc 0.1) ;;
moves) tc=(-tc 0:15 -mps 40) ;;
*) fail "unknown control $control" ;;
esac
if [ "$ponder" = 1 ]; then pflag=-ponder; else pflag=-xponder; fi

# The engine's largest virtual size while the match runs.
( while :; do
      for f in "$work"/running.*; do
          [ -f "$f" ] || continue
          kb=$(awk '/^VmSize:/ {print $2}' "/proc/$(cat "$f" 2>/dev/null)/status" 2>/dev/null)
          [ -n "$kb" ] && echo "$kb" >>"$work/vmsize"
      done
      sleep 0.5
  done ) &
sampler_pid=$!

timeout $((games * 150 + 300)) xboard -noGUI -debug -nameOfDebugFile "$work/xboard.debug" -saveSettingsOnExit false -soundProgram '' \
    "${first[@]}" -scp "$work/opponent.sh" -sd "$work/opponent" -mg "$games" "${tc[@]}" \
    -sgf "$work/games.pgn" -xexit "$pflag" -autoCallFlag true -testLegality true -testClaims true \
    -matchPause 500 -adjudicateDrawMoves 50 -defaultHashSize "$hash_mb" >"$work/xboard.out" 2>&1 &
xboard_pid=$!
wait "$xboard_pid"
rc=$?
xboard_pid=
kill "$sampler_pid" 2>/dev/null
wait "$sampler_pid" 2>/dev/null
sampler_pid=
[ "$rc" = 124 ] && fail "the match did not finish in time (hang)"
[ "$rc" = 0 ] || fail "xboard exited with status $rc"
log="$work/xboard.debug"

# ---- the match itself
grep -q "final score" "$work/xboard.out" || fail "no final score: $(tail -n 3 "$work/xboard.out")"
score=$(grep -o "final score [0-9]*-[0-9]*-[0-9]*" "$work/xboard.out" | tail -n 1)
echo "$mode $control ponder=$ponder: $score"
sum=$(echo "$score" | awk '{split($3, a, "-"); print a[1] + a[2] + a[3]}')
[ "$sum" = "$games" ] || fail "$sum games scored, $games expected"
for bad in "False illegal-move claim" "Forfeit due to invalid move" "False win claim" \
           "False draw claim" "exited unexpectedly" "Error writing to"; do
    if grep -q "$bad" "$log"; then
        grep -n "$bad" "$log" | head -n 3
        fail "the log shows: $bad"
    fi
done
if grep "<first : Illegal move" "$log" | grep -vq "Illegal move: result"; then
    fail "the engine refused a move: $(grep "<first : Illegal move" "$log" | head -n 1)"
fi
[ -s "$work/games.pgn" ] || fail "no PGN saved"
# Time losses: the engine must lose none (the opponent's are counted).
awk '/^\[White "/ { white = $0 } /^\[Black "/ { black = $0 }
     /White wins on time/ { if (black ~ /Vantrel/) lost++; else won++ }
     /Black wins on time/ { if (white ~ /Vantrel/) lost++; else won++ }
     END { printf "time losses: engine %d, opponent %d\n", lost, won; exit lost > 0 }' "$work/games.pgn" ||
    fail "the engine lost on time"
results=$(grep -c '^\[Result "\(1-0\|0-1\|1/2-1/2\)"\]' "$work/games.pgn")
[ "$results" = "$games" ] || fail "$results finished games in the PGN, $games expected"
if [ "$games" -ge 2 ]; then
    grep -q '^\[White "Vantrel' "$work/games.pgn" || fail "the engine never played White"
    grep -q '^\[Black "Vantrel' "$work/games.pgn" || fail "the engine never played Black"
fi
[ -s "$work/engine.status" ] || fail "no engine exit status recorded"
if grep -qv '^0$' "$work/engine.status"; then fail "an engine ended with status $(grep -v '^0$' "$work/engine.status" | head -n 1)"; fi
if [ "$control" = st1 ]; then
    grep -q ">first : st 1$" "$log" || fail "xboard did not send st 1"
fi
moves=$(grep -c "^[0-9]* >first : .*[a-h][1-8][a-h][1-8]" "$log")
echo "moves sent to the first program: $moves"

# ---- the front end's side
vm=$(sort -n "$work/vmsize" 2>/dev/null | tail -n 1)
if [ "$mode" = xboard ]; then
    starts=$(grep -c ">first : xboard$" "$log")
    done_ok=$(grep -c ">first : accepted done$" "$log")
    [ "$starts" -ge 1 ] && [ "$starts" = "$done_ok" ] || fail "$starts starts, done=1 accepted $done_ok times"
    for f in ping memory colors; do
        grep -q ">first : accepted $f$" "$log" || fail "feature $f not accepted"
    done
    if grep -q ">first : rejected" "$log"; then fail "a feature was rejected: $(grep ">first : rejected" "$log" | head -n 1)"; fi
    # From xboard's first line to the engine's done=1, per start (ms).
    awk '/>first : xboard$/ { t = $1 } /<first : feature .*done=1/ { d = $1 - t; if (d > m) m = d; s += d; n++ }
         END { printf "start-up to done=1: %d starts, mean %.1f ms, max %d ms\n", n, s / n, m; if (m >= 2000) exit 1 }' \
        "$log" || fail "a start waited for the feature timeout"
    # Every ping is answered, except one cut short by the end of the match
    # or by the restart of the engine (quit right after it).
    pings=$(grep -c ">first : ping " "$log")
    pongs=$(grep -c "<first : pong " "$log")
    echo "pings $pings, pongs $pongs"
    awk '/>first : ping / { want[$5] = 1; last = $5; next }
         />first : quit/ { delete want[last] }
         /<first : pong / { delete want[$5] }
         END { for (p in want) { print "ping " p " not answered"; bad = 1 } exit bad }' "$log" || fail "a ping was not answered"
    [ "$pongs" -ge "$games" ] || fail "only $pongs pongs in $games games"
    grep -q ">first : memory $memory_mb$" "$log" || fail "xboard did not send memory $memory_mb"
    [ -n "$vm" ] && [ "$vm" -ge $((memory_mb * 1024)) ] || fail "the engine never grew to $memory_mb MB (VmSize ${vm:-none} kB)"
    echo "engine VmSize max $vm kB"
else
    plog="$work/polyglot.log"
    [ -s "$plog" ] || fail "no polyglot log"
    grep -q "Engine->Adapter: uciok" "$plog" || fail "no uciok in the polyglot log"
    grep -q "Engine->Adapter: bestmove" "$plog" || fail "no bestmove in the polyglot log"
    # Everything the engine said after its id line is UCI.
    awk '/Engine->Adapter: id name/ { on = 1 }
         on && /Engine->Adapter: / { sub(/.*Engine->Adapter: /, ""); if ($0 !~ /^(id |option name |uciok|readyok|info |bestmove )/ && $0 != "" && $0 != "EOF") { print "not UCI: " $0; bad = 1 } }
         END { exit bad }' "$plog" || fail "the engine printed a line that is not UCI"
    grep -q "Adapter->Engine: setoption name Hash value $memory_mb" "$plog" || fail "polyglot did not set the hash size"
    [ -n "$vm" ] && [ "$vm" -ge $((memory_mb * 1024)) ] || fail "the engine never grew to $memory_mb MB (VmSize ${vm:-none} kB)"
    if [ "$ponder" = 1 ]; then
        grep -q "Adapter->Engine: go .*ponder" "$plog" || fail "polyglot never sent go ponder"
        echo "ponderhits $(grep -c "Adapter->Engine: ponderhit" "$plog"), ponder stops $(grep -c "Adapter->Engine: stop" "$plog")"
    fi
    echo "engine VmSize max ${vm:-none} kB"
fi
echo "PASS"

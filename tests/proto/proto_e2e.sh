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

mode=$1
engine=$(readlink -f "$2")
work=$3
games=$4
control=$5
ponder=$6
. "$(dirname "$(readlink -f "$0")")/../common/e2e.sh"

if [ "$mode" = polyglot ]; then e2e_need xboard Xvfb fairymax polyglot; else e2e_need xboard Xvfb fairymax; fi
e2e_prepare
e2e_wrappers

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

# The engine's largest virtual size while the match runs, sampled.
( while :; do
      for f in "$work"/running.*; do
          [ -f "$f" ] || continue
          kb=$(awk '/^VmSize:/ {print $2}' "/proc/$(cat "$f" 2>/dev/null)/status" 2>/dev/null)
          [ -n "$kb" ] && echo "$kb" >>"$work/vmsize"
      done
      sleep 0.5
  done ) &
sampler_pid=$!
e2e_helpers+=("$sampler_pid")

e2e_run_match $((games * 150 + 300)) "${first[@]}" -scp "$work/opponent.sh" -sd "$work/opponent" \
    -mg "$games" "${tc[@]}" -sgf "$work/games.pgn" -xexit "$pflag" -autoCallFlag true \
    -testLegality true -testClaims true -matchPause 500 -adjudicateDrawMoves 50 \
    -defaultHashSize "$hash_mb"
log="$work/xboard.debug"

# ---- the match itself
echo "$mode $control ponder=$ponder"
e2e_check_match "$games"
kill "$sampler_pid" 2>/dev/null
wait "$sampler_pid" 2>/dev/null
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
    # At the first start xboard knows none of the engine's features and
    # waits for done=1 (or for its feature timeout) before it goes on; it
    # must have gone on because of done=1, so nothing but replies to
    # features comes before "accepted done".  Later starts reuse what it
    # learnt and do not wait.
    awk '/>first : xboard$/ { n++; waiting = n == 1; next }
         waiting && />first : accepted done$/ { waiting = 0; next }
         waiting && />first : / && !/>first : (accepted|rejected) / { print "before done=1: " $0; bad = 1; waiting = 0 }
         END { exit bad }' "$log" || fail "xboard went on before the engine's done=1 (a feature timeout)"
    # From xboard's first line to the engine's done=1, per start: shown, not
    # judged (a loaded machine starts programs slowly).
    awk '/>first : xboard$/ { t = $1 } /<first : feature .*done=1/ { d = $1 - t; if (d > m) m = d; s += d; n++ }
         END { if (n) printf "start-up to done=1: %d starts, mean %.1f ms, max %d ms\n", n, s / n, m }' "$log"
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

#!/usr/bin/env python3
"""Times vantrel's search to a fixed depth on the ten benchmark positions.

    tools/depth-time.py [options] -d DEPTH "COMMAND" ["OTHER COMMAND"]

Each position is searched by a fresh engine process (an empty
transposition table and evaluation cache) through the xboard protocol:
setboard, sd DEPTH, go.  The time is the wall time from go to the move;
the processor time is the whole process's (start-up included, a few
milliseconds).  With -n R every position is searched R times and the
median is kept.

Given two commands (two binaries, or one with different switches), the
runs alternate, A then B on a position, then B then A on the next round,
so that both see the same load, and the ratios B/A of the times and of
the nodes are printed per position and for the total.
"""

import argparse
import os
import re
import shlex
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

# The benchmark positions of the engine's bench command, in its order.
POSITIONS = [
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "2kr3r/pp3Npp/2pbbn2/6B1/2BPp3/6Pq/PPP1Q2P/2KR3R b - - 0 1",
    "r1bq1r1k/2pn2bp/1p1p1np1/pN1Pp3/1PP1Pp2/P2B1P2/1BQN2PP/1R3RK1 b - - 0 1",
    "r4rk1/2p1p1b1/p1n3pp/1p1qP3/P1pP4/B1P2PPN/4Q1K1/R6R b - - 0 1",
    "8/1p3rpp/p2nk3/P3p3/2R5/2N2PP1/1P2K2P/8 w - - 0 1",
    "rnbr2k1/ppq1ppbp/6p1/2p5/3P4/2PBPN2/P4PPP/1RBQ1RK1 w - - 0 1",
    "3r1rk1/1q2b1pp/pn3p2/1pp5/4PB2/5N2/PP1RQPPP/3R2K1 w - - 0 1",
    "8/2p5/5pK1/5R2/4k2P/p4P2/1r6/8 b - - 0 1",
    "3r1rk1/p3qp1p/2bb2p1/2pp4/8/1P2P3/PBQN1PPP/2R2RK1 b - - 0 1",
    "k7/ppp5/8/8/8/8/P1P5/K7 w - - 0 1",
]


def search(argv, fen, depth, limit):
    """Wall seconds, processor seconds, nodes, depth reached and the move
    of one search, or None for the move when the engine gave none."""
    p = subprocess.Popen(argv, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                         text=True, bufsize=1, errors="replace")
    for line in ("xboard", "protover 2", "new", "force", "easy", "post", "sd %d" % depth,
                 "setboard " + fen, "force"):
        p.stdin.write(line + "\n")
    p.stdin.flush()
    # Wait until the engine has taken in the set-up before the clock
    # starts.
    p.stdin.write("ping 1\n")
    p.stdin.flush()
    for line in p.stdout:
        if line.strip() == "pong 1":
            break
    began = time.monotonic()
    p.stdin.write("go\n")
    p.stdin.flush()
    nodes = reached = move = None
    for line in p.stdout:
        w = re.search(r"whisper depth=(\d+);.*nodes=(\d+)", line)
        if w:
            reached, nodes = int(w.group(1)), int(w.group(2))
        fields = line.split()
        if len(fields) >= 4 and fields[0].isdigit() and fields[3].isdigit():
            reached, nodes = int(fields[0]), int(fields[3])
        m = re.match(r"^move (\S+)", line) or re.match(r"^\d+\. \.\.\. (\S+)", line)
        if m:
            move = m.group(1)
            break
        if time.monotonic() - began > limit:
            break
    wall = time.monotonic() - began
    try:
        p.stdin.write("quit\n")
        p.stdin.flush()
        p.stdin.close()
    except OSError:
        pass
    try:
        _, _, usage = os.wait4(p.pid, 0)
        cpu = usage.ru_utime + usage.ru_stime
    except ChildProcessError:
        cpu = float("nan")
    p.returncode = 0
    return wall, cpu, nodes, reached, move


def engine_argv(text):
    words = shlex.split(text)
    if words and "/" in words[0] and os.path.exists(words[0]):
        words[0] = os.path.abspath(words[0])
    return words


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0],
                                 epilog=__doc__.split("\n\n", 2)[2],
                                 formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("commands", nargs="+", help='one or two engine commands ("build/vantrel -l- -b-")')
    ap.add_argument("-d", "--depth", type=int, required=True)
    ap.add_argument("-n", "--repeat", type=int, default=1, help="searches of each position (median kept)")
    ap.add_argument("-p", "--positions", default="1-10", help="positions, as 1,3,5-7 (default 1-10)")
    ap.add_argument("-l", "--limit", type=float, default=3600, help="give up a search after this many seconds")
    args = ap.parse_args()
    if len(args.commands) > 2:
        ap.error("one or two commands")
    if args.depth < 1 or args.repeat < 1:
        ap.error("depth and repeat must be positive")
    wanted = set()
    for part in args.positions.split(","):
        a, _, b = part.partition("-")
        try:
            lo, hi = int(a), int(b or a)
        except ValueError:
            ap.error("bad position list " + args.positions)
        wanted.update(range(lo, hi + 1))
    wanted = sorted(n for n in wanted if 1 <= n <= len(POSITIONS))

    engines = [engine_argv(c) for c in args.commands]
    for argv in engines:
        # Without learning and books, whatever the command says first: a
        # book move or a learned score would end the search early.
        argv[1:1] = ["-l-", "-b-"]
    # results[engine][position] = list of (wall, cpu, nodes)
    results = [{n: [] for n in wanted} for _ in engines]
    failed = False
    for r in range(args.repeat):
        for k, n in enumerate(wanted):
            order = list(range(len(engines)))
            if (r + k) % 2 == 1:
                order.reverse()
            for e in order:
                wall, cpu, nodes, reached, move = search(engines[e], POSITIONS[n - 1], args.depth, args.limit)
                if move is None or reached is not None and reached < args.depth:
                    print("depth-time: position %d, engine %d: %s" % (
                        n, e + 1, "no move" if move is None else "stopped at depth %d" % reached),
                        file=sys.stderr)
                    failed = True
                results[e][n].append((wall, cpu, nodes or 0))

    def median(values):
        return statistics.median(values) if values else float("nan")

    print("depth %d, %d run%s a position" % (args.depth, args.repeat, "" if args.repeat == 1 else "s"))
    for e, c in enumerate(args.commands):
        print("%s: %s" % ("AB"[e], " ".join(engines[e])))
    head = "pos   A wall    A cpu      A nodes"
    if len(engines) == 2:
        head += "   B wall    B cpu      B nodes  wall B/A  cpu B/A  nodes B/A"
    print(head)
    totals = [[0.0, 0.0, 0] for _ in engines]
    for n in wanted:
        row = "%3d" % n
        meds = []
        for e in range(len(engines)):
            runs = results[e][n]
            m = (median([x[0] for x in runs]), median([x[1] for x in runs]), int(median([x[2] for x in runs])))
            meds.append(m)
            for i in range(3):
                totals[e][i] += m[i]
            row += " %8.3f %8.3f %12d" % m
        if len(engines) == 2:
            a, b = meds
            row += "  %8.3f %8.3f %10.3f" % (b[0] / a[0] if a[0] else float("nan"),
                                          b[1] / a[1] if a[1] else float("nan"),
                                          b[2] / a[2] if a[2] else float("nan"))
        print(row)
    row = "all"
    for e in range(len(engines)):
        row += " %8.3f %8.3f %12d" % tuple(totals[e])
    if len(engines) == 2:
        a, b = totals
        row += "  %8.3f %8.3f %10.3f" % (b[0] / a[0] if a[0] else float("nan"),
                                      b[1] / a[1] if a[1] else float("nan"),
                                      b[2] / a[2] if a[2] else float("nan"))
    print(row)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()

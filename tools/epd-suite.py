#!/usr/bin/env python3
"""Runs an EPD test suite on an engine and scores it.

    tools/epd-suite.py [options] SUITE.epd "ENGINE COMMAND"

Each position is searched for T seconds (-t) or to a fixed depth (-d), J
positions at a time (-j), each by its own engine process, through the
xboard protocol over pipes (new, force, setboard, st or sd, go) or, with
-u, through UCI (position fen, go movetime or go depth).  The engine's move
is scored against the record's operations:

  bm  best moves: solved when the move is one of them;
  am  moves to avoid: solved when the move is none of them;
  c0  points of moves ("f5=10, Be5+=2"): the points of the move played,
      0 for any other move.

With -N, each position is searched to a node count by a fresh engine
process through UCI (go nodes N): nothing carries over from one position
to the next and no clock is read, so a run gives the same moves on a
loaded machine as on an idle one, and two binaries are compared without
timing noise (for an engine whose search is deterministic on one thread).

Moves are compared as positions: the position after the engine's move and
the position after each move of the record, both made by a vantrel process
(-c), so that the record's standard algebraic notation ("Rxb2", "Be5+",
"O-O") and the engine's coordinates ("b3b2", "e1g1") agree whatever the
notation.  The record's other text (a "pv" of analysis, an id) is never
taken for a solution.

The name "gnuchess" stands for Debian's GNU Chess in its UCI mode (in its
xboard mode it holds its output back when it writes to a pipe, often until
it ends); "vantrel" for this project's build/vantrel without learning or
books.

Prints the solved positions (bm/am records), the numbers of those missed
and the points (c0 records), and writes one line per position to the result file (-o, default
build/epd/SUITE-ENGINE.tsv): number, id, the engine's move, solved (1/0 or
- when the record has no bm or am), points, maximum points, depth, score,
seconds, and the record's bm/am/c0 text.
"""

import argparse
import os
import queue
import re
import shlex
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


class Process:
    """A program on pipes whose output lines are read by a thread of their
    own, so that every wait can have a time-out."""

    def __init__(self, argv, cwd=None):
        self.p = subprocess.Popen(argv, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  stderr=subprocess.STDOUT, text=True, bufsize=1, cwd=cwd,
                                  errors="replace")
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.p.stdout:
            self.lines.put(line.rstrip("\r\n"))
        self.lines.put(None)

    def send(self, line):
        try:
            self.p.stdin.write(line + "\n")
            self.p.stdin.flush()
        except (BrokenPipeError, OSError):
            pass

    def next_line(self, deadline):
        """The next output line, None at the end of the output, or False
        when the deadline passes first."""
        wait = deadline - time.monotonic()
        if wait <= 0:
            return False
        try:
            return self.lines.get(timeout=wait)
        except queue.Empty:
            return False

    def close(self, quit_line="quit"):
        self.send(quit_line)
        try:
            self.p.stdin.close()
        except OSError:
            pass
        try:
            self.p.wait(timeout=5)
        except subprocess.TimeoutExpired:
            self.p.kill()
            self.p.wait()


class Converter:
    """A vantrel process that makes moves on positions and prints the FEN
    they lead to: two moves are the same when they lead to the same
    position."""

    def __init__(self, command):
        self.e = Process(command + ["-l-", "-b-"])
        self.ping = 0
        self.e.send("xboard")
        self.e.send("protover 2")
        self.sync()

    def sync(self):
        self.ping += 1
        self.e.send("ping %d" % self.ping)
        out = []
        deadline = time.monotonic() + 30
        while True:
            line = self.e.next_line(deadline)
            if line is None or line is False:
                raise RuntimeError("the converter does not answer")
            if line == "pong %d" % self.ping:
                return out
            out.append(line)

    def after(self, fen, move):
        """The placement, side, castling and en-passant fields after the
        move, or None when the move is not legal there."""
        move = re.sub(r"[+#!?]+$", "", move.strip())
        if not move:
            return None
        self.e.send("new")
        self.e.send("force")
        self.e.send("setboard " + fen)
        # (vantrel leaves force mode on setboard: without force again it
        # would answer the move with one of its own.)
        self.e.send("force")
        self.e.send(move)
        self.e.send("fen")
        out = self.sync()
        if any(l.startswith(("Illegal move", "Error")) for l in out):
            return None
        fens = [l for l in out if re.match(r"^[1-8pnbrqkPNBRQK/]+ [wb] ", l)]
        if not fens:
            return None
        after = " ".join(fens[-1].split()[:4])
        return None if after == " ".join(fen.split()[:4]) else after

    def close(self):
        self.e.close()


def parse_epd(line):
    """The FEN (with move counters added) and the operations of an EPD
    record, or None for a line that is not one."""
    fields = line.split()
    if len(fields) < 4 or fields[1] not in ("w", "b"):
        return None
    fen = " ".join(fields[:4])
    rest = line.split(None, 4)[4] if len(fields) > 4 else ""
    # A record may give the move counters after the four FEN fields.
    rest = re.sub(r"^\d+\s+\d+(\s+|$)", "", rest)
    ops = {}
    # Operations end at semicolons outside quotes.
    op, quoted = "", False
    for ch in rest:
        if ch == '"':
            quoted = not quoted
        if ch == ";" and not quoted:
            op = op.strip()
            if op:
                name, _, value = op.partition(" ")
                ops[name] = value.strip()
            op = ""
        else:
            op += ch
    op = op.strip()
    if op:
        name, _, value = op.partition(" ")
        ops[name] = value.strip()
    return fen + " 0 1", ops


def unquote(text):
    return text[1:-1] if len(text) >= 2 and text[0] == text[-1] == '"' else text


def points_of(c0):
    """The move and points pairs of a c0 text: "f5=10, Be5+=2"."""
    pairs = []
    for part in unquote(c0).split(","):
        m = re.match(r"^\s*(\S+?)\s*=\s*(\d+)\s*$", part)
        if m:
            pairs.append((m.group(1), int(m.group(2))))
    return pairs


class Engine:
    """One engine process searching positions, in xboard protocol or UCI."""

    def __init__(self, argv, uci, seconds, depth, nodes, cwd):
        self.argv, self.uci, self.seconds, self.depth, self.cwd = argv, uci, seconds, depth, cwd
        self.nodes = nodes
        self.ping = 0
        self.searched = False
        self.start()

    def start(self):
        self.e = Process(self.argv, cwd=self.cwd)
        if self.uci:
            self.e.send("uci")
            self.wait_for(lambda l: l == "uciok", 30)
            self.e.send("setoption name OwnBook value false")
            self.e.send("setoption name Ponder value false")
        else:
            self.e.send("xboard")
            self.e.send("protover 2")
            # Some engines declare their features late or never: wait for
            # done=1 a short while only.
            self.wait_for(lambda l: "done=1" in l, 2)

    def wait_for(self, accept, seconds):
        deadline = time.monotonic() + seconds
        while True:
            line = self.e.next_line(deadline)
            if line is None or line is False:
                return False
            if accept(line):
                return True

    def restart(self):
        try:
            self.e.p.kill()
        except OSError:
            pass
        self.e.p.wait()
        self.start()

    def search(self, fen):
        """The move found, the last depth, score and the seconds used; the
        move is None when the engine gave none in time (it is started
        anew then)."""
        limit = (self.seconds if self.seconds else 0) * 3 + 20
        if (self.depth or self.nodes) and not self.seconds:
            limit = 3600
        if self.nodes and self.searched:
            # A fresh process for every position: no table, history or
            # root score from the one before.
            self.e.close()
            self.start()
        self.searched = True
        e = self.e
        if self.uci:
            e.send("ucinewgame")
            e.send("isready")
            self.wait_for(lambda l: l == "readyok", 30)
            e.send("position fen " + fen)
            if self.nodes:
                e.send("go nodes %d" % self.nodes + (" depth %d" % self.depth if self.depth else ""))
            elif self.seconds and self.depth:
                e.send("go movetime %d depth %d" % (self.seconds * 1000, self.depth))
            elif self.depth:
                e.send("go depth %d" % self.depth)
            else:
                e.send("go movetime %d" % (self.seconds * 1000))
        else:
            e.send("new")
            e.send("force")
            e.send("easy")
            e.send("post")
            if self.seconds:
                e.send("st %g" % self.seconds)
            else:
                e.send("st 100000")
            if self.depth:
                e.send("sd %d" % self.depth)
            e.send("setboard " + fen)
            e.send("go")
        began = time.monotonic()
        deadline = began + limit
        depth = score = None
        move = None
        while True:
            line = e.next_line(deadline)
            if line is None or line is False:
                break
            if self.uci:
                if line.startswith("info ") and " depth " in line + " ":
                    m = re.search(r"\bdepth (\d+)", line)
                    s = re.search(r"\bscore (cp|mate) (-?\d+)", line)
                    if m and s:
                        depth = int(m.group(1))
                        score = int(s.group(2)) if s.group(1) == "cp" else (
                            100000 - abs(int(s.group(2)))) * (1 if int(s.group(2)) > 0 else -1)
                m = re.match(r"^bestmove (\S+)", line)
                if m:
                    move = m.group(1)
                    break
            else:
                fields = line.split()
                if len(fields) >= 4 and fields[0].isdigit() and re.match(r"^[-+]?\d+$", fields[1]):
                    depth, score = int(fields[0]), int(fields[1])
                # vantrel's summary of a search, which may be all it says
                # when it finds a mate at once.
                w = re.search(r"whisper depth=(\d+); eval=([-+]?\d+(\.\d+)?)", line)
                if w:
                    depth, score = int(w.group(1)), round(float(w.group(2)) * 100)
                m = (re.match(r"^move (\S+)", line) or re.match(r"^\d+\. \.\.\. (\S+)", line)
                     or re.match(r"^My move is\s*:\s*(\S+)", line))
                if m:
                    move = m.group(1)
                    break
        used = time.monotonic() - began
        if move is None:
            self.restart()
            return None, depth, score, used
        if not self.uci:
            # Stop anything the engine might go on with, and wait until it
            # has taken in the commands (engines that do not answer ping
            # are waited for a second).
            e.send("force")
            self.ping += 1
            e.send("ping %d" % self.ping)
            self.wait_for(lambda l: l == "pong %d" % self.ping, 1 if self.seconds else 5)
        return move, depth, score, used

    def close(self):
        self.e.close()


def engine_argv(text):
    words = shlex.split(text)
    if words == ["gnuchess"]:
        return ["gnuchess", "--uci"]
    if words and words[0] == "vantrel":
        return [os.path.join(ROOT, "build", "vantrel"), "-l-", "-b-"] + words[1:]
    if words and "/" in words[0] and os.path.exists(words[0]):
        words[0] = os.path.abspath(words[0])
    return words


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0],
                                 epilog=__doc__.split("\n\n", 2)[2],
                                 formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("suite")
    ap.add_argument("engine", help='the engine command in one word ("build/vantrel -l- -b-")')
    ap.add_argument("-t", "--seconds", type=float, default=None, help="seconds a position (default 1)")
    ap.add_argument("-d", "--depth", type=int, default=None, help="fixed depth (with -t: whichever comes first)")
    ap.add_argument("-j", "--jobs", type=int, default=4, help="positions at a time (default 4)")
    ap.add_argument("-N", "--nodes", type=int, default=None,
                    help="nodes a position, each in a fresh process through UCI (with -d: whichever first)")
    ap.add_argument("-u", "--uci", action="store_true", help="the engine speaks UCI")
    ap.add_argument("-n", "--count", type=int, default=0, help="only the first N positions")
    ap.add_argument("-o", "--out", help="the per-position result file")
    ap.add_argument("-c", "--converter", default=os.path.join(ROOT, "build", "vantrel"),
                    help="the vantrel program that compares moves (default build/vantrel)")
    ap.add_argument("-q", "--quiet", action="store_true", help="no line per position")
    args = ap.parse_args()
    if args.nodes is not None:
        if args.nodes <= 0:
            ap.error("the node count must be positive")
        if args.seconds is not None:
            ap.error("-N and -t exclude each other: a node count is meant to be free of the clock")
        args.uci = True
    if args.seconds is None and args.depth is None and args.nodes is None:
        args.seconds = 1
    if args.seconds is not None and args.seconds <= 0 or args.depth is not None and args.depth <= 0:
        ap.error("time and depth must be positive")
    if args.seconds is not None and args.seconds != int(args.seconds) and not args.uci:
        print("epd-suite: note: xboard engines may read st as a whole number of seconds", file=sys.stderr)
    if args.seconds is not None and args.seconds == int(args.seconds):
        args.seconds = int(args.seconds)

    records = []
    with open(args.suite, encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            parsed = parse_epd(line)
            if parsed is None:
                print("epd-suite: line %d is no EPD record, skipped" % number, file=sys.stderr)
                continue
            records.append(parsed)
    if args.count:
        records = records[:args.count]
    if not records:
        sys.exit("epd-suite: no positions in %s" % args.suite)

    argv = engine_argv(args.engine)
    if argv[:2] == ["gnuchess", "--uci"]:
        args.uci = True
    label = re.sub(r"[^\w.-]+", "_", os.path.basename(argv[0]) if argv else "engine")
    out = args.out or os.path.join(ROOT, "build", "epd", "%s-%s.tsv" % (
        os.path.splitext(os.path.basename(args.suite))[0], label))
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    workdir = os.path.join(os.path.dirname(os.path.abspath(out)), "work-" + label)
    os.makedirs(workdir, exist_ok=True)

    tasks = queue.Queue()
    for i, rec in enumerate(records):
        tasks.put((i, rec))
    results = [None] * len(records)
    lock = threading.Lock()
    failures = []

    def worker():
        try:
            engine = Engine(argv, args.uci, args.seconds, args.depth, args.nodes, workdir)
            conv = Converter([args.converter])
        except (OSError, RuntimeError) as exc:
            failures.append(str(exc))
            return
        while True:
            try:
                i, (fen, ops) = tasks.get_nowait()
            except queue.Empty:
                break
            move, depth, score, used = engine.search(fen)
            played = conv.after(fen, move) if move else None
            solved = "-"
            best = [m for m in ops.get("bm", "").split() if m]
            avoid = [m for m in ops.get("am", "").split() if m]
            if best or avoid:
                ok = played is not None
                if best:
                    ok = ok and played in {conv.after(fen, m) for m in best}
                if avoid:
                    ok = ok and played not in {conv.after(fen, m) for m in avoid}
                solved = 1 if ok else 0
            points = maximum = 0
            if "c0" in ops:
                pairs = points_of(ops["c0"])
                maximum = max((p for _, p in pairs), default=0)
                for m, p in pairs:
                    if played is not None and conv.after(fen, m) == played:
                        points = max(points, p)
            expected = "; ".join("%s %s" % (k, ops[k]) for k in ("bm", "am", "c0") if k in ops)
            row = (i + 1, unquote(ops.get("id", "")), move or "none", solved, points, maximum,
                   "" if depth is None else depth, "" if score is None else score, "%.2f" % used, expected)
            with lock:
                results[i] = row
                if not args.quiet:
                    print("%4d %-28s %-7s %s %2d/%-2d %s" % (row[0], row[1][:28], row[2], row[3],
                                                             row[4], row[5], expected), flush=True)
        engine.close()
        conv.close()

    began = time.monotonic()
    threads = [threading.Thread(target=worker) for _ in range(max(1, args.jobs))]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    if failures:
        sys.exit("epd-suite: could not start: " + failures[0])

    done = [r for r in results if r is not None]
    with open(out, "w") as f:
        f.write("#\tid\tmove\tsolved\tpoints\tmax\tdepth\tscore\tseconds\texpected\n")
        for r in done:
            f.write("\t".join(str(x) for x in r) + "\n")
    judged = [r for r in done if r[3] != "-"]
    solved = sum(1 for r in judged if r[3] == 1)
    scored = [r for r in done if r[5] > 0]
    points = sum(r[4] for r in scored)
    maximum = sum(r[5] for r in scored)
    nomove = sum(1 for r in done if r[2] == "none")
    limit = ("%g s" % args.seconds if args.seconds else "") + (" depth %d" % args.depth if args.depth else "") + (
        " %d nodes" % args.nodes if args.nodes else "")
    print("suite %s, engine %s, %s a position, %d positions in %.0f s" % (
        args.suite, " ".join(argv), limit.strip(), len(done), time.monotonic() - began))
    if judged:
        print("solved %d of %d (%.1f %%)" % (solved, len(judged), 100.0 * solved / len(judged)))
        missed = [str(r[0]) for r in judged if r[3] != 1]
        if missed:
            print("missed: " + " ".join(missed))
    if scored:
        print("points %d of %d (%.1f %%)" % (points, maximum, 100.0 * points / maximum))
    if nomove:
        print("positions without a move in time: %d" % nomove)
    print("per position: %s" % out)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Self-play through UCI with clocks kept as a GUI keeps them.

Two UCI engines (the same program by default) play games at a sudden-death
time control with an optional increment.  Each side's clock loses the time
measured from the moment its `go` is written to the moment its `bestmove`
line is read, exactly as a GUI counts it: the engine's own idea of its time
plays no part, so the pipe, the scheduling of a loaded machine and the
engine's start of a search are all charged to it.  A side whose clock goes
below zero loses on time.

A third process of the engine, in xboard force mode, referees: it takes
every move and says when a move is illegal or the game has ended (mate,
stalemate, a draw by rule).  Games longer than --max-moves are scored drawn.

  tools/uci-selfplay.py [options]
    -e PROG      the first engine (default build/vantrel)
    -f PROG      the second engine (default: the first)
    -a ARGS      extra arguments of both engines (one string)
    -n N         games (default 20); colours alternate
    -t SECONDS   base time of each side (default 60)
    -i SECONDS   increment a move (default 0)
    -j N         games at a time (default 4)
    -m N         moves after which a game is scored drawn (default 250)
    -w DIR       work folder for the engines (default: a fresh one in /tmp)

Prints one line per game and a summary: the first engine's W-D-L with the
Elo difference and its 95 % error bar, the losses on time and illegal moves
of each engine, and the least time either clock showed before a move.  Exit
status 1 when any game was lost on time or by an illegal move.
"""
import argparse
import math
import os
import queue
import select
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


class Engine:
    """One engine process with line-based input and output."""

    def __init__(self, cmd, cwd, env):
        self.p = subprocess.Popen(cmd, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                  cwd=cwd, env=env, bufsize=0)
        self.buf = b""

    def send(self, line):
        self.p.stdin.write((line + "\n").encode())
        self.p.stdin.flush()

    def readline(self, timeout):
        """The next line, or None when none comes in `timeout` seconds."""
        end = time.monotonic() + timeout
        while b"\n" not in self.buf:
            left = end - time.monotonic()
            if left <= 0:
                return None
            r, _, _ = select.select([self.p.stdout], [], [], left)
            if not r:
                return None
            chunk = os.read(self.p.stdout.fileno(), 65536)
            if not chunk:
                return None
            self.buf += chunk
        line, self.buf = self.buf.split(b"\n", 1)
        return line.decode(errors="replace").rstrip("\r")

    def wait_for(self, prefix, timeout):
        while True:
            line = self.readline(timeout)
            if line is None or line.startswith(prefix):
                return line

    def close(self):
        try:
            self.send("quit")
            self.p.stdin.close()
        except OSError:
            pass
        try:
            self.p.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.p.kill()
            self.p.wait()


def play_game(number, args, white_cmd, black_cmd, names):
    """One game; returns a dict of its outcome."""
    work = os.path.join(args.work, "game-%03d" % number)
    os.makedirs(work, exist_ok=True)
    env = dict(os.environ)
    # The engines' learning files go into the game's folder, never the user's.
    env["VANTRELLEARNDIR"] = work
    env["XDG_DATA_HOME"] = work
    sides = [Engine(white_cmd, work, env), Engine(black_cmd, work, env)]
    referee = Engine([white_cmd[0], "-l-", "-o-"], work, env)
    result = {"number": number, "white": names[0], "black": names[1], "moves": 0, "reason": "", "score": None,
              "least": [None, None], "loser": None}
    try:
        for e in sides:
            e.send("uci")
            if e.wait_for("uciok", 30) is None:
                raise RuntimeError("no uciok")
            e.send("setoption name Learning value false")
            e.send("setoption name Ponder value false")
            e.send("ucinewgame")
            e.send("isready")
            if e.wait_for("readyok", 30) is None:
                raise RuntimeError("no readyok")
        referee.send("xboard")
        referee.send("new")
        referee.send("force")
        referee.send("ping 0")
        if referee.wait_for("pong 0", 30) is None:
            raise RuntimeError("the referee did not answer")
        clock = [args.time * 1000.0, args.time * 1000.0]
        inc = args.increment * 1000.0
        moves = []
        turn = 0
        while True:
            if len(moves) >= 2 * args.max_moves:
                result.update(score=0.5, reason="drawn after %d moves" % args.max_moves)
                break
            e = sides[turn]
            if result["least"][turn] is None or clock[turn] < result["least"][turn]:
                result["least"][turn] = clock[turn]
            position = "position startpos" + (" moves " + " ".join(moves) if moves else "")
            e.send(position)
            go = "go wtime %d btime %d" % (max(clock[0], 0), max(clock[1], 0))
            if inc:
                go += " winc %d binc %d" % (inc, inc)
            start = time.monotonic()
            e.send(go)
            line = e.wait_for("bestmove", clock[turn] / 1000.0 + 60)
            spent = (time.monotonic() - start) * 1000.0
            clock[turn] -= spent
            if line is None:
                result.update(score=1 - turn, reason="no bestmove", loser=turn)
                break
            if clock[turn] < 0:
                result.update(score=1 - turn, reason="lost on time (%.0f ms over)" % -clock[turn], loser=turn,
                              time_loss=True)
                break
            clock[turn] += inc
            move = line.split()[1] if len(line.split()) > 1 else "0000"
            referee.send(move)
            referee.send("ping %d" % (len(moves) + 1))
            said = []
            while True:
                r = referee.readline(30)
                if r is None:
                    raise RuntimeError("the referee did not answer")
                if r == "pong %d" % (len(moves) + 1):
                    break
                said.append(r)
            text = "\n".join(said)
            if "Illegal move" in text or "your move is" not in text:
                result.update(score=1 - turn, reason="illegal move " + move, loser=turn, illegal=True)
                break
            moves.append(move)
            if "1-0" in text or "0-1" in text or "1/2-1/2" in text:
                verdict = [l for l in said if l.startswith(("1-0", "0-1", "1/2-1/2"))][0]
                score = 1.0 if verdict.startswith("1-0") else 0.0 if verdict.startswith("0-1") else 0.5
                result.update(score=score, reason=verdict)
                break
            turn = 1 - turn
        result["moves"] = (len(moves) + 1) // 2
    except (RuntimeError, OSError) as err:
        result.update(score=None, reason="error: %s" % err)
    finally:
        for e in sides + [referee]:
            e.close()
    return result


def elo(wins, draws, losses):
    n = wins + draws + losses
    if n == 0:
        return "n/a"
    score = (wins + 0.5 * draws) / n
    if score <= 0 or score >= 1:
        return "score %.3f (no finite Elo)" % score
    diff = -400 * math.log10(1 / score - 1)
    var = (wins * (1 - score) ** 2 + draws * (0.5 - score) ** 2 + losses * (0 - score) ** 2) / n
    se = math.sqrt(var / n)
    lo = min(max(score - 1.96 * se, 1e-6), 1 - 1e-6)
    hi = min(max(score + 1.96 * se, 1e-6), 1 - 1e-6)
    err = (-400 * math.log10(1 / hi - 1) - (-400 * math.log10(1 / lo - 1))) / 2
    return "%+.0f +/- %.0f" % (diff, err)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("-e", dest="first", default=os.path.join(HERE, "build", "vantrel"))
    ap.add_argument("-f", dest="second", default=None)
    ap.add_argument("-a", dest="extra", default="")
    ap.add_argument("-n", dest="games", type=int, default=20)
    ap.add_argument("-t", dest="time", type=float, default=60)
    ap.add_argument("-i", dest="increment", type=float, default=0)
    ap.add_argument("-j", dest="jobs", type=int, default=4)
    ap.add_argument("-m", dest="max_moves", type=int, default=250)
    ap.add_argument("-w", dest="work", default=None)
    args = ap.parse_args()
    args.second = args.second or args.first
    args.work = args.work or tempfile.mkdtemp(prefix="vantrel-selfplay-")
    extra = args.extra.split()
    cmds = [[os.path.abspath(args.first)] + extra, [os.path.abspath(args.second)] + extra]
    names = ["first", "second"]
    print("self-play: %d games at %g+%g, %d at a time, %s against %s, work in %s" %
          (args.games, args.time, args.increment, args.jobs, args.first, args.second, args.work), flush=True)

    jobs = queue.Queue()
    for g in range(args.games):
        jobs.put(g)
    results = []
    lock = threading.Lock()

    def worker():
        while True:
            try:
                g = jobs.get_nowait()
            except queue.Empty:
                return
            # The first engine has White in the even games.
            w, b = (0, 1) if g % 2 == 0 else (1, 0)
            r = play_game(g + 1, args, cmds[w], cmds[b], [names[w], names[b]])
            r["first_white"] = w == 0
            with lock:
                results.append(r)
                least = ["%.0f" % x if x is not None else "-" for x in r["least"]]
                print("game %3d  %-6s - %-6s  %-8s %4d moves  least clock %s / %s ms  %s" %
                      (r["number"], r["white"], r["black"],
                       {1.0: "1-0", 0.0: "0-1", 0.5: "1/2-1/2", None: "*"}[r["score"]], r["moves"], least[0],
                       least[1], r["reason"]), flush=True)

    threads = [threading.Thread(target=worker) for _ in range(max(1, args.jobs))]
    for t in threads:
        t.start()
    for t in threads:
        t.join()

    wins = draws = losses = 0
    time_losses = [0, 0]
    illegal = [0, 0]
    errors = 0
    least = None
    for r in results:
        if r["score"] is None:
            errors += 1
            continue
        first_score = r["score"] if r["first_white"] else 1 - r["score"]
        if first_score == 1:
            wins += 1
        elif first_score == 0:
            losses += 1
        else:
            draws += 1
        if r["loser"] is not None:
            who = r["loser"] if r["first_white"] else 1 - r["loser"]
            if r.get("time_loss"):
                time_losses[who] += 1
            if r.get("illegal"):
                illegal[who] += 1
        for x in r["least"]:
            if x is not None and (least is None or x < least):
                least = x
    print("\nfirst engine: +%d =%d -%d  (Elo %s)" % (wins, draws, losses, elo(wins, draws, losses)))
    print("losses on time: first %d, second %d; illegal moves: first %d, second %d; games in error %d" %
          (time_losses[0], time_losses[1], illegal[0], illegal[1], errors))
    print("least time on a clock before a move: %s ms" % ("%.0f" % least if least is not None else "-"))
    sys.exit(1 if sum(time_losses) + sum(illegal) + errors > 0 else 0)


if __name__ == "__main__":
    main()

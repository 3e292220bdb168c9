#!/usr/bin/env python3
"""Builds the default opening files of tools/match.sh from master games.

    tools/openings/make-openings.py [-e ENGINE] [-n COUNT] [-m MARGIN] PGN...

Takes the first 8 to 12 plies of games played from the initial position,
one game per ECO code in turn (so that the set spreads over the openings
people play rather than over the most popular few), replays them through
vantrel to get each position's FEN, and keeps a position only when it is
new and a short search of vantrel scores it within MARGIN centipawns of
equality.  Writes openings.fen (one FEN a line, for xboard's -lpf),
openings.pgn (the same openings as move lists, for -lgf) and prints where
each came from.  The choice is deterministic: the same games give the same
files.
"""

import argparse
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))


def read_games(paths):
    """Yields (tags, SAN moves) of every game of the PGN files."""
    for path in paths:
        with open(path, encoding="utf-8", errors="replace") as f:
            tags, moves, body = {}, [], False
            for line in f:
                line = line.strip()
                if line.startswith("["):
                    if body:
                        yield tags, moves
                        tags, moves, body = {}, [], False
                    m = re.match(r'\[(\w+) "(.*)"\]', line)
                    if m:
                        tags[m.group(1)] = m.group(2)
                elif line:
                    body = True
                    for tok in line.split():
                        tok = re.sub(r"^\d+\.+", "", tok)
                        if tok and tok not in ("1-0", "0-1", "1/2-1/2", "*"):
                            moves.append(tok)
            if body:
                yield tags, moves


class Engine:
    """vantrel in xboard mode, driven line by line; ping/pong marks the end
    of each command's output."""

    def __init__(self, command):
        self.p = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL, text=True, bufsize=1)
        self.ping = 0
        self.send("xboard")
        self.send("protover 2")
        self.sync()

    def send(self, line):
        self.p.stdin.write(line + "\n")
        self.p.stdin.flush()

    def sync(self):
        """The output lines up to the answer of a new ping."""
        self.ping += 1
        self.send("ping %d" % self.ping)
        lines = []
        for line in self.p.stdout:
            line = line.rstrip("\n")
            if line == "pong %d" % self.ping:
                return lines
            lines.append(line)
        raise RuntimeError("the engine ended")

    def fen_after(self, moves):
        """The FEN after the moves from the initial position, or None when
        the engine refuses one of them."""
        self.send("new")
        self.send("force")
        for m in moves:
            self.send(m)
        self.send("fen")
        lines = self.sync()
        if any(l.startswith("Illegal move") or l.startswith("Error") for l in lines):
            return None
        fens = [l for l in lines if re.match(r"^[1-8pnbrqkPNBRQK/]+ [wb] ", l)]
        return fens[-1] if fens else None

    def score(self, fen, depth):
        """The score of a fixed-depth search, from White's side."""
        self.send("new")
        self.send("force")
        self.send("setboard " + fen)
        self.send("post")
        self.send("sd %d" % depth)
        self.send("go")
        last = None
        for line in self.p.stdout:
            fields = line.split()
            if len(fields) >= 4 and fields[0].isdigit() and re.match(r"^-?\d+$", fields[1]):
                last = int(fields[1])
            if line.startswith("move ") or " ... " in line:
                break
        self.send("force")
        self.sync()
        if last is None:
            return None
        return last if fen.split()[1] == "w" else -last

    def close(self):
        self.send("quit")
        self.p.wait()


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("pgn", nargs="+")
    ap.add_argument("-e", "--engine", default=os.path.join(ROOT, "build", "vantrel"))
    ap.add_argument("-n", "--count", type=int, default=200)
    ap.add_argument("-m", "--margin", type=int, default=60)
    ap.add_argument("-d", "--depth", type=int, default=8)
    ap.add_argument("-y", "--since", type=int, default=1950, help="games from this year on")
    ap.add_argument("-o", "--out", default=HERE)
    args = ap.parse_args()

    # Candidates by ECO code: games from the initial position, of at least
    # 30 plies, from the given year on.
    by_eco = {}
    for number, (tags, moves) in enumerate(read_games(args.pgn)):
        if tags.get("SetUp") == "1" or "FEN" in tags or len(moves) < 30:
            continue
        year = tags.get("Date", "?")[:4]
        if not year.isdigit() or int(year) < args.since:
            continue
        eco = tags.get("ECO", "")
        if not re.match(r"^[A-E]\d\d$", eco):
            continue
        plies = 8 + number % 5
        by_eco.setdefault(eco, []).append((moves[:plies], tags))

    engine = Engine([args.engine, "-l-", "-b-", "-x+"])
    seen = set()
    chosen = []
    round_ = 0
    codes = sorted(by_eco)
    while len(chosen) < args.count and any(len(by_eco[c]) > round_ for c in codes):
        for eco in codes:
            if len(chosen) >= args.count:
                break
            games = by_eco[eco]
            if round_ >= len(games):
                continue
            # A spread of the games of each code: every round takes the
            # game at a different stride through the list.
            moves, tags = games[(round_ * 7919) % len(games)]
            fen = engine.fen_after(moves)
            if fen is None:
                continue
            key = " ".join(fen.split()[:4])
            if key in seen:
                continue
            seen.add(key)
            score = engine.score(fen, args.depth)
            if score is None or abs(score) > args.margin:
                continue
            chosen.append((eco, moves, fen, score, tags))
            print("%3d %s %+4d %s" % (len(chosen), eco, score, " ".join(moves)), file=sys.stderr)
        round_ += 1
    engine.close()

    with open(os.path.join(args.out, "openings.fen"), "w") as f:
        for eco, moves, fen, score, tags in chosen:
            f.write(fen + "\n")
    with open(os.path.join(args.out, "openings.pgn"), "w") as f:
        for i, (eco, moves, fen, score, tags) in enumerate(chosen, 1):
            f.write('[Event "Opening %d"]\n[Site "?"]\n[Date "????.??.??"]\n[Round "%d"]\n' % (i, i))
            f.write('[White "?"]\n[Black "?"]\n[Result "*"]\n[ECO "%s"]\n\n' % eco)
            text = []
            for ply, m in enumerate(moves):
                if ply % 2 == 0:
                    text.append("%d. %s" % (ply // 2 + 1, m))
                else:
                    text.append(m)
            f.write(" ".join(text) + " *\n\n")
    print("%d openings from %d ECO codes" % (len(chosen), len({c[0] for c in chosen})), file=sys.stderr)


if __name__ == "__main__":
    main()

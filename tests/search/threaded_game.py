#!/usr/bin/env python3
"""A short game of the engine against itself on several search threads.

    threaded_game.py ENGINE [THREADS [PLIES [SECONDS]]]

The engine is driven in the xboard protocol: `cores THREADS`, a second a
move (SECONDS), and `go` after each of its moves, which has it play the
side to move; after PLIES half-moves (or the end of the game) it is stopped
with `force` and told to quit.  Both searches
play (the classic one first, then the strong one).  The run fails when the
engine dies, stops answering, answers with an error, or writes anything to
its error stream (a sanitizer's report goes there).
"""
import re
import subprocess
import sys
import threading
import time


def play(engine, search, threads, plies, seconds):
    p = subprocess.Popen([engine, "-b-", "-l-", "-a", search], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE, text=True, bufsize=1)
    errors = []
    reader = threading.Thread(target=lambda: errors.extend(p.stderr.readlines()), daemon=True)
    reader.start()

    def send(line):
        p.stdin.write(line + "\n")
        p.stdin.flush()

    # A move is announced as "move e2e4" or "1. ... e2e4" (castling "o-o").
    move_line = re.compile(r"^(move \S|\d+\. \.\.\. \S)")

    def wait_for(prefixes, bound):
        end = time.monotonic() + bound
        while time.monotonic() < end:
            line = p.stdout.readline()
            if not line:
                return None
            if move_line.match(line):
                return "move " + line.split()[-1]
            if line.startswith(prefixes):
                return line.strip()
        return None

    for line in ("xboard", "protover 2", f"cores {threads}", "new", "easy", f"st {seconds}"):
        send(line)
    moves = 0
    send("go")
    for _ in range(plies):
        line = wait_for(("1-0", "0-1", "1/2-1/2", "Error", "Illegal"), 60 * seconds + 60)
        if line is None:
            print(f"{search}: no answer after {moves} moves", file=sys.stderr)
            p.kill()
            return False
        if not line.startswith("move "):
            if line.startswith(("Error", "Illegal")):
                print(f"{search}: {line}", file=sys.stderr)
                p.kill()
                return False
            break
        moves += 1
        send("go")
    send("force")
    send("quit")
    try:
        status = p.wait(timeout=60)
    except subprocess.TimeoutExpired:
        print(f"{search}: still running after quit", file=sys.stderr)
        p.kill()
        return False
    reader.join(timeout=10)
    if status != 0 or errors:
        print(f"{search}: exit status {status}", file=sys.stderr)
        sys.stderr.writelines(errors[:200])
        return False
    print(f"{search}: {moves} moves on {threads} threads, clean")
    return True


def main():
    engine = sys.argv[1]
    threads = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    plies = int(sys.argv[3]) if len(sys.argv) > 3 else 16
    seconds = int(sys.argv[4]) if len(sys.argv) > 4 else 1
    ok = all([play(engine, search, threads, plies, seconds) for search in ("classic", "strong")])
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""How much of its clock Tervalo spends on a move under UCCI.

For `go time T increment I` (milliseconds) at T = 3, 6, 60 and 300 s, without and with an
increment of a hundredth of T, from a few positions, prints the wall time from writing the `go`
line to reading the `bestmove` line, its share of T, the engine's target (a twenty-fifth of the
clock less a reserve, plus the increment) and the deepest iteration reported. The 300 s clock
runs from the first position only unless --all is given (each of its moves takes about 12 s).

    bench/clock_use.py [--tervalo build/cli/tervalo] [--all]
"""

import argparse
import subprocess
import sys
import time

POSITIONS = [
    ("opening", "startpos moves h2e2 h9g7"),
    ("middle game", "fen r2akab1r/9/1cn1b1n2/p1p1p3p/6p2/2P6/P3P1P1P/1CN1C1N2/9/R1BAKAB1R w"),
    ("endgame", "fen 4ka3/4a4/4b4/p1n5p/9/9/P1N5P/4B4/4A4/3AK1R2 w"),
]
CLOCKS_S = [3, 6, 60, 300]
LONG_CLOCK_S = 300
INCREMENT_SHARE = 100  # the increment is a hundredth of the clock
# The engine's own rule, to print beside the measurement: hundredths of a second.
SHARE_OF_CLOCK = 25
RESERVE_HUNDREDTHS = 4 * 5


class Engine:
    def __init__(self, program):
        self.process = subprocess.Popen([program, "ucci"], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, text=True, bufsize=1)
        self.send("ucci")
        self.wait_for("ucciok")
        self.send("setoption usemillisec true")
        # The book answers an opening at once; the clock rules are what is measured.
        self.send("setoption usebook false")

    def send(self, line):
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()

    def wait_for(self, prefix):
        """The lines up to and including the first that starts with prefix."""
        lines = []
        while True:
            line = self.process.stdout.readline()
            if not line:
                sys.exit("tervalo ended before '%s'" % prefix)
            lines.append(line.strip())
            if line.startswith(prefix):
                return lines

    def close(self):
        self.send("quit")
        self.process.wait(timeout=10)


def deepest(lines):
    depth = 0
    for line in lines:
        words = line.split()
        if len(words) > 2 and words[0] == "info" and words[1] == "depth":
            depth = max(depth, int(words[2]))
    return depth


def target_ms(clock_ms, increment_ms):
    hundredths = max(0, clock_ms // 10 - RESERVE_HUNDREDTHS)
    return 10 * min(hundredths // SHARE_OF_CLOCK + increment_ms // 10, hundredths // 2)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tervalo", default="build/cli/tervalo")
    parser.add_argument("--all", action="store_true", help="every position at 300 s too")
    args = parser.parse_args()

    engine = Engine(args.tervalo)
    print("%-12s %7s %6s %9s %9s %7s %6s" %
          ("position", "T s", "I ms", "target ms", "wall ms", "share", "depth"))
    shares = []
    for clock_s in CLOCKS_S:
        for increment_ms in (0, clock_s * 1000 // INCREMENT_SHARE):
            for index, (name, position) in enumerate(POSITIONS):
                if clock_s == LONG_CLOCK_S and index > 0 and not args.all:
                    continue
                clock_ms = clock_s * 1000
                engine.send("setoption newgame")
                engine.send("position " + position)
                engine.send("isready")
                engine.wait_for("readyok")
                start = time.monotonic()
                engine.send("go time %d increment %d opptime %d oppincrement %d" %
                            (clock_ms, increment_ms, clock_ms, increment_ms))
                lines = engine.wait_for("bestmove")
                wall_ms = (time.monotonic() - start) * 1000
                share = wall_ms / clock_ms
                shares.append(share)
                print("%-12s %7d %6d %9d %9.0f %6.2f%% %6d" %
                      (name, clock_s, increment_ms, target_ms(clock_ms, increment_ms), wall_ms,
                       100 * share, deepest(lines)))
                sys.stdout.flush()
    engine.close()
    print("mean share of T: %.2f%% over %d moves" % (100 * sum(shares) / len(shares), len(shares)))


if __name__ == "__main__":
    main()

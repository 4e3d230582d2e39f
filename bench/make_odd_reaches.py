#!/usr/bin/env python3
"""make_odd_reaches.py N PATH [SEED]: N reach lines whose fields are zeros
of both signs, negatives, values that overflow to infinities, the largest
floats (shown as stars in the tables), subnormals and huge or tiny values,
mixed with plausible ones: tables full of inf, nan and -nan and of every
path of the rows, for comparing two builds' table files and echoes."""
import random
import sys

ODD = ["0", "-0", "0.0", "-1.5", "-250.", "1e39", "-1e39", "3.4e38", "-3.4e38", "1e38",
       "1e-40", "-1e-40", "1e-45", "1e30", "1e-30", "1e20", "-1e20", "1", "-1", "2e-38"]


def field(rng):
    if rng.random() < 0.4:
        return "%.3f" % rng.uniform(0.01, 900.0)
    return rng.choice(ODD)


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit("usage: make_odd_reaches.py N PATH [SEED]")
    n, path = int(sys.argv[1]), sys.argv[2]
    rng = random.Random(int(sys.argv[3]) if len(sys.argv) == 4 else 26)
    with open(path, "w") as out:
        for k in range(n):
            rch = 1 + k % 99999 if k == 0 or rng.random() < 0.9 else rng.randint(-9999, 0)
            out.write("%5d" % rch + "".join("%8s" % field(rng) for _ in range(9)) + "\n")


if __name__ == "__main__":
    main()

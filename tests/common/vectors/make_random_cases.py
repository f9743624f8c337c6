#!/usr/bin/env python3
"""Writes random write cases for the edit-list engine: random_write_cases.txt, in the format of
write_cases.txt (see make_vectors.py), which make_vectors.py then turns into
random_write_vectors.txt with gfortran.

Every case is one edit list of one to three numeric descriptors (F, E, D, G, I, with widths,
digits, exponent widths and scale factors that gfortran accepts) and one value for each: a
float, a double or an integer, drawn from random bit patterns, random magnitudes, short
decimals and ties. The generator is seeded, so a run is repeatable:

  python3 make_random_cases.py [--seed S] [--count N] [--output FILE]
"""
import argparse
import math
import os
import random
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def float32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def finite_from_bits(rng, single):
    while True:
        if single:
            x = struct.unpack("<f", struct.pack("<I", rng.getrandbits(32)))[0]
        else:
            x = struct.unpack("<d", struct.pack("<Q", rng.getrandbits(64)))[0]
        if math.isfinite(x):
            return x


def random_real(rng, single):
    """A real value, as Python float (exact for a float32 when single)."""
    kind = rng.random()
    sign = -1.0 if rng.random() < 0.4 else 1.0
    if kind < 0.15:
        x = finite_from_bits(rng, single)
    elif kind < 0.45:
        x = sign * 10.0 ** rng.uniform(-12, 12)
    elif kind < 0.75:  # a short decimal such as 7.64769 or -8388.02
        digits = rng.randint(1, 8)
        x = sign * round(rng.uniform(0, 10 ** digits)) / 10 ** rng.randint(0, digits + 2)
    elif kind < 0.92:  # a tie or a near-tie: d.5 times a power of ten
        x = sign * (rng.randint(0, 9999) + 0.5) * 10.0 ** rng.randint(-6, 6)
    else:
        x = rng.choice([0.0, -0.0, 1.0, 0.1, 0.5, 9.5, 99.5, 999999.5])
    return float32(x) if single else x


def literal(x, single):
    """A Fortran literal that gfortran reads back to exactly x."""
    if single:
        return "%.9e" % x
    return ("%.17e" % x).replace("e", "d")


def exponent_width(rng):
    return "" if rng.random() < 0.6 else "E%d" % rng.randint(1, 4)


def descriptor(rng, scale):
    """One data descriptor valid under scale factor `scale`, and the kind of value it edits."""
    letter = rng.choice("FFEEDGGI")
    if letter == "I":
        w = rng.randint(1, 14)
        m = "" if rng.random() < 0.6 else ".%d" % rng.randint(0, w)
        return "I%d%s" % (w, m), "i"
    if letter == "F":
        w = rng.randint(1, 28)
        d = rng.randint(0, min(w, 12))
        return "F%d.%d" % (w, d), "r"
    # E, D and G take d with -d < k <= d + 1 (G needs it for its exponent form); d = 0 only
    # for E and D under 1P.
    least = max(0 if scale == 1 and letter != "G" else 1, -scale + 1, scale - 1)
    d = rng.randint(least, least + 10)
    w = rng.randint(max(1, d), d + 14)
    if letter == "D":
        return "D%d.%d" % (w, d), "r"
    if letter == "G" and rng.random() < 0.1:
        return "G%d.%d" % (w, d), "i"
    return "%s%d.%d%s" % (letter, w, d, exponent_width(rng)), "r"


def random_case(rng):
    parts, values = [], []
    for _ in range(rng.randint(1, 3)):
        scale = 0 if rng.random() < 0.3 else rng.randint(-4, 4)
        text, kind = descriptor(rng, scale)
        parts.append("%dP,%s" % (scale, text))
        if kind == "i":
            values.append(str(rng.choice([rng.randint(-2 ** 31 + 1, 2 ** 31 - 1),
                                          rng.randint(-99999, 99999), 0])))
        else:
            single = rng.random() < 0.5
            values.append(literal(random_real(rng, single), single))
    return "LIST (%s)\n%s\n" % (",".join(parts), " ".join(values))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--seed", type=int, default=16)
    parser.add_argument("--count", type=int, default=3000)
    parser.add_argument("--output", default=os.path.join(HERE, "random_write_cases.txt"))
    args = parser.parse_args()
    rng = random.Random(args.seed)
    with open(args.output, "w") as f:
        f.write("# Random write cases made by make_random_cases.py --seed %d --count %d; do not edit.\n"
                % (args.seed, args.count))
        for _ in range(args.count):
            f.write(random_case(rng))


if __name__ == "__main__":
    main()

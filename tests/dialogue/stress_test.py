# SPDX-FileCopyrightText: 2026 The iondrill authors
# SPDX-License-Identifier: MIT
"""Thousands of generated inputs, right answers to garbage, fed to the real
iondrill; every run must end by itself, cleanly, saying only its own lines."""
import os
import random
import sys
from concurrent.futures import ThreadPoolExecutor

from drill import check, learn_table, run

CASES = int(os.environ.get("STRESS_CASES", 3000))  # fewer where each run is slow
NOTATION = learn_table()


def make_input(rng):
    right = list(NOTATION.values())
    swapcase = lambda s: bytes(c ^ 0x20 if chr(c).isalpha() and rng.random() < 0.5 else c for c in s)
    makers = [
        lambda: rng.choice(right),
        lambda: swapcase(rng.choice(right)),
        lambda: rng.choice(right) + b"\r",
        lambda: b"\0" + rng.choice(right),
        lambda: b" " * rng.randint(1, 3),
        lambda: rng.randbytes(rng.choice([1, 2, 5, 14, 15, 16, 17, 100, 5000])),
        lambda: bytes([rng.choice(b"xA\r\0 ")]) * rng.choice([15, 16, 17, 100000]),
    ]
    count = rng.choice([b"%d" % rng.randint(1, 12)] * 8 + [b"0", b"-3", b"", b"abc", b"99999999999", rng.randbytes(6)])
    lines = [count] + [rng.choice(makers)() for _ in range(rng.randint(0, 40))]
    if rng.random() < 0.2:
        lines.insert(rng.randint(1, len(lines)), b"")  # an empty answer stops the run
    data = b"\n".join(lines) + b"\n"
    return data[: rng.randint(0, len(data))] if rng.random() < 0.3 else data


def trial(case):
    stdin = make_input(random.Random(case))
    try:
        check(stdin, run(stdin), NOTATION)
    except Exception as e:  # a timeout, a bad status or stderr, or a bad transcript
        return f"case {case} (random.Random({case})): {e}\n  input: {stdin[:300]!r}"


failures = [f for f in ThreadPoolExecutor().map(trial, range(CASES)) if f]
print(*failures[:5], sep="\n")
print(f"stress: {CASES - len(failures)} passed, {len(failures)} failed")
sys.exit(1 if failures else 0)

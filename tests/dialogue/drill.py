# SPDX-FileCopyrightText: 2026 The iondrill authors
# SPDX-License-Identifier: MIT
"""What the dialogue tests and the stress test share: running the real
iondrill and the shapes of the lines it prints."""
import os
import re
import subprocess
import sys
import unittest

BIN = os.environ.get("IONDRILL", "build/iondrill")  # the program under test
# A Windows build runs under wine, through a relay that turns CRLF back into LF;
# the web page in a browser, through a relay that types into its field.
HERE = os.path.dirname(__file__)
RELAY = {".exe": [sys.executable, os.path.join(HERE, "crlf_relay.py")],
         ".html": ["node", os.path.join(HERE, "..", "web", "relay.mjs")]}.get(os.path.splitext(BIN)[1], [])
DRILL, RELAYED, WEB = RELAY + [BIN], bool(RELAY), BIN.endswith(".html")  # RELAYED: the process started is not the drill
# A browser starts in seconds and types each line as a learner would.
TIMEOUT = 120 if WEB else 10  # for a whole run
PATIENCE = 30 if WEB else 5  # for the next output
# Draws that show every row's notation: 2000 miss one of the 40 with a chance
# of 1e-21; 600, for a browser that types each line, of 1e-5.
DRAWS = 600 if WEB else 2000
PROMPT = b"Write the symbols and charges for the ions.\n\nHow many questions? "
VERDICT = rb"(Correct|Close|Incorrect)(?:\.|; correct answer is (\S+))\n"
QUESTION = rb"\n([^\n]+)\n"
SCORE = rb"\nNumber correct: (\d+) out of (\d+) \((\d+)%\)\n"


def run(stdin):
    """Feeds all of stdin at once; returns stdout once the program has ended."""
    typable(stdin)
    with subprocess.Popen(DRILL, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE) as p:
        try:
            out, err = p.communicate(stdin, timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            # A drill that hangs: a relay gets SIGTERM first, on which it ends
            # the browser or wine it started, which a SIGKILL would leave running.
            p.terminate()
            try:
                p.wait(10)
            except subprocess.TimeoutExpired:
                p.kill()
            raise
    assert p.returncode == 0 and err == b"", f"status {p.returncode}: {err[:2000]!r}"
    return out


def typable(data):
    """A text field carries printable text only: skips input with other bytes."""
    if WEB and re.search(rb"[^\n\x20-\x7e]", data):
        raise unittest.SkipTest("a text field cannot carry CR, NUL or raw bytes")


def learn_table():
    """Answers wrongly until every ion's notation has been shown; name -> notation."""
    out = run(b"%d\n" % DRAWS + b"x\n" * DRAWS + b"\n")
    pairs = re.findall(rb"\n([^\n]+)\nIncorrect; correct answer is (\S+)\n", out)
    notation = dict(pairs)
    assert len(pairs) == DRAWS and len(set(pairs)) == len(notation), "a name got two notations"
    assert len(notation) == 40, f"{len(notation)} of the 40 rows drawn"
    return notation


def lines(data):
    """The lines the drill reads from data: each cut to 15 bytes, a CR right
    before its line break dropped, ended at a NUL; then, endlessly, the empty
    line that the end of input reads as."""
    *ended, last = data.split(b"\n")
    for raw in ended:
        line = raw[:-1] if raw.endswith(b"\r") and len(raw) <= 15 else raw[:15]
        yield line.split(b"\0")[0]
    if last:
        yield last[:15].split(b"\0")[0]
    while True:
        yield b""


def verdict(answer, notation):
    return b"Correct" if answer == notation else b"Close" if answer.upper() == notation.upper() else b"Incorrect"


def check(stdin, out, notation):
    """Walks the transcript `out` beside the lines typed (`stdin`): every
    verdict must judge its own line by `notation` (name -> notation), and the
    score, if printed, agree with the verdicts."""
    assert out.startswith(PROMPT), "no prompt"
    typed = lines(stdin)
    count = re.match(rb"[ \t\n\v\f\r]*([-+]?\d*)", next(typed))[1]
    count = min(int(count), 2**31 - 1) if count.strip(b"+-") else 0
    pos, asked, correct = len(PROMPT), 0, 0
    while pos < len(out):
        score = re.compile(SCORE).match(out, pos)
        if score:
            assert score.end() == len(out), "output after the score line"
            got = tuple(map(int, score.groups()))
            assert asked == count, f"score after {asked} of {count} questions"
            assert got == (correct, count, correct * 100 // count), f"score {got} after {correct}/{asked}"
            return
        turn = re.compile(QUESTION + b"(?:" + VERDICT + b")?").match(out, pos)
        assert turn and turn[1] in notation, f"strange line at byte {pos}: {out[pos:pos + 60]!r}"
        assert turn[2] or turn.end() == len(out), "a question left unanswered mid-run"
        assert turn[3] in (None, notation[turn[1]]), f"wrong notation shown for {turn[1]!r}"
        assert asked < count, f"question {asked + 1} of a count of {count}"
        answer = next(typed)
        assert turn[2] == (verdict(answer, notation[turn[1]]) if answer else None), f"{turn[2]} for {answer!r}"
        asked, correct, pos = asked + 1, correct + (turn[2] == b"Correct"), turn.end()
    assert count < 1 if asked == 0 else turn[2] is None, "the drill stopped before the count, unasked"

#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The iondrill authors
# SPDX-License-Identifier: MIT
# Speed and memory of a Release build fed over pipes, then start-up and
# memory of the static x86_64 archive's build beside it and beside a minimal C
# drill. Needs bash 5, awk, strace, GNU time, hyperfine and a C compiler,
# which `tools/deps bench` installs. Prints figures; asserts nothing.
# The cat before each program keeps its input a pipe, as its output is.
# shellcheck disable=SC2002
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset default -B build-bench >/dev/null
cmake --build build-bench >/dev/null
[ -e build-glibc/source ] || tools/deps glibc build-glibc  # the glibc the static program links
cmake --preset linux-x86_64 -B build-bench-static >/dev/null
cmake --build build-bench-static >/dev/null
bin=build-bench/iondrill
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cc -O2 -o "$tmp/minimal_drill" bench/minimal_drill.c

# A session of $1 questions, each answered "x", then the final Enter.
session() { awk -v n="$1" 'BEGIN { print n; for (i = 0; i < n; i++) print "x"; print "" }' >"$tmp/in-$1"; }
for n in 1000 200000 1000000; do session "$n"; done

n=200000
t0=$EPOCHREALTIME
cat "$tmp/in-$n" | "$bin" | cat >/dev/null
t1=$EPOCHREALTIME
awk -v n="$n" -v t0="$t0" -v t1="$t1" 'BEGIN {
    printf "questions:            %d over pipes\n", n
    printf "wall time:            %.3f s\n", t1 - t0
    printf "questions per second: %.0f\n", n / (t1 - t0) }'

cat "$tmp/in-$n" | strace -c -e trace=write -o "$tmp/strace" "$bin" | cat >/dev/null
awk -v n="$n" '$NF == "write" { printf "write(2) per question: %.4f (%d calls)\n", $4 / n, $4 }' "$tmp/strace"

# Peak memory swings by some 5% from run to run: five runs each, least and most.
rss() {
    for _ in 1 2 3 4 5; do
        cat "$2" | /usr/bin/time -f %M -o "$tmp/rss" "$1" | cat >/dev/null
        cat "$tmp/rss"
    done | sort -n | sed -n '1p;$p' | paste -sd -
}
for m in 1000 200000 1000000; do
    printf 'peak RSS, %7d questions: %s KiB\n' "$m" "$(rss "$bin" "$tmp/in-$m")"
done

# Start to end on no input (the prompt, then the end of input ends the drill),
# by hyperfine: 300 runs of each after 20 warm-ups, the median; then peak
# memory over a session of 1000 questions.
hyperfine -N -w 20 -r 300 --style none --export-csv "$tmp/starts.csv" \
    "$tmp/minimal_drill" "$bin" build-bench-static/iondrill >/dev/null
c=$(awk -F, 'NR == 2 { print $4 }' "$tmp/starts.csv")  # the minimal C drill's
printf '%-30s %9s %12s %14s\n' program 'start, ms' 'x minimal C' 'peak RSS, KiB'
tail -n +2 "$tmp/starts.csv" | while IFS=, read -r b _ _ t _; do
    awk -v b="${b#"$tmp"/}" -v t="$t" -v c="$c" -v m="$(rss "$b" "$tmp/in-1000")" \
        'BEGIN { printf "%-30s %9.3f %12.2f %14s\n", b, t * 1000, t / c, m }'
done

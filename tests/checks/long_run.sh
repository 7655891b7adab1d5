#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The iondrill authors
# SPDX-License-Identifier: MIT
# long_run.sh FAKETIME PREDICT DRILL: a run just long enough that numright * 100
# passes the int range, every answer right. The drill's clock is held still
# by faketime, so predict_answers, seeded with that second, draws what it draws.
set -euo pipefail
count=$((2 ** 31 / 100 + 1)) when='2026-01-01 00:00:00'
want="Correct.

Number correct: $count out of $count (100%)"
got=$({ echo "$count"; "$2" "$(TZ=UTC date -d "$when" +%s)" "$count"; } |
    TZ=UTC ASAN_OPTIONS=verify_asan_link_order=0 "$1" "$when" "$3" | tail -c 200)
echo "long run: ...${got: -60}"
[[ $got == *"$want" ]]

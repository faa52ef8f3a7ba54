#!/usr/bin/env bash
# window_idle.sh GAME [GAME ...]: the share of a core each game takes sitting on the main menu in a window
# with no input. Each game starts with a fresh save folder, is left SETTLE seconds (20) to boot and settle,
# then its CPU time (user + system, from /proc) is read over the next SPAN seconds (20). ROUNDS rounds (3),
# the games in turn within a round; prints each run and each game's median. Without a display it runs
# itself under xvfb-run on a 1280 x 1024 screen.
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: window_idle.sh GAME [GAME ...]" >&2; exit 2; }
if [ -z "${DISPLAY:-}" ]; then exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"; fi
settle=${SETTLE:-20}
span=${SPAN:-20}
rounds=${ROUNDS:-3}
tick=$(getconf CLK_TCK)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# utime + stime of a process, in clock ticks (fields 14 and 15 of its stat line, after the name).
cpu_ticks() { sed 's/^.*) //' "/proc/$1/stat" | awk '{print $12 + $13}'; }

for ((r = 1; r <= rounds; ++r)); do
    for g in "$@"; do
        data=$work/data-$r-$(basename "$g")-$RANDOM
        "$g" --data-dir "$data" >"$work/log" 2>&1 &
        pid=$!
        sleep "$settle"
        a=$(cpu_ticks $pid)
        t0=$(date +%s%N)
        sleep "$span"
        b=$(cpu_ticks $pid)
        t1=$(date +%s%N)
        kill -TERM $pid
        wait $pid || true
        awk -v g="$g" -v r=$r -v d=$((b - a)) -v tick="$tick" -v ns=$((t1 - t0)) \
            'BEGIN { printf "%s round %d: %.2f %% of a core\n", g, r, 100 * d / tick / (ns / 1e9) }' |
            tee -a "$work/runs"
    done
done
for g in "$@"; do
    # From the start of the line: one game's path can end another's.
    awk -v g="$g round " 'index($0, g) == 1 {print $(NF-4)}' "$work/runs" | sort -g |
        awk -v g="$g" '{v[NR] = $1} END { printf "%s: median %.2f %% of a core over %d runs\n", g, (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2), NR }'
done

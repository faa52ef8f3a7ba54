#!/usr/bin/env bash
# window_start.sh GAME [GAME ...]: how long each game takes from its start to its first frame on screen in a
# window, and the whole run of one frame (start, the frame, quitting). Each run has a fresh save folder;
# ROUNDS rounds (11), the games in turn within a round; prints each game's medians. The first frame's time
# is the game's own "first frame shown after N ms" line (taken from before main), where it logs one: on the
# terminal (older games) or in the log file of the data folder.
# Without a display it runs itself under xvfb-run on a 1280 x 1024 screen.
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: window_start.sh GAME [GAME ...]" >&2; exit 2; }
if [ -z "${DISPLAY:-}" ]; then exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"; fi
rounds=${ROUNDS:-11}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

median() { sort -g | awk '{v[NR] = $1} END { if (NR == 0) print "-"; else print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

for ((r = 1; r <= rounds; ++r)); do
    for ((k = 1; k <= $#; ++k)); do
        g=${!k}
        data=$work/data-$r-$k
        t0=$(date +%s%N)
        "$g" --frames 1 --data-dir "$data" >"$work/log" 2>&1 || { cat "$work/log" >&2; exit 1; }
        t1=$(date +%s%N)
        echo $(((t1 - t0) / 1000000)) >>"$work/whole-$k"
        cat "$work/log" "$data/stompwalk.log" 2>/dev/null |
            sed -n 's/.*first frame shown after \([0-9]*\) ms.*/\1/p' | head -1 >>"$work/first-$k"
    done
done
for ((k = 1; k <= $#; ++k)); do
    echo "${!k}: first frame $(median <"$work/first-$k") ms, whole one-frame run $(median <"$work/whole-$k") ms (medians of $rounds)"
done

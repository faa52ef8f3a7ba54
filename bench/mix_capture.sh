#!/usr/bin/env bash
# mix_capture.sh [BUILD] [SEED] [LEVELS]: lets the bot play LEVELS levels (20) headless with seed SEED (1),
# captures what a player would hear (the game's own mix, by the game's clock) and prints its peak, the
# samples at full scale, its longest digital silence and the RMS level of every clip. BUILD is a release
# tree (build/release).
set -euo pipefail
build=${1:-build/release}
seed=${2:-1}
levels=${3:-20}
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/app/stompwalk" --headless --autoplay --levels "$levels" --seed "$seed" --data-dir "$work/data" \
    --capture-audio "$work/mix.wav" 2>/dev/null | tail -n 1
"$build/tools/mixstat/stompwalk-mixstat" "$work/mix.wav" "$root/assets/Audio"

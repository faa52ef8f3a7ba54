#!/usr/bin/env bash
# window_last_run.sh GAME: a window's game keeps its run in the data folder; played back headless, every
# state hash matches. An edited or unreadable replay ends with status 1 and says why.
set -uo pipefail
game=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

xvfb-run -a -s "-screen 0 1280x1024x24" "$game" --frames 240 --key Right@60-200 --data-dir "$dir/data" ||
    fail "the window's run"
[ -f "$dir/data/last-run.replay" ] || fail "no last-run.replay in the data folder"
tail -1 "$dir/data/last-run.replay" | grep -q '"end"' || fail "the window's run left its replay open"

out=$("$game" --replay "$dir/data/last-run.replay" --headless) || fail "the replay: $out"
echo "$out"
grep -q '^replay: every state hash matched' <<<"$out" || fail "a check did not match"

# One check's state hash changed: the replay names that frame and fails.
sed '0,/"check"/s/"check","[0-9a-f]\{16\}"/"check","0123456789abcdef"/' "$dir/data/last-run.replay" \
    >"$dir/edited.replay"
out=$("$game" --replay "$dir/edited.replay" --headless)
[ $? -eq 1 ] || fail "an edited replay did not end with status 1"
first=$(grep -m1 '"check"' "$dir/edited.replay" | sed 's/^\[\([0-9]*\),.*/\1/')
grep -q "^replay: frame $first differs first: " <<<"$out" || fail "the edited check (frame $first) was not named: $out"

out=$("$game" --replay /dev/null --headless 2>&1)
[ $? -eq 1 ] || fail "a device read as a replay did not end with status 1"
grep -q 'the replay cannot be read: /dev/null' <<<"$out" || fail "$out"
echo "ok"

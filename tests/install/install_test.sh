#!/usr/bin/env bash
# install_test.sh BUILD_DIR [CMAKE]: installs the build into a fresh prefix and plays the installed game from
# another folder, as a player who installed it would: the executables, the content, the desktop entry and
# its icon where the desktop looks for them, and the game reading its content from the prefix.
set -euo pipefail

build=$1
cmake=${2:-cmake}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
fail() {
    echo "install_test: $*" >&2
    exit 1
}

"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" || fail "cmake --install failed: $(tail -5 "$work/install.log")"

for f in bin/stompwalk bin/stompwalk-check share/stompwalk/Data/PlayerData.json share/stompwalk/Scenes/Boot.json \
    share/applications/stompwalk.desktop share/icons/hicolor/256x256/apps/stompwalk.png share/man/man6/stompwalk.6; do
    [ -s "$prefix/$f" ] || fail "$f is not installed"
done
[ -x "$prefix/bin/stompwalk" ] || fail "bin/stompwalk is not executable"

# The icon is a PNG of 256 x 256 pixels: the signature, then the header's width and height.
icon=$prefix/share/icons/hicolor/256x256/apps/stompwalk.png
[ "$(od -An -tx1 -N8 "$icon" | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "the icon is not a PNG"
[ "$(od -An -tu1 -j16 -N8 "$icon" | tr -s ' ' | sed 's/^ //')" = "0 0 1 0 0 0 1 0" ] || fail "the icon is not 256 x 256"

desktop-file-validate "$prefix/share/applications/stompwalk.desktop" || fail "the desktop entry does not validate"
grep -qx 'Icon=stompwalk' "$prefix/share/applications/stompwalk.desktop" || fail "the desktop entry names another icon"
grep -qx 'Exec=stompwalk' "$prefix/share/applications/stompwalk.desktop" || fail "the desktop entry runs another command"

# From a folder that holds no content, with nothing pointing at the source tree.
elsewhere=$work/elsewhere
mkdir -p "$elsewhere"
cd "$elsewhere"
unset STOMPWALK_ASSETS
export STOMPWALK_DATA=$work/data
"$prefix/bin/stompwalk" --headless --frames 60 >"$work/run.log" 2>&1 || fail "the installed game failed: $(cat "$work/run.log")"
[ -s "$work/data/Config.es3" ] || fail "the installed game wrote no settings in $work/data"
# A player's terminal stays quiet; the log file and --verbose have the bridge's lines.
[ ! -s "$work/run.log" ] || fail "a player's terminal shows: $(head -3 "$work/run.log")"
grep -q "bridge: channel" "$work/data/stompwalk.log" || fail "the log file lacks the bridge's lines"
"$prefix/bin/stompwalk" --headless --frames 10 --verbose >"$work/verbose.log" 2>&1 || fail "--verbose failed"
grep -q "bridge: channel" "$work/verbose.log" || fail "--verbose does not print the whole log: $(cat "$work/verbose.log")"
man --warnings -E UTF-8 -l "$prefix/share/man/man6/stompwalk.6" >"$work/page.txt" 2>"$work/page.err" || fail "man -l failed"
[ ! -s "$work/page.err" ] || fail "the manual page has faults: $(cat "$work/page.err")"
grep -q -- "--verbose" "$work/page.txt" || fail "the manual page does not say what --help says"
"$prefix/bin/stompwalk-check" >"$work/check.log" 2>&1 || fail "the installed content has problems: $(cat "$work/check.log")"
grep -q "$prefix/share/stompwalk: no problems" "$work/check.log" || fail "stompwalk-check read other content: $(cat "$work/check.log")"

# The content it plays is the installed one: with the installed boot scene broken (the source tree's is
# whole), the game stops on that file.
echo '{' >"$prefix/share/stompwalk/Scenes/Boot.json"
if "$prefix/bin/stompwalk" --headless --frames 60 >"$work/broken.log" 2>&1; then
    fail "the game ran with the installed boot scene broken: it reads other content"
fi
grep -q "Scenes/Boot.json: does not parse" "$work/broken.log" || fail "the failure does not name the boot scene: $(cat "$work/broken.log")"
echo "install_test: installed in $prefix and played from $elsewhere"

#!/usr/bin/env bash
# deb_test.sh BUILD_DIR: makes the Debian package of the build, installs it into a scratch root with dpkg
# (unpacks it there when not root), and plays the installed game headless for a level from another folder,
# as a player who installed the package would. With lintian at hand, the package has no lintian error.
set -euo pipefail

build=$1
src=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "deb_test: $*" >&2
    exit 1
}

deb=$("$src/packaging/make-deb" "$build" "$work/out") || fail "make-deb failed"
[ -s "$deb" ] || fail "no package at $deb"
dpkg-deb --field "$deb" Package Section Depends >"$work/fields"
grep -qx 'Package: stompwalk' "$work/fields" || fail "the package is not named stompwalk: $(cat "$work/fields")"
grep -q '^Depends: .*libsdl2-2.0-0.*fonts-wqy-microhei' "$work/fields" || fail "the package depends on too little: $(cat "$work/fields")"

root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
if [ "$(id -u)" -eq 0 ]; then
    PATH=$PATH:/usr/sbin:/sbin dpkg --root="$root" --force-depends -i "$deb" >"$work/dpkg.log" 2>&1 ||
        fail "dpkg -i failed: $(cat "$work/dpkg.log")"
    dpkg --root="$root" -s stompwalk | grep -qx 'Status: install ok installed' || fail "dpkg does not list it as installed"
else
    dpkg-deb -x "$deb" "$root"
fi

for f in usr/games/stompwalk usr/games/stompwalk-check usr/share/stompwalk/Data/PlayerData.json \
    usr/share/stompwalk/Scenes/Boot.json usr/share/applications/stompwalk.desktop \
    usr/share/icons/hicolor/256x256/apps/stompwalk.png usr/share/man/man6/stompwalk.6.gz \
    usr/share/doc/stompwalk/copyright usr/share/doc/stompwalk/changelog.gz; do
    [ -s "$root/$f" ] || fail "$f is not in the package"
done

# The manual page renders without a complaint and says what --help says.
page=$root/usr/share/man/man6/stompwalk.6.gz
MANWIDTH=100 man --warnings -E UTF-8 -l "$page" >"$work/page.txt" 2>"$work/page.err" || fail "man -l failed: $(cat "$work/page.err")"
[ ! -s "$work/page.err" ] || fail "the manual page has faults: $(cat "$work/page.err")"
"$root/usr/games/stompwalk" --help >"$work/help.txt"
for option in $(grep -o -- '--[a-z-]*' "$work/help.txt" | sort -u); do
    grep -q -- "$option" "$work/page.txt" || fail "the manual page leaves out $option"
done

# From a folder that holds no content, with nothing pointing at the source tree.
elsewhere=$work/elsewhere
mkdir -p "$elsewhere"
cd "$elsewhere"
unset STOMPWALK_ASSETS
export STOMPWALK_DATA=$work/data
"$root/usr/games/stompwalk" --headless --autoplay --levels 1 >"$work/run.out" 2>"$work/run.err" ||
    fail "the installed game failed: $(cat "$work/run.err")"
tail -1 "$work/run.out" | grep -q '"levelsWon":1,' || fail "the installed game won no level: $(tail -1 "$work/run.out")"
[ ! -s "$work/run.err" ] || fail "a player's terminal shows: $(head -5 "$work/run.err")"
grep -q "stompwalk .* started" "$work/data/stompwalk.log" || fail "no log file in the data folder"

if [ "$(id -u)" -eq 0 ]; then
    PATH=$PATH:/usr/sbin:/sbin dpkg --root="$root" -r stompwalk >"$work/remove.log" 2>&1 || fail "dpkg -r failed: $(cat "$work/remove.log")"
    left=$(cd "$root" && find . -path ./var -prune -o -type f -print | head -5)
    [ -z "$left" ] || fail "removing the package left $left"
fi

if command -v lintian >/dev/null; then
    lintian --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || true
    if grep -q '^E:' "$work/lintian.log"; then fail "lintian errors: $(grep '^E:' "$work/lintian.log")"; fi
fi
echo "deb_test: $(basename "$deb") installed in $root and played from $elsewhere"

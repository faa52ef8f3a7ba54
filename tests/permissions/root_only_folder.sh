#!/usr/bin/env bash
# The tests whose bodies run as an unprivileged user, with the content under a folder only root may enter,
# as in a clone made in a `mktemp -d` folder: those bodies must read nothing of the clone.
# Usage: root_only_folder.sh TEST_BINARY ASSETS FILTER
set -euo pipefail
binary=${1:?test binary}
assets=${2:?assets folder}
filter=${3:?gtest filter}
if [ "$(id -u)" != 0 ]; then
    echo "not run as root: a folder only root may enter cannot be made"
    exit 77
fi
box=$(mktemp -d)
trap 'rm -rf "$box"' EXIT
chmod 700 "$box"
cp -r "$assets" "$box/assets"
out=$(STOMPWALK_ASSETS="$box/assets" "$binary" --gtest_filter="$filter" 2>&1) || {
    echo "$out"
    exit 1
}
echo "$out"
# A skip would pass without showing anything.
if grep -q "SKIPPED" <<<"$out" || ! grep -q "PASSED" <<<"$out"; then
    echo "root_only_folder: the tests did not run their bodies"
    exit 1
fi

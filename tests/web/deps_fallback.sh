#!/usr/bin/env bash
# web-deps against the mirror itself, building nothing: a pin the mirror no longer serves falls back to the
# newest served version of the same upstream release, and a release it does not serve at all is an error
# naming the package.
set -uo pipefail
cd "$(dirname "$0")/../.."
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0
check() {
    if [ "$2" = 0 ]; then echo "ok   $1"; else echo "FAIL $1"; failed=1; fi
}
resolve() { STOMPWALK_WEB_PINS="$1" scripts/web-deps --resolve 2>"$tmp/err"; }

# The pins as they are resolve (a pin the mirror dropped is told, and is no failure).
out=$(scripts/web-deps --resolve 2>"$tmp/err")
check "web-deps' pins resolve to served versions" $?
sed 's/^/     /' "$tmp/err"

# A version never published, of zlib's upstream release: a served one of that release stands in, is said
# so, and can really be fetched.
out=$(resolve "zlib=1:1.2.13.dfsg-0~gone")
status=$?
version=${out#zlib=}
[ $status = 0 ] && [[ $out == zlib=1:1.2.13.dfsg-* ]] && [ "$version" != "1:1.2.13.dfsg-0~gone" ] &&
    grep -q "zlib 1:1.2.13.dfsg-0~gone is no longer served: building $version instead" "$tmp/err"
check "an unserved zlib pin resolves to a served zlib of its release ($out)" $?
cache=${XDG_CACHE_HOME:-${HOME:-/tmp}/.cache}/stompwalk/web/apt
(cd "$tmp" && apt-get -o "Dir::Etc::SourceList=$cache/etc/sources.list" \
    -o "Dir::Etc::SourceParts=$cache/etc/sources.list.d" -o "Dir::State::Lists=$cache/lists" \
    -o "Dir::Cache=$cache/cache" -o "APT::Sandbox::User=root" -qq source --download-only "$out" >/dev/null 2>&1) &&
    ls "$tmp"/zlib_*.orig.tar.* >/dev/null 2>&1
check "the version it resolved to is fetched whole" $?

# The pins' order is kept, and a served pin stays as it is.
out=$(resolve "libsdl2=2.26.5+dfsg-1 libpng1.6=1.6.39-2+deb12u0~gone")
[ $? = 0 ] && [ "$(sed -n 1p <<<"$out")" = "libsdl2=2.26.5+dfsg-1" ] &&
    [[ $(sed -n 2p <<<"$out") == libpng1.6=1.6.39-2* ]] && [ "$(sed -n 2p <<<"$out")" != "libpng1.6=1.6.39-2+deb12u0~gone" ]
check "a served pin stays beside a libpng that moves up ($(paste -sd' ' <<<"$out"))" $?

# No served version of the release: an error that names it.
resolve "zlib=1:9.9-1" >/dev/null
[ $? != 0 ] && grep -q "serves no source of zlib 1:9.9" "$tmp/err"
check "a release the mirror does not serve is an error naming it" $?

exit $failed

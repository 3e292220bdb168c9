#!/usr/bin/env bash
# What the README tells a new user to run: `make help` lists every target
# of the Makefile, and `man doc/vantrel.6` reads well in the source tree
# (no placeholder left for a build to fill in), as does the page a build
# configures, which names that build's folders.
#
#   docs.sh SOURCE_DIR BUILD_DIR
set -u
src=$1
build=$2

fail() {
    echo "FAIL: $*"
    exit 1
}

unset MAKEFLAGS MFLAGS MAKELEVEL
help=$(make -s -C "$src" help) || fail "make help"
targets=$(sed -n 's/^\([a-z][a-z-]*\):\([^=]\|$\).*/\1/p' "$src/Makefile" | sort -u)
[ -n "$targets" ] || fail "no targets found in the Makefile"
for t in $targets; do
    grep -Eq "^make $t( |$)" <<<"$help" || fail "make help does not list the target $t"
done

# The source page and the configured one, as man shows them (as written
# where man is not installed).
show() {
    if command -v man >/dev/null 2>&1; then
        LC_ALL=C MANWIDTH=1000 man -l "$1" 2>/dev/null
    else
        cat "$1"
    fi
}
page=$(show "$src/doc/vantrel.6") || fail "man cannot show doc/vantrel.6"
grep -q '@[A-Z_]*@' <<<"$page" && fail "doc/vantrel.6 shows a placeholder: $(grep -o '@[A-Z_]*@' <<<"$page" | head -1)"
grep -qF '\*(' <<<"$page" && fail "doc/vantrel.6 shows an undefined string"
grep -q "/usr/local/lib/vantrel" <<<"$page" || fail "doc/vantrel.6 does not name the default data folder"
data_dir=$(sed -n 's/^#define VANTREL_DATA_DIR "\(.*\)"$/\1/p' "$build/generated/vantrel_build.h")
[ -n "$data_dir" ] || fail "no data folder in the build's configuration"
built=$(show "$build/vantrel.6") || fail "man cannot show the build's page"
grep -qF "$data_dir" <<<"$built" || fail "the build's page does not name $data_dir"
echo "PASS"

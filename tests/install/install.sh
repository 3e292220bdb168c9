#!/usr/bin/env bash
# Installation as a packager does it: `make install` with a prefix, staged
# under DESTDIR in a temporary folder, then the staged engine run from an
# unrelated folder, `make run` from the build folder, and `make uninstall`,
# of the last install and of one named by its prefix.
#
#   install.sh SOURCE_DIR WORK_DIR
set -u
src=$1
work=$2
prefix=/opt/vantrel-install-test     # only ever written below DESTDIR
stage=$work/stage
root=$stage$prefix

fail() {
    echo "FAIL: $*"
    [ -f "$work/out.txt" ] && { echo "---- output"; cat "$work/out.txt"; }
    exit 1
}

# A make run by the test must not talk to the make that runs the tests.
unset MAKEFLAGS MFLAGS MAKELEVEL
unset VANTRELPBOOKDIR VANTRELSBOOKDIR VANTRELECODIR VANTRELLEARNDIR VANTRELDATADIR XDG_DATA_HOME
rm -rf "$work"
mkdir -p "$work/elsewhere" "$work/home"
export HOME=$work/home

make -C "$src" install BUILD="$work/build" PREFIX="$prefix" DESTDIR="$stage" JOBS=4 > "$work/install.log" 2>&1 \
    || { cat "$work/install.log"; fail "make install"; }
[ -e "$prefix" ] && fail "the install wrote outside DESTDIR"

# The installed files and their modes; nothing writable by others, no
# learning file, no folder beyond these.
(cd "$stage" && find . -mindepth 1 | sort | while read -r f; do echo "$(stat -c %a "$f") ${f#./}"; done) \
    > "$work/installed.txt"
p=${prefix#/}
cat > "$work/expected.txt" <<LIST
755 opt
755 $p
755 $p/bin
755 $p/bin/vantrel
755 $p/bin/vantrel-tune
755 $p/lib
755 $p/lib/vantrel
644 $p/lib/vantrel/SOURCES.md
644 $p/lib/vantrel/eco.vantrel
644 $p/lib/vantrel/pbook.vantrel
644 $p/lib/vantrel/sbook.vantrel
755 $p/share
755 $p/share/doc
755 $p/share/doc/vantrel
644 $p/share/doc/vantrel/LICENSE
644 $p/share/doc/vantrel/README.md
755 $p/share/man
755 $p/share/man/man6
644 $p/share/man/man6/vantrel.6
LIST
diff "$work/expected.txt" "$work/installed.txt" || fail "installed files or modes differ (expected, installed)"
cmp -s "$src/data/sbook.vantrel" "$root/lib/vantrel/sbook.vantrel" || fail "the secondary book was not copied as it is"

# The version comes from the build; the manual page names the prefix's folder.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$work/build/CMakeCache.txt")
[ -n "$version" ] || fail "no project version in the build"
[ "$("$root/bin/vantrel" --version | tail -1)" = "vantrel $version" ] || fail "--version does not print $version"
# (Read as man shows it where man is installed, else as written.)
page=$root/share/man/man6/vantrel.6
if command -v man >/dev/null 2>&1; then
    LC_ALL=C MANWIDTH=1000 man -l "$page" > "$work/page.txt" 2>/dev/null || fail "man cannot show the installed page"
    grep -q "vantrel $version" "$work/page.txt" || fail "the manual page has no version"
    grep -qF '\*(' "$work/page.txt" && fail "the manual page shows an undefined string"
else
    grep -qF ".ds vv \" $version" "$page" || fail "the manual page has no version"
    cp "$page" "$work/page.txt"
fi
grep -q "$prefix/lib/vantrel" "$work/page.txt" || fail "the manual page does not name the data folder"
grep -q "@VT_\|/usr/local" "$work/page.txt" && fail "the manual page names folders that are not this build's"

# The staged engine, started from an unrelated folder with nothing set,
# finds its books and ECO file beside its bin folder and makes a learning
# file in the user's data folder; the next run finds that file.
learn=$HOME/.local/share/vantrel/learn.vantrel
for prog in vantrel vantrel-tune; do
    rm -rf "$HOME/.local"
    (cd "$work/elsewhere" && printf 'bk\nforce\ne4\ne5\nNf3\nbk\nquit\n' | timeout 60 "$root/bin/$prog" -x-) \
        > "$work/out.txt" 2>&1
    for line in "primary book $root/lib/vantrel/pbook.vantrel, " "secondary book $root/lib/vantrel/sbook.vantrel, " \
                "eco file $root/lib/vantrel/eco.vantrel, " "created learn file $learn" \
                "learning file $learn, 262144 bytes" " C40 King's Knight Opening"; do
        grep -qF "$line" "$work/out.txt" || fail "$prog did not print: $line"
    done
    grep -q "Cannot open" "$work/out.txt" && fail "$prog did not find a book"
    # A folder of one's own without the books: the installed ones are read.
    (cd "$work/elsewhere" && printf 'quit\n' | timeout 60 "$root/bin/$prog" -x- -P "$work/elsewhere" -S "$work/elsewhere") \
        > "$work/out.txt" 2>&1
    grep -qF "primary book $root/lib/vantrel/pbook.vantrel, " "$work/out.txt" || fail "$prog did not fall back on its books"
    grep -q "Cannot open" "$work/out.txt" && fail "$prog did not fall back on its books"
    (cd "$work/elsewhere" && printf 'quit\n' | timeout 60 "$root/bin/$prog" -x-) > "$work/out.txt" 2>&1
    grep -qF "learning file $learn, 262144 bytes" "$work/out.txt" || fail "$prog did not find its learning file again"
    grep -q "created" "$work/out.txt" && fail "$prog made a second learning file"
done
[ -z "$(ls -A "$work/elsewhere")" ] || fail "files were written into the folder the engine was started in"

# `make run`: the engine of the build folder, started at the console from
# the source folder, reads data/ and writes nothing into the source tree.
had_learn=0
[ -e "$src/learn.vantrel" ] && had_learn=1
echo quit | make -s -C "$src" run BUILD="$work/build" JOBS=4 > "$work/out.txt" 2>&1 || fail "make run"
grep -qF "primary book $src/data/pbook.vantrel, " "$work/out.txt" || fail "make run did not read data/"
grep -qF "eco file $src/data/eco.vantrel, " "$work/out.txt" || fail "make run did not find the ECO file"
grep -q "telluser" "$work/out.txt" && fail "make run did not start in console mode"
[ $had_learn = 0 ] && [ -e "$src/learn.vantrel" ] && fail "make run wrote a learning file into the source tree"

# A second install under another prefix; `make uninstall PREFIX=` removes
# the first one's files (a learning file put beside the books, and the
# folder holding it, stays), then a bare `make uninstall` the last one's.
head -c 262144 /dev/zero > "$root/lib/vantrel/learn.vantrel"
second=$prefix-second
make -C "$src" install BUILD="$work/build" PREFIX="$second" DESTDIR="$stage" JOBS=4 > "$work/install.log" 2>&1 \
    || { cat "$work/install.log"; fail "make install under a second prefix"; }
[ -x "$stage$second/bin/vantrel" ] || fail "the second install put no engine in place"
make -C "$src" uninstall BUILD="$work/build" PREFIX="$prefix" DESTDIR="$stage" > "$work/out.txt" 2>&1 \
    || fail "make uninstall PREFIX=$prefix"
left=$(cd "$stage$prefix" && find . -type f | sort)
[ "$left" = "./lib/vantrel/learn.vantrel" ] || fail "after uninstall PREFIX=$prefix: $left"
[ -d "$root/share/doc/vantrel" ] && fail "the emptied doc folder stayed"
[ "$(cd "$stage$second" && find . -type f | wc -l)" = 9 ] || fail "uninstall PREFIX=$prefix removed the other install's files"
make -C "$src" uninstall BUILD="$work/build" PREFIX="$prefix" DESTDIR="$stage" > "$work/out.txt" 2>&1 \
    && fail "a second uninstall of the same prefix found a record"
grep -q "no record of an install under $prefix" "$work/out.txt" || fail "no message for a prefix with no install"
make -C "$src" uninstall BUILD="$work/build" DESTDIR="$stage" > "$work/out.txt" 2>&1 || fail "make uninstall"
left=$(cd "$stage" && find . -type f | sort)
[ "$left" = "./${p}/lib/vantrel/learn.vantrel" ] || fail "after uninstall: $left"
[ -f "$learn" ] || fail "uninstall removed the user's learning file"

rm -rf "$work"
echo "PASS"

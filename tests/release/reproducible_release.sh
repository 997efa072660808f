#!/bin/sh
# Both release archives are the same byte for byte when they are made from
# two copies of the source at different paths, under different time zones
# and umasks; SHA256.TXT covers every other file of the plain archive; and
# what they hold runs: VELOTAR.EXE and VELOCTL.EXE unpacked from the plain
# archive and from the FreeDOS package start in pcsim.
#
# Leaves for the archive tests (archive_test.cpp), in WORK_DIR: the archives
# in a/build/release/, the plain archive unpacked in plain/, the package in
# package/, and tracked.list, the source's tracked files, when it is a git
# work tree.
#
# Usage: reproducible_release.sh SOURCE_DIR WORK_DIR PCSIM
set -eu
source_dir=$1
work=$2
pcsim=$3

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

rm -rf "$work"
mkdir -p "$work"

if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git -C "$source_dir" ls-files >"$work/tracked.list"
fi

# A copy of the tracked source, as a clean checkout has it, without .git.
copy_source() {
    mkdir -p "$1"
    if [ -f "$work/tracked.list" ]; then
        git -C "$source_dir" ls-files -z | (cd "$source_dir" && xargs -0 tar -cf -) | tar -xf - -C "$1"
        # The commit time stamps the archive; the copies have no history.
        SOURCE_DATE_EPOCH=$(git -C "$source_dir" log -1 --format=%ct)
    else
        (cd "$source_dir" && tar --exclude='./build*' -cf - .) | tar -xf - -C "$1"
        SOURCE_DATE_EPOCH=1797724800
    fi
    export SOURCE_DATE_EPOCH
}

make_release() {  # directory, time zone, umask
    copy_source "$1"
    (cd "$1" && umask "$3" && TZ=$2 VELOTAR_BUILD_DIR="$1/build" sh scripts/release) | tail -n 2
}

first=$(make_release "$work/a" UTC0 022)
second=$(make_release "$work/a-much-longer-path/to/the/second/copy" America/Los_Angeles 077)
[ "$(echo "$first" | wc -l)" -eq 2 ] || fail "the first release gave: $first"
for archive in $first; do
    [ -f "$archive" ] || fail "no archive $archive"
    name=$(basename "$archive")
    twin=$(echo "$second" | grep "/$name\$") || fail "the second release has no $name"
    cmp "$archive" "$twin" || fail "the two copies of $name differ"
done
plain=$(echo "$first" | head -n 1)
package=$(echo "$first" | tail -n 1)
[ "$(basename "$package")" = VELOTAR.ZIP ] || fail "the package is $package"

mkdir -p "$work/plain" "$work/package"
unzip -q "$plain" -d "$work/plain"
unzip -q "$package" -d "$work/package"

# SHA256.TXT: a line for every other file of the archive, and the right sums.
listed=$(tr -d '\r' <"$work/plain/SHA256.TXT" | sed 's/^[0-9a-f]\{64\}  //' | LC_ALL=C sort | tr '\n' ' ')
others=$(unzip -Z1 "$plain" | grep -v '^SHA256.TXT$' | LC_ALL=C sort | tr '\n' ' ')
[ "$listed" = "$others" ] || fail "SHA256.TXT lists $listed; the archive's other files are $others"
(cd "$work/plain" && tr -d '\r' <SHA256.TXT | sha256sum -c --quiet -) || fail "SHA256.TXT does not match"

# The unpacked programs run: VELOCTL finds no copy, VELOTAR /D finds none.
run_programs() {  # where, directory holding VELOTAR.EXE and VELOCTL.EXE
    "$pcsim" "$2/VELOCTL.EXE" >"$work/veloctl.out" 2>&1 && status=0 || status=$?
    grep -q "Velotar is not installed." "$work/veloctl.out" || fail "VELOCTL.EXE from $1: $(cat "$work/veloctl.out")"
    [ "$status" -eq 2 ] || fail "VELOCTL.EXE from $1 ended with $status, not 2"
    "$pcsim" "$2/VELOTAR.EXE" /D >"$work/velotar.out" 2>&1 && status=0 || status=$?
    grep -q "No running version of Velotar was detected." "$work/velotar.out" \
        || fail "VELOTAR.EXE from $1: $(cat "$work/velotar.out")"
    [ "$status" -eq 3 ] || fail "VELOTAR.EXE /D from $1 ended with $status, not 3"
}
run_programs "$(basename "$plain")" "$work/plain"
run_programs "the package's BIN" "$work/package/BIN"
echo "PASS: $(basename "$plain") and VELOTAR.ZIP made twice, the same bytes; their programs run"

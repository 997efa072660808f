#!/bin/sh
# The release archive is the same byte for byte when it is made from two
# copies of the source at different paths, under different time zones and
# umasks; and what it holds runs: VELOTAR.EXE and VELOCTL.EXE unpacked from
# it start in pcsim.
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

# A copy of the tracked source, as a clean checkout has it.
copy_source() {
    mkdir -p "$1"
    if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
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
    (cd "$1" && umask "$3" && TZ=$2 VELOTAR_BUILD_DIR="$1/build" sh scripts/release) | tail -n 1
}

first=$(make_release "$work/a" UTC0 022)
second=$(make_release "$work/a-much-longer-path/to/the/second/copy" America/Los_Angeles 077)
case "$first" in */velotar-*.zip) ;; *) fail "no archive from the first release: $first" ;; esac
[ "$(basename "$first")" = "$(basename "$second")" ] || fail "the two archives are named differently"
cmp "$first" "$second" || fail "the two archives differ"

# Names, upper case and in order, and the checksums.
listing=$(unzip -Z1 "$first" | tr '\n' ' ')
[ "$listing" = "VELOTAR.EXE VELOCTL.EXE VELOTAR.TXT SHA256.TXT " ] || fail "the archive holds: $listing"
unpacked="$work/unpacked"
mkdir -p "$unpacked"
unzip -q "$first" -d "$unpacked"
(cd "$unpacked" && tr -d '\r' <SHA256.TXT | sha256sum -c --quiet -) || fail "SHA256.TXT does not match"

# The unpacked programs run.
"$pcsim" "$unpacked/VELOCTL.EXE" >"$work/veloctl.out" 2>&1 && status=0 || status=$?
grep -q "Velotar is not installed." "$work/veloctl.out" || fail "VELOCTL.EXE from the archive: $(cat "$work/veloctl.out")"
[ "$status" -eq 2 ] || fail "VELOCTL.EXE from the archive ended with $status, not 2"
"$pcsim" "$unpacked/VELOTAR.EXE" /D >"$work/velotar.out" 2>&1 && status=0 || status=$?
grep -q "No running version of Velotar was detected." "$work/velotar.out" \
    || fail "VELOTAR.EXE from the archive: $(cat "$work/velotar.out")"
[ "$status" -eq 3 ] || fail "VELOTAR.EXE /D from the archive ended with $status, not 3"
echo "PASS: $(basename "$first") made twice, the same bytes; its programs run"

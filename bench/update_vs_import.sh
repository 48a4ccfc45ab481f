#!/bin/sh
# "Update volume" against a new import, with quarnel-cli on tmpfs:
#  1. a generated tree of FILES files (default 200000; the tree of
#     import_vs_find.sh), imported with descriptions on, then updated unchanged
#     (descriptions on) against a new import of it with descriptions off;
#     target: the update takes at most 1.3 times as long.
#  2. PHOTOS copies of a real photo (default 1000), imported with descriptions
#     on; PHOTOS/100 of them are given another last-write time and the volume
#     is updated, against a new import with descriptions on; target: at least
#     20 times faster.
# Each timing is the median wall time of REPEAT runs (default 3).
#
# usage: bench/update_vs_import.sh [BUILD_DIR]   (FILES=, PHOTOS=, REPEAT= in the environment)
set -eu
cd "$(dirname "$0")/.."
BUILD_DIR=${1:-build}
FILES=${FILES:-200000}
PHOTOS=${PHOTOS:-1000}
REPEAT=${REPEAT:-3}
CLI="$(pwd)/$BUILD_DIR/bin/quarnel-cli"
PHOTO=/usr/share/gocode/src/github.com/rwcarlsen/goexif/exif/sample1.jpg
for tool in "$CLI" python3; do
    command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 1; }
done
[ -f "$PHOTO" ] || { echo "missing: $PHOTO (package golang-github-rwcarlsen-goexif-dev)" >&2; exit 1; }

BASE=/dev/shm
[ -d "$BASE" ] && [ -w "$BASE" ] || BASE=${TMPDIR:-/tmp}
WORK=$(mktemp -d "$BASE/quarnel-update-XXXXXX")
trap 'rm -rf "$WORK"' EXIT INT TERM
# A copy of the settings, so that the catalogs made here are registered there only.
mkdir "$WORK/program"
cp "$BUILD_DIR/generated/master.db3" "$WORK/program/master.db3"
PROGRAM="--program-folder $WORK/program"

seconds() { # command... -> wall seconds
    python3 - "$@" <<'PY'
import subprocess, sys, time
start = time.monotonic()
subprocess.run(sys.argv[1:], check=True, stdout=subprocess.DEVNULL)
print("%.3f" % (time.monotonic() - start))
PY
}
median() { tr ' ' '\n' | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
CATALOGS=0
new_catalog() { # a register name of its own for every catalog made
    CATALOGS=$((CATALOGS + 1))
    rm -f "$1"
    "$CLI" new "$1" "Bench $CATALOGS" $PROGRAM >/dev/null
}

sed -n '/^make_tree() {/,/^}/p' bench/import_vs_find.sh > "$WORK/make_tree.sh"
. "$WORK/make_tree.sh"

echo "== unchanged tree of $FILES files"
make_tree "$WORK/tree" "$FILES" >/dev/null
new_catalog "$WORK/kept.qnc"
"$CLI" import "$WORK/kept.qnc" "$WORK/tree" --name Tree $PROGRAM >/dev/null
updates=""; imports=""
for i in $(seq "$REPEAT"); do
    updates="$updates $(seconds "$CLI" update "$WORK/kept.qnc" Tree $PROGRAM)"
    new_catalog "$WORK/fresh.qnc"
    imports="$imports $(seconds "$CLI" import "$WORK/fresh.qnc" "$WORK/tree" --name Tree --no-descriptions $PROGRAM)"
done
u=$(echo $updates | median); f=$(echo $imports | median)
echo "update (descriptions on): $u s   import (descriptions off): $f s   ratio $(python3 -c "print('%.2f' % ($u / $f))") (target <= 1.3)"
rm -rf "$WORK/tree" "$WORK/kept.qnc" "$WORK/fresh.qnc"

echo "== $PHOTOS photos, $((PHOTOS / 100)) changed"
mkdir -p "$WORK/photos"
for i in $(seq "$PHOTOS"); do cp "$PHOTO" "$WORK/photos/p$i.jpg"; done
updates=""; imports=""
for i in $(seq "$REPEAT"); do
    new_catalog "$WORK/kept.qnc"
    "$CLI" import "$WORK/kept.qnc" "$WORK/photos" --name Photos $PROGRAM >/dev/null
    for j in $(seq "$((PHOTOS / 100))"); do touch -d "@$((1000000000 + i * 100 + j))" "$WORK/photos/p$((j * 97 % PHOTOS + 1)).jpg"; done
    updates="$updates $(seconds "$CLI" update "$WORK/kept.qnc" Photos $PROGRAM)"
    new_catalog "$WORK/fresh.qnc"
    imports="$imports $(seconds "$CLI" import "$WORK/fresh.qnc" "$WORK/photos" --name Photos $PROGRAM)"
done
u=$(echo $updates | median); f=$(echo $imports | median)
echo "update: $u s   import (descriptions on): $f s   $(python3 -c "print('%.1f' % ($f / $u))") times faster (target >= 20)"

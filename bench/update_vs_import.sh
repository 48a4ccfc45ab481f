#!/bin/sh
# "Update volume" against a new import, with quarnel-cli on tmpfs:
#  1. a generated tree of FILES files (default 200000; the tree of
#     import_vs_find.sh), imported with descriptions on, then updated unchanged
#     (descriptions on) against a new import of it with descriptions off;
#     target: the update takes at most 1.3 times as long.
#  2. PHOTOS copies of a real photo (default 1000) under their own names,
#     imported with descriptions on; before each update CHANGED of them
#     (default PHOTOS/100) are rewritten with other content (ImageMagick), so
#     the update describes them again; against a new import with descriptions
#     on; target: at least 20 times faster.
# The update and its baseline alternate, PAIRS times (default 5); each line
# shows the pair, the summary the median wall time and the median processor
# time (user and system, the describe helpers included), with the load average
# before and after: on a shared machine the processor time is the steadier one.
# QUARNEL_UPDATE_TIMES=1 in the environment also prints the update's phases.
#
# usage: bench/update_vs_import.sh [BUILD_DIR]   (FILES=, PHOTOS=, CHANGED=, PAIRS= in the environment)
set -eu
cd "$(dirname "$0")/.."
BUILD_DIR=${1:-build}
FILES=${FILES:-200000}
PHOTOS=${PHOTOS:-1000}
CHANGED=${CHANGED:-$((PHOTOS / 100))}
PAIRS=${PAIRS:-5}
CLI="$(pwd)/$BUILD_DIR/bin/quarnel-cli"
PHOTO=/usr/share/gocode/src/github.com/rwcarlsen/goexif/exif/sample1.jpg
for tool in "$CLI" python3 convert; do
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

run() { # command... -> "wall cpu" in seconds; cpu counts the children the command waited for
    python3 - "$@" <<'PY'
import os, resource, subprocess, sys, time
before = resource.getrusage(resource.RUSAGE_CHILDREN)
start = time.monotonic()
done = subprocess.run(sys.argv[1:], check=True, stdout=subprocess.DEVNULL,
                      stderr=subprocess.PIPE, text=True)
wall = time.monotonic() - start
# The closing box is left out; phase times and failures are shown.
sys.stderr.write("".join(line for line in done.stderr.splitlines(True)
                         if not line.startswith("INFO: ")))
after = resource.getrusage(resource.RUSAGE_CHILDREN)
cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
print("%.3f %.3f" % (wall, cpu))
PY
}
median() { tr ' ' '\n' | grep . | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
load() { cut -d' ' -f1-3 /proc/loadavg; }
new_catalog() { # a register name of its own for every catalog made (also in a subshell)
    rm -f "$1"
    "$CLI" new "$1" "Bench $$ $(date +%s%N)" $PROGRAM >/dev/null
}
# pairs NAME: runs update_once and baseline_once PAIRS times, alternating which goes first.
pairs() {
    uw=""; uc=""; bw=""; bc=""
    echo "load average before: $(load)"
    for i in $(seq "$PAIRS"); do
        prepare_pair "$i"
        if [ $((i % 2)) -eq 1 ]; then
            u=$(update_once); b=$(baseline_once)
        else
            b=$(baseline_once); u=$(update_once)
        fi
        echo "  pair $i: update ${u% *} s (cpu ${u#* } s), $1 ${b% *} s (cpu ${b#* } s)"
        uw="$uw ${u% *}"; uc="$uc ${u#* }"; bw="$bw ${b% *}"; bc="$bc ${b#* }"
    done
    echo "load average after: $(load)"
    UW=$(echo $uw | median); UC=$(echo $uc | median)
    BW=$(echo $bw | median); BC=$(echo $bc | median)
}

sed -n '/^make_tree() {/,/^}/p' bench/import_vs_find.sh > "$WORK/make_tree.sh"
. "$WORK/make_tree.sh"

echo "== unchanged tree of $FILES files, $PAIRS pairs"
make_tree "$WORK/tree" "$FILES" >/dev/null
new_catalog "$WORK/kept.qnc"
"$CLI" import "$WORK/kept.qnc" "$WORK/tree" --name Tree $PROGRAM >/dev/null 2>&1
prepare_pair() { :; }
update_once() { run "$CLI" update "$WORK/kept.qnc" Tree $PROGRAM; }
baseline_once() {
    new_catalog "$WORK/fresh.qnc"
    run "$CLI" import "$WORK/fresh.qnc" "$WORK/tree" --name Tree --no-descriptions $PROGRAM
}
pairs "import (descriptions off)"
echo "median: update (descriptions on) $UW s, cpu $UC s; import (descriptions off) $BW s, cpu $BC s"
echo "update / import: wall $(python3 -c "print('%.2f' % ($UW / $BW))"), cpu $(python3 -c "print('%.2f' % ($UC / $BC))") (target <= 1.3)"
rm -rf "$WORK/tree" "$WORK/kept.qnc" "$WORK/fresh.qnc"

echo "== $PHOTOS photos, $CHANGED changed before each update, $PAIRS pairs"
mkdir -p "$WORK/photos"
for i in $(seq "$PHOTOS"); do cp "$PHOTO" "$WORK/photos/p$i.jpg"; done
new_catalog "$WORK/kept.qnc"
"$CLI" import "$WORK/kept.qnc" "$WORK/photos" --name Photos $PROGRAM >/dev/null 2>&1
prepare_pair() { # new content (and size) for CHANGED photos spread over the folder
    for j in $(seq "$CHANGED"); do
        convert "$PHOTO" -modulate "$((90 + j)),$((100 - $1))" -quality "$((70 + $1))" \
            "$WORK/photos/p$((j * 97 % PHOTOS + 1)).jpg"
    done
}
update_once() { run "$CLI" update "$WORK/kept.qnc" Photos $PROGRAM; }
baseline_once() {
    new_catalog "$WORK/fresh.qnc"
    run "$CLI" import "$WORK/fresh.qnc" "$WORK/photos" --name Photos $PROGRAM
}
pairs "import (descriptions on)"
echo "median: update $UW s, cpu $UC s; import (descriptions on) $BW s, cpu $BC s"
echo "import / update: wall $(python3 -c "print('%.1f' % ($BW / $UW))"), cpu $(python3 -c "print('%.1f' % ($BC / $UC))") times faster (target >= 20)"

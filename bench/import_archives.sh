#!/bin/sh
# The import of large archives, apart from their reading (bench_archive_listing
# measures that): each archive alone in a folder, imported by quarnel-cli with
# only the archive lists on (every entry becomes a row), against bsdtar -tf
# listing the same archive. Reports the median wall time of REPEAT runs and the
# import's peak resident memory (/usr/bin/time -v).
#
# usage: bench/import_archives.sh [BUILD_DIR] [DATA_FOLDER]
#   DATA_FOLDER holds the archives bench_archive_listing made (default
#   $TMPDIR/quarnel-bench-archives): 100k.tar.xz, 100k.tar.zst, 100k.7z.
set -eu
cd "$(dirname "$0")/.."
BUILD_DIR=${1:-build}
DATA=${2:-${TMPDIR:-/tmp}/quarnel-bench-archives}
REPEAT=${REPEAT:-3}
CLI="$BUILD_DIR/bin/quarnel-cli"
for tool in "$CLI" /usr/bin/time bsdtar python3; do
    command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 1; }
done
WORK=$(mktemp -d "${TMPDIR:-/tmp}/quarnel-bench-XXXXXX")
trap 'rm -rf "$WORK"' EXIT INT TERM
cp "$BUILD_DIR/generated/master.db3" "$WORK/master.db3"

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
seconds() { python3 -c 'import sys,time; t=time.monotonic(); import subprocess; subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True); print("%.3f" % (time.monotonic()-t))' "$@"; }

printf '%-14s %8s %10s %10s %7s %9s\n' archive rows "import s" "bsdtar s" ratio "peak KiB"
for name in 100k.tar.xz 100k.tar.zst 100k.7z; do
    [ -f "$DATA/$name" ] || { echo "no $DATA/$name: run bench_archive_listing first" >&2; exit 1; }
    folder="$WORK/in-$name"
    mkdir -p "$folder"
    cp "$DATA/$name" "$folder/$name"
    imports=""; tools=""; peak=0; rows=0
    for run in $(seq "$REPEAT"); do
        catalog="$WORK/c$run-$name.db3"
        rm -f "$catalog"
        "$CLI" new "$catalog" "bench $run $name" --program-folder "$WORK" >/dev/null
        imports="$imports $(seconds "$CLI" import "$catalog" "$folder" --program-folder "$WORK" \
            --no-descriptions --archives --tar --other-archives)"
        tools="$tools $(seconds bsdtar -tf "$DATA/$name")"
        rows=$(python3 -c 'import sqlite3,sys; print(sqlite3.connect(sys.argv[1]).execute("select count(*) from Archives1").fetchone()[0])' "$catalog")
    done
    rm -f "$WORK/peak.db3"
    "$CLI" new "$WORK/peak.db3" "peak $name" --program-folder "$WORK" >/dev/null
    peak=$(/usr/bin/time -v "$CLI" import "$WORK/peak.db3" "$folder" --program-folder "$WORK" \
        --no-descriptions --archives --tar --other-archives 2>&1 >/dev/null |
        awk '/Maximum resident/ {print $6}')
    import=$(echo $imports | tr ' ' '\n' | median)
    tool=$(echo $tools | tr ' ' '\n' | median)
    printf '%-14s %8s %10s %10s %7.2f %9s\n' "$name" "$rows" "$import" "$tool" \
        "$(python3 -c "print($import/$tool)")" "$peak"
done

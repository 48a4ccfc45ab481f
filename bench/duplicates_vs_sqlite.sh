#!/bin/sh
# Times quarnel-cli duplicates (by name and size, every volume, output to
# /dev/null) on a catalog of 1,000,000 files in 4 volumes, about a third of
# them copies, against the sqlite3 shell running one
#   select Name, Ext, Size, count(*) from FilesN group by Name, Ext, Size having count(*) > 1
# per volume table on the same file: the same run, alternating, medians.
# Also times "--by checksum" (3 volumes with checksums) for the record.
# usage: bench/duplicates_vs_sqlite.sh [BUILD_DIR] [ROUNDS]
set -eu
BUILD=${1:-build}
ROUNDS=${2:-5}
CATALOG=${TMPDIR:-/tmp}/quarnel-duplicates-bench.qnc
[ -f "$CATALOG" ] || "$BUILD/bin/bench_make_duplicates_catalog" "$CATALOG" 4 250000
TIMES=$(mktemp)
SQL=$(mktemp)
trap 'rm -f "$TIMES" "$SQL"' EXIT
for n in $(sqlite3 "$CATALOG" "select Id from Volumes order by Id"); do
    echo "select Name, Ext, Size, count(*) from Files$n group by Name, Ext, Size having count(*) > 1;"
done > "$SQL"

# seconds and peak memory (KB) of one run, output dropped
measure() { /usr/bin/time -f "%e %M" "$@" >/dev/null 2>"$TIMES.err" || { cat "$TIMES.err" >&2; exit 1; }; tail -1 "$TIMES.err"; }
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.2f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

: > "$TIMES.ours"; : > "$TIMES.sqlite"; : > "$TIMES.sums"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
i=0
while [ $i -lt "$ROUNDS" ]; do
    measure "$BUILD/bin/quarnel-cli" duplicates "$CATALOG" >> "$TIMES.ours"
    measure sqlite3 "$CATALOG" ".read $SQL" >> "$TIMES.sqlite"
    measure "$BUILD/bin/quarnel-cli" duplicates "$CATALOG" --by checksum >> "$TIMES.sums"
    i=$((i + 1))
done
echo "load average after:  $(cut -d' ' -f1-3 /proc/loadavg)"
ours=$(cut -d' ' -f1 "$TIMES.ours" | median)
theirs=$(cut -d' ' -f1 "$TIMES.sqlite" | median)
sums=$(cut -d' ' -f1 "$TIMES.sums" | median)
printf 'duplicates by name-size  %6ss  (peak %s KB, file pages mapped included)\n' "$ours" "$(cut -d' ' -f2 "$TIMES.ours" | median)"
printf 'sqlite3 group by         %6ss  (peak %s KB)\n' "$theirs" "$(cut -d' ' -f2 "$TIMES.sqlite" | median)"
printf 'duplicates by checksum   %6ss\n' "$sums"
echo "$ours $theirs" | awk '{ printf "ratio %.2f (target: at most 2.00)\n", $1 / $2 }'
# The peak above counts the mapped catalog pages; the private (anonymous) part:
"$BUILD/bin/quarnel-cli" duplicates "$CATALOG" >/dev/null 2>&1 &
pid=$!
peak=0
while kill -0 $pid 2>/dev/null; do
    a=$(awk '/^Anonymous:/ { print $2 }' /proc/$pid/smaps_rollup 2>/dev/null || true)
    [ -n "$a" ] && [ "$a" -gt "$peak" ] && peak=$a
    sleep 0.05
done
echo "duplicates by name-size: peak private memory about $peak KB (sampled)"
rm -f "$TIMES.ours" "$TIMES.sqlite" "$TIMES.sums" "$TIMES.err"

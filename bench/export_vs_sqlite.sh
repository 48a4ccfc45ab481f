#!/bin/sh
# Times quarnel-cli export of one volume (200,000 files in 10,000 folders by
# default, each folder's files written together as an import writes them) as CSV against the sqlite3 shell writing the same columns of the
# same rows with -csv (dates and attribute letters computed in SQL), and the
# HTML export of the same volume in pages per second. Wall seconds, processor
# seconds (user + system: the fairer figure on a shared machine) and peak
# memory (KiB) from /usr/bin/time.
# usage: bench/export_vs_sqlite.sh [BUILD_DIR] [FOLDERS FILES]
set -eu
BUILD=${1:-build}
FOLDERS=${2:-10000}
FILES=${3:-200000}
WORK=${TMPDIR:-/tmp}/quarnel-export-bench
CATALOG=$WORK/walk-$FOLDERS-$FILES.qnc
mkdir -p "$WORK"
[ -f "$CATALOG" ] || "$BUILD/bin/bench_make_search_catalog" "$CATALOG" 1 "$FOLDERS" "$FILES" walk

measure() { # label, command...: prints wall and processor seconds and peak KiB
    label=$1; shift
    /usr/bin/time -f "%e %U %S %M" -o "$WORK/time" "$@" >/dev/null
    set -- $(cat "$WORK/time")
    cpu=$(echo "$2 $3" | awk '{ printf "%.2f", $1 + $2 }')
    printf '%-34s wall %7ss  cpu %6ss  %8s KiB\n' "$label" "$1" "$cpu" "$4"
    echo "$1 $cpu" > "$WORK/last"
}

attr="(case when Attributes % 10 = 1 then 'r' else '-' end) ||
      (case when Attributes / 10 % 10 = 1 then 'h' else '-' end) ||
      (case when Attributes / 100 % 10 = 1 then 's' else '-' end) ||
      (case when Attributes / 1000 % 10 = 1 then 'a' else '-' end)"
date="strftime('%Y.%m.%d %H:%M:%S', LastWriteTime + 2415018.5)"
SQL="select Name, '<DIR>', $date, Size, $attr, ParentId from Folders1
     union all select Name, Ext, $date, Size, $attr, ParentId from Files1
     order by 6, 1"

measure "quarnel-cli export --format csv" \
    "$BUILD/bin/quarnel-cli" export "$CATALOG" "Volume 1" --format csv --output "$WORK/out.csv" \
    --last-write-time --size --attributes --no-file-path --no-creation-time \
    --no-last-access-time --no-comment --no-folders-only
ours=$(cat "$WORK/last")
measure "sqlite3 -csv, same columns" sh -c "sqlite3 -csv '$CATALOG' \"$SQL\" > '$WORK/sqlite.csv'"
theirs=$(cat "$WORK/last")
echo "rows: $(($(wc -l < "$WORK/out.csv") - 1)) quarnel-cli, $(wc -l < "$WORK/sqlite.csv") sqlite3"
echo "$ours $theirs" | awk '{ printf "ratio (quarnel-cli / sqlite3): wall %.2f, cpu %.2f\n", $1 / $3, $2 / $4 }'

rm -rf "$WORK/site" "$WORK/site.html"
measure "quarnel-cli export --format html" \
    "$BUILD/bin/quarnel-cli" export "$CATALOG" "Volume 1" --format html --output "$WORK/site.html"
pages=$(($(ls "$WORK/site" | grep -c '\.html$') + 1))
echo "$pages $(cat "$WORK/last")" | awk '{ printf "html: %d pages, %.0f pages per wall second, %.0f per cpu second\n", $1, $1 / $2, $1 / $3 }'

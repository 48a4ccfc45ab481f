#!/bin/sh
# Times quarnel-cli search on a catalog of 1,000,000 files in 50,000 folders over
# 4 volumes, to the last result row printed, against the sqlite3 shell running
# the same statements (values written in) on the same file.
# usage: bench/search_bench.sh [BUILD_DIR]
set -eu
BUILD=${1:-build}
CATALOG=${TMPDIR:-/tmp}/quarnel-search-bench.qnc
[ -f "$CATALOG" ] || "$BUILD/bin/bench_make_search_catalog" "$CATALOG"

seconds() { /usr/bin/time -f %e "$@" >/dev/null 2>/tmp/quarnel-bench-time.$$ || true; tail -1 /tmp/quarnel-bench-time.$$; }

bare() { # the statements the search builds for each volume, values inlined
    for n in 1 2 3 4; do
        cond=$(printf '%s' "$2" | sed "s/@/$n/g")
        printf '%s\n' "select Files$n.Id, Files$n.ParentId, Files$n.Name, Files$n.Ext, Files$n.CreationTime, Files$n.LastAccessTime, Files$n.LastWriteTime, Files$n.Attributes, Files$n.Size, Folders$n.Name as ParentName, Folders$n.Path as ParentPath from Files$n left join Folders$n on Folders$n.Id = Files$n.ParentId where Files$n.Name like '$1' $cond;"
    done
}

run() { # label, cli arguments..., then the bare name pattern and extra condition
    label=$1; name=$2; extra=$3; shift 3
    ours=$(seconds "$BUILD/bin/quarnel-cli" search "$CATALOG" "$@" --files-only)
    bare "$name" "$extra" > /tmp/quarnel-bench-sql.$$
    theirs=$(seconds sqlite3 "$CATALOG" ".read /tmp/quarnel-bench-sql.$$")
    ratio=$(echo "$ours $theirs" | awk '{ if ($2 > 0) printf "%.2f", $1 / $2; else print "-" }')
    printf '%-22s quarnel-cli %6ss   sqlite3 %6ss   ratio %s\n' "$label" "$ours" "$theirs" "$ratio"
}

run '"*.txt"' '%' "and Files@.Ext like 'txt'" '*.txt'
run '"report*"' 'report%' '' 'report*'
run 'size 1M..2M' '%' "and Files@.Size >= 1048576 and Files@.Size <= 2097152" '*' --size-between 1048576 2097152
rm -f /tmp/quarnel-bench-sql.$$ /tmp/quarnel-bench-time.$$

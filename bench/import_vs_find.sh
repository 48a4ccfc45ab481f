#!/bin/sh
# Import speed and memory against an anchor doing the same minimal work with
# standard tools. For each size a tree of N files in N/20 folders is generated
# on tmpfs, then REPEAT pairs (default 5) are run, each the import then the anchor:
#   quarnel-cli import --no-descriptions  (every file stored without a description)
#   find -printf name, size, times | sqlite3 .import into a table with the
#   columns and the five indexes of FilesN, in one transaction.
# Reports the medians of the wall time, of the processor time (user + system,
# all threads and all processes of the pipeline) and of the peak resident
# memory (/usr/bin/time -v), with the load average before and after the pairs
# (other work on the machine slows both sides; the processor time is the
# steadier figure then). QUARNEL_CLI names another quarnel-cli to time, for a
# comparison with an earlier build.
#
# usage: bench/import_vs_find.sh [BUILD_DIR] [SIZES...]   (default: build 50000 200000)
set -eu
cd "$(dirname "$0")/.."
BUILD_DIR=${1:-build}
[ $# -gt 0 ] && shift
SIZES=${*:-"50000 200000"}
REPEAT=${REPEAT:-5}
CLI=${QUARNEL_CLI:-"$BUILD_DIR/bin/quarnel-cli"}
MAKE_CATALOG="$BUILD_DIR/bin/bench_make_catalog"
for tool in "$CLI" "$MAKE_CATALOG" /usr/bin/time sqlite3 find python3; do
    command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 1; }
done

BASE=/dev/shm
[ -d "$BASE" ] && [ -w "$BASE" ] || BASE=${TMPDIR:-/tmp}
WORK=$(mktemp -d "$BASE/quarnel-bench-XXXXXX")
trap 'rm -rf "$WORK"' EXIT INT TERM

make_tree() { python3 bench/make_tree.py "$1" "$2"; }

ANCHOR_SQL='create table Anchor (
[ParentId] int NOT NULL, [Name] varchar(256) NOT NULL COLLATE NOCASE,
[Ext] varchar(256) COLLATE NOCASE, [CreationTime] datetime NOT NULL,
[LastAccessTime] datetime NOT NULL, [LastWriteTime] datetime NOT NULL,
[Attributes] int NOT NULL, [Size] bigint NOT NULL, [FileType] int NOT NULL, [Comment] blob);
CREATE INDEX [Anchor_p] ON [Anchor] ([ParentId]);
CREATE INDEX [Anchor_n] ON [Anchor] ([Name]);
CREATE INDEX [Anchor_e] ON [Anchor] ([Ext]);
CREATE INDEX [Anchor_w] ON [Anchor] ([LastWriteTime]);
CREATE INDEX [Anchor_s] ON [Anchor] ([Size]);'

# Runs a command under /usr/bin/time; prints "wall_s peak_kb cpu_s".
measure() {
    /usr/bin/time -v -o "$WORK/time.txt" "$@" >"$WORK/out.txt" 2>&1 || {
        cat "$WORK/out.txt" >&2
        exit 1
    }
    awk -F': ' '/Elapsed \(wall clock\)/ {
            n = split($2, p, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + p[i]; t = s }
        /Maximum resident set size/ { m = $2 }
        /User time|System time/ { c += $2 }
        END { printf "%.3f %d %.3f\n", t, m, c }' "$WORK/time.txt"
}

run_import() {
    rm -f "$WORK/catalog.qnc"
    "$MAKE_CATALOG" "$WORK/catalog.qnc" bench
    measure "$CLI" import "$WORK/catalog.qnc" "$1" --name bench --no-descriptions
}

run_anchor() {
    rm -f "$WORK/anchor.db"
    sqlite3 "$WORK/anchor.db" "$ANCHOR_SQL"
    measure sh -c "find '$1' -mindepth 1 -printf '%d\t%f\t\t%B@\t%A@\t%T@\t%m\t%s\t0\t\n' |
        sqlite3 -cmd '.separator \"\t\" \"\n\"' '$WORK/anchor.db' \
            'BEGIN' '.import /dev/stdin Anchor' 'COMMIT'"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
load() { cut -d' ' -f1-3 /proc/loadavg; }

# A tmpfs file costs about a kilobyte of kernel memory, the catalog about 250
# bytes a file, and both copies of the catalog stay while the other runs.
check_memory() {
    need_kb=$(($1 * 2 + 262144))
    free_kb=$(awk '/MemAvailable/ { print $2 }' /proc/meminfo)
    [ "$free_kb" -ge "$need_kb" ] || {
        echo "$1 files need about $need_kb KiB free, $free_kb KiB are available" >&2
        exit 1
    }
}

printf '%-8s %-8s %9s %9s %6s %9s %9s %6s %10s %10s  %s\n' files folders wall_imp wall_anc ratio \
    cpu_imp cpu_anc ratio peak_kb_i peak_kb_a "load before / after"
for n in $SIZES; do
    check_memory "$n"
    tree="$WORK/tree$n"
    folders=$(make_tree "$tree" "$n")
    find "$tree" >/dev/null # same warm cache for both
    : >"$WORK/import.txt"
    : >"$WORK/anchor.txt"
    load_before=$(load)
    i=0
    while [ $i -lt "$REPEAT" ]; do
        run_import "$tree" >>"$WORK/import.txt"
        run_anchor "$tree" >>"$WORK/anchor.txt"
        i=$((i + 1))
    done
    rows=$(sqlite3 "$WORK/anchor.db" 'select count(*) from Anchor')
    files=$(sqlite3 "$WORK/catalog.qnc" 'select FilesCount + FoldersCount from Volumes')
    [ "$rows" = "$files" ] || { echo "row counts differ: anchor $rows, import $files" >&2; exit 1; }
    it=$(cut -d' ' -f1 "$WORK/import.txt" | median)
    at=$(cut -d' ' -f1 "$WORK/anchor.txt" | median)
    load_after=$(load)
    im=$(cut -d' ' -f2 "$WORK/import.txt" | median)
    am=$(cut -d' ' -f2 "$WORK/anchor.txt" | median)
    ic=$(cut -d' ' -f3 "$WORK/import.txt" | median)
    ac=$(cut -d' ' -f3 "$WORK/anchor.txt" | median)
    ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
    printf '%-8s %-8s %9s %9s %6s %9s %9s %6s %10s %10s  %s / %s\n' "$n" "$folders" "$it" "$at" \
        "$(ratio "$it" "$at")" "$ic" "$ac" "$(ratio "$ic" "$ac")" "$im" "$am" \
        "$load_before" "$load_after"
    rm -rf "$tree"
done

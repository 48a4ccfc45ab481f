#!/bin/sh
# The add-volume window against the command line on the same tree with the
# same options: a tree of N files in N/20 folders on tmpfs (bench/make_tree.py),
# then REPEAT pairs (default 5), the order swapped from pair to pair:
#   bench_window_import  (the window offscreen, every box unchecked, Start)
#   quarnel-cli import --no-descriptions
# Reports the medians of the wall time of each whole program (/usr/bin/time),
# of its processor time (user + system, all threads), and of the import alone
# (from the click, and as quarnel-cli prints it), their ratios, the longest
# wait of the window's events during the walk and the median time from its
# last event pass to the end (the totals and the commit), with the load
# average before and after the pairs (other work on the machine slows both
# sides; the processor time is the steadier figure then). QT_QPA_PLATFORM=xcb with a
# DISPLAY times the window on an X server instead.
#
# usage: bench/window_vs_cli.sh [BUILD_DIR] [FILES]   (default: build 200000)
set -eu
cd "$(dirname "$0")/.."
BUILD_DIR=${1:-build}
FILES=${2:-200000}
REPEAT=${REPEAT:-5}
CLI="$BUILD_DIR/bin/quarnel-cli"
WINDOW="$BUILD_DIR/bin/bench_window_import"
MAKE_CATALOG="$BUILD_DIR/bin/bench_make_catalog"
for tool in "$CLI" "$WINDOW" "$MAKE_CATALOG" /usr/bin/time sqlite3 python3; do
    command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 1; }
done
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

BASE=/dev/shm
[ -d "$BASE" ] && [ -w "$BASE" ] || BASE=${TMPDIR:-/tmp}
WORK=$(mktemp -d "$BASE/quarnel-bench-XXXXXX")
trap 'rm -rf "$WORK"' EXIT INT TERM

# Runs a command under /usr/bin/time; prints "wall_s cpu_s" then the command's output.
measure() {
    /usr/bin/time -f '%e %U %S' -o "$WORK/time.txt" "$@" >"$WORK/out.txt" 2>"$WORK/err.txt" || {
        cat "$WORK/err.txt" "$WORK/out.txt" >&2
        exit 1
    }
    printf '%s %s\n' "$(awk '{ printf "%s %.2f", $1, $2 + $3 }' "$WORK/time.txt")" \
        "$(cat "$WORK/out.txt")"
}

fresh_catalog() {
    rm -f "$WORK/catalog.qnc"
    "$MAKE_CATALOG" "$WORK/catalog.qnc" bench
}

# wall cpu import_s longest_wait_ms last_stretch_ms
run_window() {
    fresh_catalog
    measure "$WINDOW" "$WORK/catalog.qnc" "$1" bench
}

# wall cpu import_s
run_cli() {
    fresh_catalog
    measure "$CLI" import "$WORK/catalog.qnc" "$1" --name bench --no-descriptions |
        awk '{ print $1, $2, $(NF - 1) }'
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
load() { cut -d' ' -f1-3 /proc/loadavg; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

tree="$WORK/tree"
folders=$(python3 bench/make_tree.py "$tree" "$FILES")
find "$tree" >/dev/null # the same warm cache for both
: >"$WORK/window.txt"
: >"$WORK/cli.txt"
load_before=$(load)
i=0
while [ $i -lt "$REPEAT" ]; do
    if [ $((i % 2)) -eq 0 ]; then
        run_window "$tree" >>"$WORK/window.txt"
        run_cli "$tree" >>"$WORK/cli.txt"
    else
        run_cli "$tree" >>"$WORK/cli.txt"
        run_window "$tree" >>"$WORK/window.txt"
    fi
    i=$((i + 1))
done
load_after=$(load)
rows=$(sqlite3 "$WORK/catalog.qnc" 'select FoldersCount + FilesCount from Volumes')
[ "$rows" = "$((FILES + folders))" ] || { echo "the volume holds $rows entries" >&2; exit 1; }

column() { cut -d' ' -f"$1" "$2" | median; }
ww=$(column 1 "$WORK/window.txt")
cw=$(column 1 "$WORK/cli.txt")
wc=$(column 2 "$WORK/window.txt")
cc=$(column 2 "$WORK/cli.txt")
wi=$(column 3 "$WORK/window.txt")
ci=$(column 3 "$WORK/cli.txt")
wait_ms=$(cut -d' ' -f4 "$WORK/window.txt" | sort -n | tail -n 1)
end_ms=$(column 5 "$WORK/window.txt")
printf '%-8s %-8s %8s %8s %6s %8s %8s %6s %8s %8s %6s %8s %7s  %s\n' files folders wall_win \
    wall_cli ratio cpu_win cpu_cli ratio imp_win imp_cli ratio wait_ms end_ms "load before / after"
printf '%-8s %-8s %8s %8s %6s %8s %8s %6s %8s %8s %6s %8s %7s  %s / %s\n' "$FILES" "$folders" \
    "$ww" "$cw" "$(ratio "$ww" "$cw")" "$wc" "$cc" "$(ratio "$wc" "$cc")" "$wi" "$ci" \
    "$(ratio "$wi" "$ci")" "$wait_ms" "$end_ms" "$load_before" "$load_after"
echo "each pair (window: wall cpu import wait end | cli: wall cpu import):"
paste -d'|' "$WORK/window.txt" "$WORK/cli.txt"

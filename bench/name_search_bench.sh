#!/bin/sh
# Name search over COUNT catalogs of FILES realistic names each (default 10 x
# 1,000,000): bench_name_search times the search with the name index and with
# the plain statements in one process that keeps the catalogs open; plocate
# answers the same patterns (case-insensitive globs on the base name) from a
# plocate-build database of the same paths, each pattern RUNS times (default 5),
# to the last result, or for patterns of one or two characters to the first
# 1,000 (plocate -l 1000). Catalogs and lists stay in WORK for the next run.
# usage: bench/name_search_bench.sh [BUILD_DIR] [COUNT] [FILES]
set -eu
cd "$(dirname "$0")/.."
BUILD_DIR=${1:-build}
COUNT=${2:-10}
FILES=${3:-1000000}
RUNS=${RUNS:-5}
PLAIN_RUNS=${PLAIN_RUNS:-1}
WORK=${WORK:-/dev/shm/quarnel-names-$COUNT-$FILES}
for tool in "$BUILD_DIR/bin/bench_make_names_catalog" "$BUILD_DIR/bin/bench_name_search" \
    plocate plocate-build; do
    command -v "$tool" >/dev/null || { echo "missing: $tool (scripts/install-deps.sh test)" >&2; exit 1; }
done
mkdir -p "$WORK"
catalogs=
n=1
while [ "$n" -le "$COUNT" ]; do
    if [ ! -f "$WORK/c$n.qnc" ]; then
        rm -f "$WORK/c$n.txt"
        "$BUILD_DIR/bin/bench_make_names_catalog" "$WORK/c$n.qnc" "$FILES" "$n" "$WORK/c$n.txt"
    fi
    catalogs="$catalogs $WORK/c$n.qnc"
    n=$((n + 1))
done
if [ ! -f "$WORK/names.plocate" ]; then
    cat "$WORK"/c*.txt > "$WORK/names.txt"
    # The paths are not on this machine: no visibility check, or plocate drops them all.
    plocate-build -p -l no "$WORK/names.txt" "$WORK/names.plocate"
fi
echo "catalogs: $COUNT x $FILES files; load before: $(cut -d' ' -f1-3 /proc/loadavg)"
# shellcheck disable=SC2086
"$BUILD_DIR/bin/bench_name_search" --runs "$RUNS" --plain-runs "$PLAIN_RUNS" $catalogs

echo
echo "plocate on the same $(wc -l < "$WORK/names.txt") paths ($RUNS runs each)"
"$BUILD_DIR/bin/bench_name_search" --list | while IFS="$(printf '\t')" read -r class pattern; do
    limit=
    [ "$class" = short ] && limit="-l 1000"
    r=0
    while [ "$r" -lt "$RUNS" ]; do
        start=$(date +%s%N)
        # shellcheck disable=SC2086
        count=$(plocate -d "$WORK/names.plocate" -i -b $limit -- "$pattern" | wc -l)
        end=$(date +%s%N)
        printf '%s\t%s\t%s\t%s\n' "$class" "$pattern" "$count" "$(( (end - start) / 1000 ))"
        r=$((r + 1))
    done
done | awk -F'\t' '
    { ms = $4 / 1000; key = $1 SUBSEP $2; t[key] = t[key] " " ms; c[key] = $3
      all[$1] = all[$1] " " ms; if (!(key in seen)) { order[++n] = key; seen[key] = 1 } }
    function pct(list, share,   v, k, i, j, x) {
        k = split(list, v, " ")
        for (i = 2; i <= k; i++) { x = v[i]; for (j = i - 1; j >= 1 && v[j] > x; j--) v[j + 1] = v[j]; v[j + 1] = x }
        return v[int(share * (k - 1) + 0.5) + 1] }
    END {
        printf "%-6s %-18s %10s %10s\n", "class", "pattern", "results", "median ms"
        for (i = 1; i <= n; i++) { split(order[i], p, SUBSEP)
            printf "%-6s %-18s %10d %10.1f\n", p[1], p[2], c[order[i]], pct(t[order[i]], 0.5) }
        for (cl in all) printf "plocate %s: median %.1f ms, 95th percentile %.1f ms\n", cl, pct(all[cl], 0.5), pct(all[cl], 0.95)
    }'

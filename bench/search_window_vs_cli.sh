#!/bin/sh
# The search window filled with every result against quarnel-cli search printing
# them: a catalog of one volume with FILES files in FILES/20 folders (or a catalog
# given, e.g. one made with "quarnel-cli import" of /usr), then REPEAT pairs of
#   bench_search_window CATALOG PATTERN   (the window offscreen, from the click
#                                          to the last row in the list)
#   quarnel-cli search CATALOG PATTERN --files-only >/dev/null
# Reports the medians of each, their ratio (goal: at most 1.5) and the window's
# peak resident memory (goal: under 200 MB); then the same for the processor
# time (user + system: the window's from the click, the command line's whole
# run), the steadier figure when other work shares the machine.
#
# usage: bench/search_window_vs_cli.sh [BUILD_DIR] [FILES | CATALOG] [PATTERN]
#        (default: build 177000 '*')
set -eu
cd "$(dirname "$0")/.."
BUILD_DIR=${1:-build}
SOURCE=${2:-177000}
PATTERN=${3:-*}
REPEAT=${REPEAT:-5}
CLI="$BUILD_DIR/bin/quarnel-cli"
WINDOW="$BUILD_DIR/bin/bench_search_window"
MAKE_CATALOG="$BUILD_DIR/bin/bench_make_search_catalog"
for tool in "$CLI" "$WINDOW" "$MAKE_CATALOG" /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 1; }
done
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

WORK=$(mktemp -d "${TMPDIR:-/tmp}/quarnel-bench-XXXXXX")
trap 'rm -rf "$WORK"' EXIT INT TERM
if [ -f "$SOURCE" ]; then
    CATALOG=$SOURCE
else
    CATALOG="$WORK/catalog.qnc"
    "$MAKE_CATALOG" "$CATALOG" 1 $((SOURCE / 20)) "$SOURCE" >/dev/null
fi

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

: >"$WORK/cli" && : >"$WORK/window" && : >"$WORK/rss" && : >"$WORK/cli_cpu" && : >"$WORK/window_cpu"
i=0
while [ "$i" -lt "$REPEAT" ]; do
    /usr/bin/time -f '%e %U %S' -o "$WORK/time" "$CLI" search "$CATALOG" "$PATTERN" --files-only \
        >"$WORK/rows" 2>/dev/null
    awk '{ print $1 }' "$WORK/time" >>"$WORK/cli"
    awk '{ printf "%.2f\n", $2 + $3 }' "$WORK/time" >>"$WORK/cli_cpu"
    "$WINDOW" "$CATALOG" "$PATTERN" >"$WORK/out"
    awk '{ print $4 }' "$WORK/out" >>"$WORK/window"
    awk '{ print $6 }' "$WORK/out" >>"$WORK/rss"
    awk '{ print $8 }' "$WORK/out" >>"$WORK/window_cpu"
    i=$((i + 1))
done
cli=$(median <"$WORK/cli")
window=$(median <"$WORK/window")
printf 'catalog %s, pattern %s: %s rows printed, window: %s\n' "$CATALOG" "$PATTERN" \
    "$(wc -l <"$WORK/rows")" "$(cat "$WORK/out")"
printf 'quarnel-cli %ss   window %ss   ratio %s   window peak memory %s MB (medians of %s)\n' \
    "$cli" "$window" "$(echo "$window $cli" | awk '{ printf "%.2f", $1 / $2 }')" \
    "$(median <"$WORK/rss")" "$REPEAT"
cli_cpu=$(median <"$WORK/cli_cpu")
window_cpu=$(median <"$WORK/window_cpu")
printf 'processor time: quarnel-cli %ss   window %ss   ratio %s\n' "$cli_cpu" "$window_cpu" \
    "$(echo "$window_cpu $cli_cpu" | awk '{ printf "%.2f", $1 / $2 }')"

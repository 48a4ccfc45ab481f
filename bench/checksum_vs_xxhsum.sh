#!/bin/sh
# Import with checksums against Debian's xxhsum -H2 of the same files.
# A folder of COUNT files of SIZE_MB MiB each (default 16 x 128 MiB = 2 GiB) of
# random bytes, on disk under TMPDIR (default /tmp), is imported by
# quarnel-cli import --checksums --no-descriptions into a new catalog, and
# hashed by xxhsum -H2; the two alternate for PAIRS pairs (default 5), and the
# medians of their wall times are compared; target: at most 1.1 x.
# As root the page cache is dropped before every run (cold reads from disk);
# otherwise, or with DROP=0, both read a warm cache, and the script says so.
#
# usage: bench/checksum_vs_xxhsum.sh [BUILD_DIR]   (COUNT=, SIZE_MB=, PAIRS=, DROP= in the environment)
set -eu
cd "$(dirname "$0")/.."
BUILD_DIR=${1:-build}
COUNT=${COUNT:-16}
SIZE_MB=${SIZE_MB:-128}
PAIRS=${PAIRS:-5}
CLI="$(pwd)/$BUILD_DIR/bin/quarnel-cli"
for tool in "$CLI" xxhsum python3; do
    command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 1; }
done

DROP=${DROP:-1}
if [ "$DROP" = 1 ] && [ "$(id -u)" -eq 0 ] && (sync && echo 3 >/proc/sys/vm/drop_caches) 2>/dev/null; then
    CACHE="cold: the page cache is dropped before every run"
else
    DROP=0
    CACHE="warm: both read the page cache (not root, or DROP=0)"
fi

WORK=$(mktemp -d "${TMPDIR:-/tmp}/quarnel-checksum-XXXXXX")
trap 'rm -rf "$WORK"' EXIT INT TERM
mkdir "$WORK/program" "$WORK/files"
cp "$BUILD_DIR/generated/master.db3" "$WORK/program/master.db3"
PROGRAM="--program-folder $WORK/program"

echo "making $COUNT files of $SIZE_MB MiB in $WORK/files ..."
i=0
while [ "$i" -lt "$COUNT" ]; do
    head -c "$((SIZE_MB * 1048576))" /dev/urandom >"$WORK/files/part$i.bin"
    i=$((i + 1))
done
sync

seconds() { # command... -> wall seconds
    python3 - "$@" <<'PY'
import subprocess, sys, time
start = time.monotonic()
subprocess.run(sys.argv[1:], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
print("%.3f" % (time.monotonic() - start))
PY
}
median() { tr ' ' '\n' | sed '/^$/d' | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
settle() { [ "$DROP" = 1 ] && sync && echo 3 >/proc/sys/vm/drop_caches; return 0; }

# The two must agree before they are timed.
"$CLI" new "$WORK/check.qnc" "Check" $PROGRAM >/dev/null
"$CLI" import "$WORK/check.qnc" "$WORK/files" --name Files --checksums --no-descriptions $PROGRAM >/dev/null
ours=$(sqlite3 "$WORK/check.qnc" "select f.Name || '.' || f.Ext || ' ' || c.Value from Files1 f join Checksums1 c on c.Id = f.Id order by 1")
theirs=$(cd "$WORK/files" && xxhsum -H2 ./*.bin 2>/dev/null | awk '{sub("^./", "", $2); print $2 " " $1}' | sort)
[ "$ours" = "$theirs" ] || { echo "checksums differ from xxhsum" >&2; exit 1; }

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
imports=""; hashes=""
for i in $(seq "$PAIRS"); do
    rm -f "$WORK/cat$i.qnc"
    "$CLI" new "$WORK/cat$i.qnc" "Bench $i" $PROGRAM >/dev/null
    settle
    t=$(seconds "$CLI" import "$WORK/cat$i.qnc" "$WORK/files" --name Files --checksums --no-descriptions $PROGRAM)
    imports="$imports $t"
    settle
    x=$(seconds sh -c "xxhsum -H2 '$WORK'/files/*.bin")
    hashes="$hashes $x"
    echo "pair $i: import --checksums ${t} s, xxhsum -H2 ${x} s"
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
# What every import costs before it reads a file: the program's start (it
# links the describers' libraries, which a dropped cache reads from disk
# again) and an empty catalog transaction; measured as the runs above.
mkdir "$WORK/empty"
"$CLI" new "$WORK/empty.qnc" "Empty" $PROGRAM >/dev/null
starts=""
for i in 1 2 3; do
    settle
    starts="$starts $(seconds "$CLI" import "$WORK/empty.qnc" "$WORK/empty" --name "Empty$i" --checksums $PROGRAM)"
done
ms=$(echo "$starts" | median)
mi=$(echo "$imports" | median)
mx=$(echo "$hashes" | median)
bytes=$((COUNT * SIZE_MB * 1048576))
python3 - "$mi" "$mx" "$bytes" "$CACHE" "$ms" <<'PY'
import sys
ours, theirs, size, cache = float(sys.argv[1]), float(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
start = float(sys.argv[5])
print(f"{size / 2**30:.2f} GiB, {cache}")
print(f"median import --checksums {ours:.3f} s ({size / ours / 1e6:.0f} MB/s), "
      f"xxhsum -H2 {theirs:.3f} s ({size / theirs / 1e6:.0f} MB/s): "
      f"{ours / theirs:.2f} x (target at most 1.1 x)")
print(f"an import of an empty folder takes {start:.3f} s; without it: "
      f"{(ours - start) / theirs:.2f} x")
PY

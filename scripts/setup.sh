#!/bin/sh
# Installs what is missing, configures and builds incrementally into build/.
#   scripts/setup.sh run    the run set; builds the programs and master.db3 only
#   scripts/setup.sh test   the test set; builds everything, tests and benchmarks
#                           included (the default)
set -eu
cd "$(dirname "$0")/.."
SET=${1:-test}
scripts/install-deps.sh "$SET"
BUILD_DIR=${QUARNEL_BUILD_DIR:-build}
cache="$BUILD_DIR/CMakeCache.txt"
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
    cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
elif [ "$SET" = test ] && { grep -q '^QUARNEL_SKIPPED:INTERNAL=.' "$cache" ||
    grep -q '^QUARNEL_TESTS:BOOL=OFF' "$cache"; }; then
    # Configured before the test set was installed (scripts/run.sh): look again.
    cmake -S . -B "$BUILD_DIR" -DQUARNEL_TESTS=ON
fi
# Two jobs: the machines we build on have two cores and Qt units are large.
if [ "$SET" = run ]; then
    cmake --build "$BUILD_DIR" -j "${QUARNEL_JOBS:-2}" \
        --target quarnel quarnel-cli quarnel-describe-helper quarnel_master_db
else
    cmake --build "$BUILD_DIR" -j "${QUARNEL_JOBS:-2}"
fi

#!/bin/sh
# Installs what is missing, configures once and builds incrementally into build/.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh
BUILD_DIR=${QUARNEL_BUILD_DIR:-build}
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
    cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
# Two jobs: the machines we build on have two cores and Qt units are large.
cmake --build "$BUILD_DIR" -j "${QUARNEL_JOBS:-2}"

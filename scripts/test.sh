#!/bin/sh
# Sets up, builds and runs every test; ctest prints the pass/fail summary last.
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh
BUILD_DIR=${QUARNEL_BUILD_DIR:-build}
cd "$BUILD_DIR"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "${QUARNEL_JOBS:-2}" --timeout 600

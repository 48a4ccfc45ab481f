#!/bin/sh
# Installs what is missing of the test set, builds everything and runs every test;
# ctest prints the pass/fail summary last (and fails when it finds no test).
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh test
BUILD_DIR=${QUARNEL_BUILD_DIR:-build}
cd "$BUILD_DIR"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --no-tests=error -j "${QUARNEL_JOBS:-2}" --timeout 600

#!/bin/sh
# Photographs the browsing parts of the main window over a real imported tree
# (scripts/make-sample-catalog.sh): the catalog and a volume in Details view, a
# folder in List view, an archive's top level and one of its folders, and the
# image, media and text panels.
# Usage: scripts/screenshot-browse.sh [output folder]
#   (default: build/screenshots/browse)
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh
BUILD_DIR=${QUARNEL_BUILD_DIR:-build}
OUT=$(realpath -m "${1:-$BUILD_DIR/screenshots/browse}")
mkdir -p "$OUT"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
scripts/make-sample-catalog.sh "$BUILD_DIR" "$work/program" "$work/Sample"

QT_QPA_PLATFORM=offscreen "$BUILD_DIR/bin/browse_screenshots" "$work/program" "$OUT"

#!/bin/sh
# Photographs the browsing parts of the main window under a virtual X display
# (Xvfb) over a folder of real mixed files that quarnel-cli imports with every
# description on (scripts/make_mixed_folder.sh): the catalog and the volume in
# Details view, a folder in List view, the image, media and text panels (a
# camera photo, a movie with its strip of frames, a text file, a PDF document,
# a library's version information, an ISO image's identifiers), and an archive
# opened with a folder inside it.
# Usage: scripts/screenshot-browse.sh [output folder]   (default: build/screenshots/browse)
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh
BUILD_DIR=${QUARNEL_BUILD_DIR:-build}
OUT=$(realpath -m "${1:-$BUILD_DIR/screenshots/browse}")
mkdir -p "$OUT"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
program="$work/program"
mkdir -p "$program"
cp "$BUILD_DIR/generated/master.db3" "$program/"
scripts/make_mixed_folder.sh "$work/Mixed" >/dev/null

"$BUILD_DIR/bin/quarnel-cli" new "$program/Samples.qnc" "Samples" \
    --comment "Catalog for the screenshots" --program-folder "$program"
"$BUILD_DIR/bin/quarnel-cli" import "$program/Samples.qnc" "$work/Mixed" --name Mixed \
    --comment "Real files of every kind" --program-folder "$program"

xvfb-run -a -s "-screen 0 1280x900x24" "$BUILD_DIR/bin/browse_screenshots" "$program" "$OUT"

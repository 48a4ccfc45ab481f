#!/bin/sh
# Photographs the browsing parts of the main window under a virtual X display
# (Xvfb) over a folder of real mixed files that quarnel-cli imports with every
# description on (scripts/make_mixed_folder.sh): the catalog and the volume in
# Details view, a folder in List view, the image, media and text panels (a
# camera photo, a movie with its strip of frames, a text file, a PDF document,
# a library's version information, an ISO image's identifiers), and an archive
# opened with a folder inside it.
# Usage: scripts/screenshot-browse.sh [output folder]   (default: build/screenshots/browse)
# QUARNEL_THEME=Dark (or Light, Desktop) photographs the windows in those colours.
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh test
BUILD_DIR=${QUARNEL_BUILD_DIR:-build}
OUT=$(realpath -m "${1:-$BUILD_DIR/screenshots/browse}")
mkdir -p "$OUT"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
program="$work/program"
QUARNEL_BUILD_DIR="$BUILD_DIR" scripts/make_sample_catalog.sh "$work"

xvfb-run -a -s "-screen 0 1280x900x24" "$BUILD_DIR/bin/browse_screenshots" "$program" "$OUT"

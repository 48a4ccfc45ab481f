#!/bin/sh
# Photographs the properties, options, available-files, MIME-type, about,
# new-catalog, open-catalog, add-volume, export, search and wait windows, the splash, the hint bubble and a translucent menu over a folder
# of real mixed files that quarnel-cli imports (scripts/make_mixed_folder.sh),
# on a virtual X display (Xvfb) with a compositor (xcompmgr) running, so that
# the translucency of the menus, the hint and the splash shows as a desktop
# shows it. Usage: scripts/screenshot-chrome.sh [output folder]
#   (default: build/screenshots/chrome)
# QUARNEL_THEME=Dark (or Light, Desktop) photographs the windows in those colours.
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh test
BUILD_DIR=${QUARNEL_BUILD_DIR:-build}
OUT=$(realpath -m "${1:-$BUILD_DIR/screenshots/chrome}")
mkdir -p "$OUT"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
program="$work/program"
QUARNEL_BUILD_DIR="$BUILD_DIR" scripts/make_sample_catalog.sh "$work"

# xcompmgr paints the bare desktop grey: what shows through the windows is visible.
xvfb-run -a -s "-screen 0 1280x960x24" sh -c "
    xcompmgr & compositor=\$!
    sleep 1
    QT_QPA_PLATFORM=xcb '$BUILD_DIR/bin/chrome_screenshots' '$program' '$OUT'
    status=\$?
    kill \$compositor
    exit \$status"

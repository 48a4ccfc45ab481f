#!/bin/sh
# The catalog the screenshot scripts photograph: WORK/program holds a fresh
# master.db3 and Samples.qnc, into which quarnel-cli imports the folder of
# real mixed files that make_mixed_folder.sh writes to WORK/Mixed.
# Usage: scripts/make_sample_catalog.sh WORK   (QUARNEL_BUILD_DIR: default build;
#   QUARNEL_THEME=Light, Dark or Desktop: the windows' colours, stored as the
#   program's own setting "ColourTheme")
set -eu
cd "$(dirname "$0")/.."
BUILD_DIR=${QUARNEL_BUILD_DIR:-build}
work=$1
program="$work/program"
mkdir -p "$program"
cp "$BUILD_DIR/generated/master.db3" "$program/"
scripts/set_theme.sh "$program/master.db3"
scripts/make_mixed_folder.sh "$work/Mixed" >/dev/null
"$BUILD_DIR/bin/quarnel-cli" new "$program/Samples.qnc" "Samples" \
    --comment "Catalog for the screenshots" --program-folder "$program"
"$BUILD_DIR/bin/quarnel-cli" import "$program/Samples.qnc" "$work/Mixed" --name Mixed \
    --comment "Real files of every kind" --program-folder "$program"

#!/bin/sh
# Builds, then photographs the splash and the main window under a virtual X display
# (Xvfb), over a throw-away program folder: a fresh master.db3 that registers one
# small sample catalog with three volumes and one catalog whose file is missing.
# Usage: scripts/screenshot.sh [output folder]   (default: build/screenshots)
# QUARNEL_THEME=Dark (or Light, Desktop) photographs the windows in those colours.
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh test
BUILD_DIR=${QUARNEL_BUILD_DIR:-build}
OUT=$(realpath -m "${1:-$BUILD_DIR/screenshots}")
mkdir -p "$OUT"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The program folder is the executable's own: copy it beside the sample database.
cp "$BUILD_DIR/bin/quarnel" "$BUILD_DIR/generated/master.db3" "$work/"
sqlite3 "$work/Sample.qnc" "
    create table Volumes (Id integer primary key, Name text, Type integer);
    insert into Volumes values (1, 'Photos 2009', 3), (2, 'Home', 1), (3, 'USB stick', 0);"
sqlite3 "$work/master.db3" "
    insert into Catalogs (Name, Path) values ('Sample', './Sample.qnc');
    insert into Catalogs (Name, Path) values ('Old disks', '$work/missing.qnc');"
scripts/set_theme.sh "$work/master.db3"

# Show the window at its size on a screen a little larger; crop the black around it.
xvfb-run -a -s "-screen 0 1100x820x24" sh -c "
    '$work/quarnel' & pid=\$!
    sleep 1.2; import -window root '$work/splash.png'
    sleep 4; import -window root '$work/main.png'
    kill \$pid"
convert "$work/splash.png" -trim +repage "$OUT/splash.png"
convert "$work/main.png" -trim +repage "$OUT/main-window.png"
echo "Screenshots: $OUT/splash.png $OUT/main-window.png"

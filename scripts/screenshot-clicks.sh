#!/bin/sh
# Clicks two pictures of a folder one after the other with the mouse, on a real
# X server (Xvfb, not the offscreen platform), and photographs the window after
# each click: each shot must show the clicked picture's own panel.
# Usage: scripts/screenshot-clicks.sh [output folder]   (default: build/screenshots/clicks)
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh test
BUILD_DIR=${QUARNEL_BUILD_DIR:-build}
OUT=$(realpath -m "${1:-$BUILD_DIR/screenshots/clicks}")
mkdir -p "$OUT"

work=$(mktemp -d)
program="$work/program"
tree="$work/Sample"
mkdir -p "$program" "$tree/Pictures"
cp "$BUILD_DIR/generated/master.db3" "$program/"
cp "$BUILD_DIR/bin/quarnel" "$program/"
for picture in granite logo rose wizard; do
    convert "$picture:" "$tree/Pictures/$picture.jpg"
done
"$BUILD_DIR/bin/quarnel-cli" new "$program/Samples.qnc" "Samples" --program-folder "$program" >/dev/null
# The import describes the pictures and stores their thumbnails.
"$BUILD_DIR/bin/quarnel-cli" import "$program/Samples.qnc" "$tree" --name Sample \
    --program-folder "$program" >/dev/null 2>&1

display=:$((90 + $$ % 100))
Xvfb "$display" -screen 0 1100x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
cleanup() {
    kill "$app" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
export DISPLAY="$display"
sleep 1
"$program/quarnel" >/dev/null 2>&1 &
app=$!
window=""
for _ in $(seq 1 40); do
    window=$(xdotool search --name '^Quarnel v' 2>/dev/null | head -n 1) && [ -n "$window" ] && break
    sleep 0.25
done
[ -n "$window" ] || { echo "the main window did not appear" >&2; exit 1; }
xdotool windowmove "$window" 0 0
sleep 1

shoot() { import -window root "$OUT/$1.png"; }
# Without a window manager nothing has the keyboard: everything goes by mouse.
# The volume in the tree, then a double click on its folder "Pictures" in the list.
# QUARNEL_TREE_VOLUME, QUARNEL_ROW0_X/Y and QUARNEL_ROW_HEIGHT adjust the
# positions to another style or font.
xdotool mousemove ${QUARNEL_TREE_VOLUME:-70 86} click 1
sleep 0.8
x=${QUARNEL_ROW0_X:-300}
y=${QUARNEL_ROW0_Y:-88}
step=${QUARNEL_ROW_HEIGHT:-18}
xdotool mousemove "$x" "$y" click --repeat 2 --delay 80 1
sleep 0.8
shoot 0-pictures-folder
# Rows by name: granite, logo, rose, wizard.
xdotool mousemove "$x" $((y + 2 * step)) click 1   # rose
sleep 0.6
shoot 1-rose-clicked
xdotool mousemove "$x" $((y + 3 * step)) click 1   # wizard
sleep 0.6
shoot 2-wizard-clicked
echo "screenshots in $OUT"

#!/bin/sh
# Exports a small tree of real files (pictures, a video, texts, zip and tar
# archives, and names with markup, "#", "?", "%", blanks and a Latin-1 byte)
# in every format, checks the outputs with tests/oracles/check_export.py and
# photographs the HTML pages with headless Chromium and the export window
# under Xvfb. The import stores the descriptions, thumbnails and archive lists.
# Usage: scripts/screenshot-export.sh [output folder]  (default: build/screenshots/export)
# QUARNEL_THEME=Dark (or Light, Desktop) photographs the window in those colours.
set -eu
cd "$(dirname "$0")/.."
BUILD_DIR=${QUARNEL_BUILD_DIR:-build}
OUT=$(realpath -m "${1:-$BUILD_DIR/screenshots/export}")
mkdir -p "$OUT"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
program="$work/program"
tree="$work/Sample"
mkdir -p "$program" "$tree/Pictures" "$tree/Music" "$tree/Documents/Notes" "$tree/Archives" \
    "$tree/Odd names #1"
cp "$BUILD_DIR/generated/master.db3" "$program/"
scripts/set_theme.sh "$program/master.db3"

for picture in rose logo wizard granite; do
    convert "$picture:" "$tree/Pictures/$picture.jpg"
done
ffmpeg -v quiet -f lavfi -i testsrc=duration=5:size=320x240:rate=10 -c:v mpeg4 "$tree/Music/clip.mkv"
ffmpeg -v quiet -f lavfi -i sine=frequency=440:duration=3 "$tree/Music/tone.ogg"
cp README.md "$tree/Documents/README.md"
printf 'Shopping\r\n- bread & <b>milk</b>\r\n' > "$tree/Documents/Notes/list.txt"
printf 'no extension\n' > "$tree/Documents/Notes/TODO"
printf 'x' > "$tree/Odd names #1/<script>alert(1)<\script> & \"q\".txt"
printf 'x' > "$tree/Odd names #1/100% sure?.txt"
printf 'x' > "$tree/Odd names #1/caf$(printf '\351').txt"
(cd "$tree" && zip -qr Archives/backup.zip Documents)
tar -czf "$tree/Archives/pictures.tar.gz" -C "$tree" Pictures

"$BUILD_DIR/bin/quarnel-cli" new "$program/Samples.qnc" "Samples" --program-folder "$program"
"$BUILD_DIR/bin/quarnel-cli" import "$program/Samples.qnc" "$tree" --name Sample

cp "$BUILD_DIR/bin/quarnel-cli" "$program/"
python3 tests/oracles/check_export.py "$program/quarnel-cli" "$program/Samples.qnc" Sample "$OUT" \
    --screenshots
xvfb-run -a env QT_QPA_PLATFORM=xcb "$BUILD_DIR/bin/export_screenshots" \
    "$program/Samples.qnc" 1 "$program/master.db3" "$OUT"

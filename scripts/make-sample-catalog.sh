#!/bin/sh
# Makes a program folder with a fresh master.db3 and the catalog "Samples",
# whose volume "Sample" is a small tree of real files: ImageMagick's built-in
# pictures, ffmpeg's test video and tone, text files and zip and tar archives
# of Debian's documentation, imported with quarnel-cli; describe_sample.py
# then stores the descriptions, thumbnails and archive lists the import will
# store itself once it describes files. The screenshot scripts share it.
# Usage: scripts/make-sample-catalog.sh BUILD-FOLDER PROGRAM-FOLDER TREE-FOLDER
set -eu
cd "$(dirname "$0")/.."
BUILD_DIR=$1
program=$2
tree=$3
mkdir -p "$program" "$tree/Pictures" "$tree/Music" "$tree/Documents/Notes" "$tree/Archives"
cp "$BUILD_DIR/generated/master.db3" "$program/"

for picture in rose logo wizard granite netscape; do
    convert "$picture:" "$tree/Pictures/$picture.jpg"
done
convert logo: -resize 40% "$tree/Pictures/logo-small.png"
ffmpeg -v quiet -f lavfi -i testsrc=duration=5:size=320x240:rate=10 -c:v mpeg4 "$tree/Music/clip.mkv"
ffmpeg -v quiet -f lavfi -i sine=frequency=440:duration=3 "$tree/Music/tone.ogg"
for package in coreutils sqlite3 zlib1g libqt6core6; do
    if [ -f "/usr/share/doc/$package/copyright" ]; then
        cp "/usr/share/doc/$package/copyright" "$tree/Documents/$package-copyright.txt"
    fi
done
cp README.md "$tree/Documents/README.md"
printf 'Shopping\r\n- bread\r\n- milk\r\n' > "$tree/Documents/Notes/list.txt"
printf 'no extension\n' > "$tree/Documents/Notes/TODO"
(cd "$tree" && zip -qr Archives/backup.zip Documents)
tar -czf "$tree/Archives/pictures.tar.gz" -C "$tree" Pictures

"$BUILD_DIR/bin/quarnel-cli" new "$program/Samples.qnc" "Samples" \
    --comment "Catalog for the screenshots" --program-folder "$program"
"$BUILD_DIR/bin/quarnel-cli" import "$program/Samples.qnc" "$tree" --name Sample \
    --comment "A small tree of real files"
python3 scripts/describe_sample.py "$program/Samples.qnc" Sample

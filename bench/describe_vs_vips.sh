#!/bin/sh
# Photos of 12 megapixels (4000 x 3000, ffmpeg's test pattern with grain, about 1.8 MB each, EXIF from a
# camera sample) described with 128-pixel thumbnails by bench_describe, against
# vipsthumbnail in the same run.
# usage: bench/describe_vs_vips.sh [BUILD_DIR] [COUNT] [REPEAT]   (default: build 1000 3)
set -eu
cd "$(dirname "$0")/.."
BUILD_DIR=${1:-build}
COUNT=${2:-1000}
REPEAT=${3:-3}
for tool in "$BUILD_DIR/bin/bench_describe" ffmpeg exiftool vipsthumbnail; do
    command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 1; }
done
WORK=$(mktemp -d "${TMPDIR:-/tmp}/quarnel-photos-XXXXXX")
trap 'rm -rf "$WORK"' EXIT INT TERM
ffmpeg -v error -f lavfi -i "testsrc2=s=4000x3000:r=1,noise=alls=12:allf=t+u" -frames:v "$COUNT" -q:v 3 "$WORK/photo%04d.jpg"
exiftool -q -TagsFromFile /usr/share/gocode/src/github.com/rwcarlsen/goexif/exif/sample1.jpg \
    -exif:all -overwrite_original "$WORK" >/dev/null
echo "photos: $(du -sh "$WORK" | cut -f1) in $COUNT files"
"$BUILD_DIR/bin/bench_describe" "$REPEAT" "$WORK"/photo*.jpg

#!/bin/sh
# Makes small picture and movie seeds for the media fuzzers (no binaries in the repository):
#   make_media_seeds.sh OUTPUT_FOLDER
set -eu
out=$1
mkdir -p "$out/pictures" "$out/movies"
p="$out/pictures"
convert -size 16x12 gradient:red-blue "$p/a.jpg"
convert -size 16x12 gradient:red-blue -set comment hello "$p/comment.jpg"
convert -size 16x12 xc:none -fill 'rgba(0,0,255,0.5)' -draw 'circle 8,6 8,2' PNG32:"$p/alpha.png"
convert -size 16x12 gradient: -type palette "$p/palette.gif"
convert -size 16x12 gradient: "$p/a.tga"
convert -size 16x12 gradient: -type truecolor BMP3:"$p/a.bmp"
convert -size 16x12 gradient: -compress lzw "$p/a.tif"
cp /usr/share/gocode/src/github.com/rwcarlsen/goexif/exif/samples/has-lens-info.jpg "$p/exif.jpg" 2>/dev/null || true
m="$out/movies"
ffmpeg -v error -y -f lavfi -i testsrc=s=32x24:d=0.4 -c:v mpeg4 "$m/a.avi"
ffmpeg -v error -y -f lavfi -i testsrc=s=32x24:d=0.4 -c:v libx264 -g 4 "$m/a.mp4"
ffmpeg -v error -y -f lavfi -i testsrc=s=32x24:d=0.4 -c:v ffv1 "$m/a.mkv"
ffmpeg -v error -y -f lavfi -i sine=d=0.2 -ar 8000 "$m/a.wav"
ffmpeg -v error -y -f lavfi -i sine=d=0.2 -ar 8000 -c:a libvorbis "$m/a.ogg"

#!/bin/sh
# Makes a folder of real mixed files for the import's comparison script, the
# browsing screenshots and the benchmark: photos (a camera's JPEG with EXIF and
# ImageMagick's built-in pictures in five formats), movies (Matroska, MP4 and
# AVI from ffmpeg's test sources), sounds (Debian's sound themes and ffmpeg
# tones), PDF, text and HTML documents from /usr/share/doc, Windows
# executables of the MinGW packages, and ZIP, JAR, TAR (plain, gzip, bzip2),
# ISO and RAR archives. Every tool comes from the test set of
# scripts/install-deps.sh. Usage: scripts/make_mixed_folder.sh FOLDER
set -eu
root=$(realpath "$(dirname "$0")/..")
out=${1:?usage: make_mixed_folder.sh FOLDER}
rm -rf "$out"
mkdir -p "$out/Photos/Camera" "$out/Movies" "$out/Sounds" "$out/Documents/Notes" \
    "$out/Documents/Pages" "$out/Programs" "$out/Archives"
quiet() { "$@" >/dev/null 2>&1; }

# Photos.
goexif=/usr/share/gocode/src/github.com/rwcarlsen/goexif/exif
cp "$goexif/sample1.jpg" "$out/Photos/Camera/DSC_0001.jpg"
for sample in f1-exif f3-exif f6-exif geodegrees_as_string; do
    if [ -f "$goexif/samples/$sample.jpg" ]; then
        cp "$goexif/samples/$sample.jpg" "$out/Photos/Camera/$sample.jpg"
    fi
done
convert rose: "$out/Photos/rose.jpg"
convert logo: "$out/Photos/logo.png"
convert wizard: "$out/Photos/wizard.gif"
convert granite: -resize 300% "$out/Photos/granite.tif"
convert netscape: "$out/Photos/netscape.bmp"

# Movies and sounds.
quiet ffmpeg -y -f lavfi -i testsrc=duration=5:size=320x240:rate=25 -c:v mpeg4 "$out/Movies/testsrc.mkv"
quiet ffmpeg -y -f lavfi -i testsrc2=duration=4:size=640x360:rate=30 \
    -f lavfi -i sine=frequency=660:duration=4 -c:v libx264 -pix_fmt yuv420p -c:a aac \
    -shortest "$out/Movies/testsrc2.mp4"
quiet ffmpeg -y -f lavfi -i smptebars=duration=3:size=352x288:rate=25 \
    -f lavfi -i sine=frequency=440:duration=3 -c:v mpeg4 -c:a libmp3lame -shortest \
    "$out/Movies/bars.avi"
cp /usr/share/sounds/alsa/Front_Center.wav "$out/Sounds/"
cp /usr/share/sounds/freedesktop/stereo/bell.oga "$out/Sounds/"
quiet ffmpeg -y -f lavfi -i sine=frequency=523:duration=2 -c:a flac "$out/Sounds/c5.flac"
quiet ffmpeg -y -f lavfi -i sine=frequency=587:duration=2 -c:a libmp3lame -b:a 128k \
    "$out/Sounds/d5.mp3"

# Documents.
cp "$root/tests/fixtures/describers/groff-letter.pdf" "$out/Documents/"
cp "$root/tests/fixtures/describers/refcard-fr-a4.pdf" "$out/Documents/"
for pdf in /usr/share/doc/shared-mime-info/shared-mime-info-spec.pdf \
    /usr/share/doc/libtasn1-doc/libtasn1.pdf; do
    if [ -f "$pdf" ]; then cp "$pdf" "$out/Documents/"; fi
done
for package in coreutils sqlite3 zlib1g; do
    if [ -f "/usr/share/doc/$package/copyright" ]; then
        cp "/usr/share/doc/$package/copyright" "$out/Documents/$package-copyright.txt"
    fi
done
cp "$root/README.md" "$out/Documents/README.md"
printf 'Shopping\r\n- bread\r\n- milk\r\n' >"$out/Documents/Notes/list.txt"
printf 'no extension\n' >"$out/Documents/Notes/TODO"
for page in /usr/share/doc/base-passwd/users-and-groups.html \
    /usr/share/doc/libffi8/html/Introduction.html; do
    if [ -f "$page" ]; then cp "$page" "$out/Documents/Pages/"; fi
done

# Windows programs and libraries.
cp "$root/tests/fixtures/describers/zlib1-pe32.dll" "$root/tests/fixtures/describers/zlib1-pe32plus.dll" \
    "$out/Programs/"
for program in /usr/x86_64-w64-mingw32/bin/gpg-error.exe /usr/x86_64-w64-mingw32/bin/yat2m.exe; do
    if [ -f "$program" ]; then cp "$program" "$out/Programs/"; fi
done

# Archives of the files above.
(cd "$out" && echo "Documents and pages, $(date -u +%Y)" | quiet zip -qrz Archives/documents.zip Documents)
(cd "$out" && quiet zip -qr Archives/programs.jar Programs)
tar -cf "$out/Archives/sounds.tar" -C "$out" Sounds
tar -czf "$out/Archives/photos.tar.gz" -C "$out" Photos
tar -cjf "$out/Archives/movies.tar.bz2" -C "$out" Movies
quiet xorriso -as mkisofs -J -R -V MIXED_DISC -publisher "Quarnel tests" -o "$out/Archives/disc.iso" \
    "$out/Photos" "$out/Documents"
cp "$root/tests/fixtures/rar/rar.rar" "$out/Archives/rar4.rar"
cp "$root/tests/fixtures/rar/rar5_multiple_files.rar" "$out/Archives/rar5.rar"
echo "$out"

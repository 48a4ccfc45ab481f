#!/bin/sh
# Installs every Debian package that building, testing and running Quarnel needs.
# Packages already present are skipped, so a second run costs only dpkg queries.
set -eu

PACKAGES="
build-essential cmake ninja-build ccache pkg-config clang clang-format libclang-rt-14-dev
qt6-base-dev qt6-base-dev-tools libgl-dev
libsqlite3-dev sqlite3 libxxhash-dev xxhash zlib1g-dev libbz2-dev libfreeimage-dev libarchive-dev
libavformat-dev libavcodec-dev libswscale-dev libavutil-dev libmediainfo0v5
libgtest-dev libgmock-dev libbenchmark-dev time
media-types adwaita-icon-theme python3
xvfb xauth xdotool xcompmgr chromium libxml2-utils openbox
desktop-file-utils appstream lintian strace shared-mime-info dpkg-dev file
zip unzip gzip bzip2 tar xorriso libarchive-tools imagemagick ffmpeg git
liblzma-dev libzstd-dev liblz4-dev xz-utils lzip zstd lz4 7zip cpio rpm gcab jlha-utils
libcommons-cli-java
poppler-utils qpdf libimage-exiftool-perl mediainfo libvips-tools
golang-github-rwcarlsen-goexif-dev alsa-utils sound-theme-freedesktop
binutils-mingw-w64-i686 binutils-mingw-w64-x86-64 mingw-w64-i686-dev mingw-w64-x86-64-dev
libgpg-error-mingw-w64-dev
"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing="$missing $p"
    fi
done

if [ -z "$missing" ]; then
    exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi

echo "Installing:$missing"
$SUDO apt-get update -q
# shellcheck disable=SC2086
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends $missing

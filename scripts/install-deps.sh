#!/bin/sh
# Installs the Debian packages of one set:
#   scripts/install-deps.sh run    what building and running Quarnel need (scripts/run.sh);
#                                  without a display also Xvfb, which run.sh starts it on
#   scripts/install-deps.sh test   the run set and what the tests, benchmarks, comparisons
#                                  with outside tools, screenshots and the package add
#                                  (scripts/test.sh; the default)
#   scripts/install-deps.sh --list SET   prints the set's packages, installs nothing
# Packages already present are skipped, so a second run costs only dpkg queries.
set -eu

# Compilers and build tools, the libraries linked or loaded at run time, Python for
# the generator of master.db3 and media-types for its /etc/mime.types.
RUN_PACKAGES="
build-essential cmake ninja-build pkg-config
qt6-base-dev qt6-base-dev-tools libgl-dev
libsqlite3-dev libxxhash-dev nettle-dev zlib1g-dev libbz2-dev liblzma-dev libzstd-dev liblz4-dev
libfreeimage-dev libarchive-dev libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
libmediainfo0v5 media-types python3
"

# run.sh starts Quarnel on a virtual X display when there is no display.
HEADLESS_PACKAGES="xvfb xauth"

# Test and benchmark libraries, the formatter and fuzzing compiler, the outside tools
# that tests and tests/oracles compare with or make fixtures with (archivers,
# decoders, PDF, EXIF and media tools, MinGW for Windows executables, sample
# photos and sounds), the screenshot scripts' X tools and browser, the install
# test's validators and tracer, and the package build's tools and checker.
TEST_PACKAGES="
libgtest-dev libgmock-dev libbenchmark-dev ccache clang clang-format libclang-rt-14-dev
sqlite3 xxhash time git file strace dbus-daemon plocate
xvfb xauth xdotool xcompmgr openbox chromium libxml2-utils imagemagick ffmpeg
desktop-file-utils appstream shared-mime-info lintian dpkg-dev
zip unzip gzip bzip2 tar xz-utils lzip zstd lz4 7zip cpio rpm gcab jlha-utils
xorriso libarchive-tools libcommons-cli-java
poppler-utils qpdf libimage-exiftool-perl mediainfo libvips-tools
golang-github-rwcarlsen-goexif-dev alsa-utils sound-theme-freedesktop
binutils-mingw-w64-i686 binutils-mingw-w64-x86-64 mingw-w64-i686-dev mingw-w64-x86-64-dev
libgpg-error-mingw-w64-dev
"

list=false
if [ "${1:-}" = --list ]; then
    list=true
    shift
fi
case "${1:-test}" in
run)
    PACKAGES=$RUN_PACKAGES
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
        PACKAGES="$PACKAGES $HEADLESS_PACKAGES"
    fi
    ;;
test) PACKAGES="$RUN_PACKAGES $TEST_PACKAGES" ;;
*)
    echo "usage: scripts/install-deps.sh [--list] [run|test]" >&2
    exit 2
    ;;
esac
if $list; then
    # shellcheck disable=SC2086
    echo $PACKAGES
    exit 0
fi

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

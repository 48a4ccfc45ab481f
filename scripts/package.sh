#!/bin/sh
# Builds the Debian package of Quarnel (CPack, from the cmake --install rules) in
# build-package/ (no tests, no benchmarks), lists it and checks it with lintian.
# Usage: scripts/package.sh        The package lands in build-package/package/.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
BUILD_DIR=${QUARNEL_PACKAGE_DIR:-build-package}
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(pwd)}"
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
    # Debian's own compiler and linker flags, hardening included, as a Debian build uses them.
    export DEB_BUILD_MAINT_OPTIONS=hardening=+all
    cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DQUARNEL_TESTS=OFF -DQUARNEL_BENCH=OFF \
        -DCMAKE_C_FLAGS="$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
        -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
        -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)"
fi
cmake --build "$BUILD_DIR" -j "${QUARNEL_JOBS:-2}"
rm -f "$BUILD_DIR"/package/*.deb
(cd "$BUILD_DIR" && cpack -G DEB)
deb=$(ls "$BUILD_DIR"/package/*.deb)
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"
# lintian exits non-zero on an error; warnings are printed and allowed.
lintian --info --display-info "$deb"
echo "Package: $deb"

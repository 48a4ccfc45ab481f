#!/bin/sh
# Sets up, builds and starts the application.
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh
BUILD_DIR=${QUARNEL_BUILD_DIR:-build}
exec "$BUILD_DIR/bin/quarnel-cli" --version

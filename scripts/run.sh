#!/bin/sh
# Installs what is missing of the run set, builds the programs (no tests, no
# benchmarks) and starts Quarnel. Without a display (no DISPLAY or WAYLAND_DISPLAY)
# it runs Quarnel on a virtual X display through xvfb-run and says so: the window
# then exists but nobody sees it.
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh run
BUILD_DIR=${QUARNEL_BUILD_DIR:-build}
PROGRAM="$BUILD_DIR/bin/quarnel"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ] || [ -n "${QT_QPA_PLATFORM:-}" ]; then
    exec "$PROGRAM"
fi
if command -v xvfb-run >/dev/null 2>&1; then
    echo "run.sh: no display here (DISPLAY and WAYLAND_DISPLAY are unset)." >&2
    echo "run.sh: starting Quarnel on a virtual X display with xvfb-run; the window is invisible." >&2
    echo "run.sh: scripts/screenshot.sh takes pictures of it; Ctrl+C ends it." >&2
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$PROGRAM"
fi
echo "run.sh: no display here (DISPLAY and WAYLAND_DISPLAY are unset) and no xvfb-run." >&2
echo "run.sh: start $PROGRAM from a desktop session, or install xvfb (apt-get install xvfb)." >&2
exit 1

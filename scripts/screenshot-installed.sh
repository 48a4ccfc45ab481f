#!/bin/sh
# Installs the build into a throw-away root and starts Quarnel the way a desktop does:
# from its desktop entry (gio launch), with a catalog file to open, under Xvfb with a
# window manager (openbox) that draws the title bar and the window's icon. HOME and
# XDG_DATA_HOME are empty folders, so the first start copies the settings there.
# Usage: scripts/screenshot-installed.sh [output folder]   (default: build/screenshots)
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
BUILD_DIR=${QUARNEL_BUILD_DIR:-build}
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
    cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$BUILD_DIR" -j "${QUARNEL_JOBS:-2}" --target quarnel quarnel-cli \
    quarnel-describe-helper quarnel_master_db quarnel_docs
OUT=$(realpath -m "${1:-$BUILD_DIR/screenshots}")
mkdir -p "$OUT"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
DESTDIR="$work/root" cmake --install "$BUILD_DIR" --prefix /usr >/dev/null
mkdir -p "$work/home" "$work/files/Pictures"
export HOME="$work/home" XDG_DATA_HOME="$work/data" PATH="$work/root/usr/bin:$PATH"
export XDG_DATA_DIRS="$work/root/usr/share:/usr/share"
desktop="$work/root/usr/share/applications/org.quarnel.Quarnel.desktop"

# A catalog made elsewhere (its own settings folder), as if copied from another machine.
cp "$work/root/usr/share/icons/hicolor/256x256/apps/org.quarnel.Quarnel.png" \
    "$work/files/Pictures/icon.png"
mkdir -p "$work/other"
cp "$work/root/usr/share/quarnel/master.db3" "$work/other/"
quarnel-cli new "$work/files/Holiday.qnc" Holiday --program-folder "$work/other" >/dev/null
quarnel-cli import "$work/files/Holiday.qnc" "$work/files/Pictures" --name "Card 1" \
    --program-folder "$work/other" >/dev/null

xvfb-run -a -s "-screen 0 1100x820x24" sh -c "
    openbox >/dev/null 2>&1 & wm=\$!
    sleep 1
    gio launch '$desktop' '$work/files/Holiday.qnc'
    sleep 7
    import -window root '$work/installed.png'
    window=\$(xdotool search --class quarnel | tail -n 1)
    xprop -id \"\$window\" WM_CLASS _NET_WM_ICON | cut -c1-100 | head -n 3
    kill \$(xdotool getwindowpid \"\$window\") \$wm"
convert "$work/installed.png" -trim +repage "$OUT/installed-main-window.png"
echo "Settings made on the first start:"
ls -l "$XDG_DATA_HOME/quarnel"
echo "Screenshot: $OUT/installed-main-window.png"

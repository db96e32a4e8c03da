#!/usr/bin/env bash
# Takes docs/windows-{chooser,shot,bullet}.png and docs/windows-{shot,bullet}-longest.png: the
# cross-built program under Wine, on a private X server and a throw-away Wine prefix, driven as
# tools/screenshots.sh drives the Linux one.
#   tools/windows/screenshots.sh [build-windows]     (after ./build.sh windows)
set -euo pipefail
source "$(dirname "$0")/../../tests/installed/lib.sh"
cd "$velmor_source"
build=$(cd "${1:-build-windows}" && pwd)
install_missing wine64 xvfb xauth xdotool imagemagick fonts-liberation
in_private_x "$0" "$@"
new_wine_prefix

launcher=$WINEPREFIX/velmor
printf '#!/bin/sh\nexec %s "%s"\n' "$wine" "$build/velmor.exe" >"$launcher"
chmod +x "$launcher"
SCREENSHOT_PROGRAM=$launcher SCREENSHOT_DIR=$WINEPREFIX tools/screenshots.sh
for window in chooser shot bullet shot-longest bullet-longest; do
    cp "$WINEPREFIX/$window.png" "docs/windows-$window.png"
done

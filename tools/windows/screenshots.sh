#!/usr/bin/env bash
# Takes docs/windows-{chooser,shot,bullet}.png: the cross-built program under Wine, on a private
# X server and a throw-away Wine prefix, driven as tools/screenshots.sh drives the Linux one.
#   tools/windows/screenshots.sh [build-windows]     (after ./build.sh windows)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(cd "${1:-build-windows}" && pwd)
if [[ -z ${INSIDE_XVFB:-} ]]; then
    tools/install-missing.sh wine64 xvfb xauth xdotool imagemagick fonts-liberation
    INSIDE_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi

export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
WINEPREFIX=$(mktemp -d /tmp/velmor-wine.XXXXXX)
export WINEPREFIX
trap '/usr/lib/wine/wineserver -k 2>/dev/null || true; rm -rf "$WINEPREFIX"' EXIT
/usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1
/usr/lib/wine/wineserver -w

launcher=$WINEPREFIX/velmor
printf '#!/bin/sh\nexec /usr/lib/wine/wine64 "%s"\n' "$build/velmor.exe" >"$launcher"
chmod +x "$launcher"
SCREENSHOT_PROGRAM=$launcher SCREENSHOT_DIR=$WINEPREFIX tools/screenshots.sh
for window in chooser shot bullet; do
    cp "$WINEPREFIX/$window.png" "docs/windows-$window.png"
done

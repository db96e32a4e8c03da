#!/usr/bin/env bash
# Costs the worked examples in the program's own windows on a private X server (as the README's
# screenshots were taken) and compares each window with docs/*.png, pixel for pixel: a build for
# another machine, run under its emulator, must look and count exactly like the one pictured.
#   tests/installed/run-screenshot-check.sh COMMAND...   e.g. qemu-aarch64 build-arm64/ui/velmor
# The screenshots are kept in build-screenshots/ when they differ.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source_dir=$velmor_source
(($#)) || { echo "usage: $0 COMMAND..." >&2; exit 2; }

install_missing xvfb xauth xdotool imagemagick fonts-liberation

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# tools/screenshots.sh starts one executable, from the source folder, and follows its process:
# exec keeps the process, and paths are made absolute.
command=()
for word in "$@"; do
    [[ -e $word ]] && word=$(realpath "$word")
    command+=("$word")
done
printf '#!/bin/sh\nexec %s\n' "$(printf '%q ' "${command[@]}")" >"$work/program"
chmod +x "$work/program"
mkdir "$work/shots"
SCREENSHOT_PROGRAM=$work/program SCREENSHOT_DIR=$work/shots timeout 300 "$source_dir/tools/screenshots.sh" \
    >"$work/log" 2>&1 || { cat "$work/log" >&2; exit 1; }

status=0
for window in chooser shot bullet; do
    differing=$(compare -metric AE "$work/shots/$window.png" "$source_dir/docs/$window.png" null: 2>&1) || true
    if [[ $differing == 0 ]]; then
        echo "   ok  $window: the same as docs/$window.png"
    else
        echo "   FAILED  $window: $differing pixels differ from docs/$window.png" >&2
        status=1
    fi
done
if ((status)); then
    mkdir -p "$source_dir/build-screenshots"
    cp "$work/shots"/*.png "$source_dir/build-screenshots/"
    echo "the screenshots are in build-screenshots/" >&2
fi
exit $status

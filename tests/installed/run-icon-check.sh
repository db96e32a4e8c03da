#!/usr/bin/env bash
# Task bars and window switchers that want a big window icon take it from _NET_WM_ICON: the window
# must offer one of at least 128 pixels there, 256 at screen scale 2, not only a small one to scale up.
#   tests/installed/run-icon-check.sh [program]     (default: velmor from PATH, the installed one)
set -euo pipefail

if [[ ${1:-} == --inside-x ]]; then
    program=$2
    "$program" >/dev/null 2>&1 &
    pid=$!
    trap 'kill $pid 2>/dev/null || true' EXIT
    # The icon follows the window onto the screen a moment later.
    for _ in $(seq 100); do
        window=$(xdotool search --onlyvisible --pid $pid 2>/dev/null | head -n 1) || true
        if [[ -n $window ]]; then
            # xprop shows only the first few kilobytes of a property unless told otherwise.
            sizes=$(xprop -len 100000000 -id "$window" _NET_WM_ICON | sed -n 's/^.*Icon (\([0-9]*\) x \([0-9]*\)).*$/\1x\2/p')
            [[ -n $sizes ]] && { echo $sizes; exit 0; }
        fi
        sleep 0.1
    done
    echo "no window with an icon within 10 s" >&2
    exit 1
fi

source "$(dirname "$0")/lib.sh"
program=$(command -v "${1:-velmor}") || { echo "no program ${1:-velmor}" >&2; exit 2; }
install_missing xvfb xauth xdotool x11-utils

status=0
for scale in 1 2; do
    sizes=$(QT_SCALE_FACTOR=$scale timeout 60 xvfb-run -a -s "$x_screen" "$0" --inside-x "$program")
    smallest_big=$((128 * scale))
    largest=0
    for size in $sizes; do
        for side in ${size%x*} ${size#*x}; do
            ((side > largest)) && largest=$side
        done
    done
    if ((largest >= smallest_big)); then
        echo "ok    scale $scale: _NET_WM_ICON offers $sizes"
    else
        echo "FAIL  scale $scale: _NET_WM_ICON offers $sizes, none of $smallest_big pixels or more" >&2
        status=1
    fi
done
exit $status

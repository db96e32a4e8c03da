#!/usr/bin/env bash
# Takes the README's screenshots: starts the built program on a private X server with a
# Russian locale, costs one cartridge of each kind with mouse and keyboard, and saves each
# window to docs/*.png.   Usage: tools/screenshots.sh [build-dir]   (needs xvfb, xdotool,
# imagemagick; run after ./build.sh test or run)
# SCREENSHOT_PROGRAM and SCREENSHOT_DIR name another program (the installed one) and another
# folder; the theme check takes its screenshots so, the environment deciding the theme.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
executable=${SCREENSHOT_PROGRAM:-$build/ui/velmor}
shots=${SCREENSHOT_DIR:-docs}
if [[ -z ${INSIDE_XVFB:-} ]]; then
    INSIDE_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi

export LANG=ru_RU.UTF-8
"$executable" &
program=$!
trap 'kill $program 2>/dev/null || true' EXIT

# Waits until the program shows a window other than those given; prints its id. (xdotool's
# name patterns do not match Cyrillic titles without a UTF-8 C library locale.)
new_window() {
    for _ in $(seq 100); do
        for id in $(xdotool search --onlyvisible --pid "$program" 2>/dev/null); do
            [[ " $* " == *" $id "* ]] || { echo "$id"; return; }
        done
        sleep 0.1
    done
    echo "the program showed no new window" >&2
    exit 1
}

grab() { sleep 0.5; import -window "$1" "$shots/$2.png"; }

# Clicks a point of a window's client area (no window manager: client = window origin).
click_at() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
    xdotool mousemove $((X + $2)) $((Y + $3)) click 1
}

type_into() { click_at "$1" "$2" "$3"; xdotool type --delay 20 "$4"; }

chooser=$(new_window)
grab "$chooser" chooser

click_at "$chooser" 100 260
shot=$(new_window "$chooser")
type_into "$shot" 530 126 "600"     # can price
type_into "$shot" 520 182 "500"     # powder in can
type_into "$shot" 530 246 "2"       # powder charge
type_into "$shot" 390 37 "100"      # shot, per kilogram
type_into "$shot" 64 134 "30"       # shot charge
type_into "$shot" 48 294 "1"        # wads
type_into "$shot" 344 342 "1,5"     # primer
type_into "$shot" 56 214 "0"        # case
click_at "$shot" 140 416
grab "$shot" shot
xdotool key Escape

click_at "$chooser" 100 312
bullet=$(new_window "$chooser" "$shot")
type_into "$bullet" 80 74 "10"      # bullet
type_into "$bullet" 84 198 "2"      # wads
type_into "$bullet" 520 118 "700"   # can price
type_into "$bullet" 528 174 "500"   # powder in can
type_into "$bullet" 340 382 "1,5"   # primer
type_into "$bullet" 64 294 "0"      # case
type_into "$bullet" 496 232 "2,5"   # powder charge
click_at "$bullet" 100 432
grab "$bullet" bullet
echo "saved $shots/chooser.png $shots/shot.png $shots/bullet.png"

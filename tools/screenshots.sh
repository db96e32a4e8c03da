#!/usr/bin/env bash
# Takes the README's screenshots: starts the built program on a private X server with a
# Russian locale, costs one cartridge of each kind with the keyboard alone, as the windows' tab
# order leads, and saves each window to docs/*.png; then costs in each calculator the longest
# money text the format writes, saved as docs/*-longest.png.
#   tools/screenshots.sh [build-dir]   (after ./build.sh test; installs xvfb, xdotool, imagemagick)
# SCREENSHOT_PROGRAM and SCREENSHOT_DIR name another program (the installed one, one under an
# emulator or Wine) and another folder; the theme check takes its screenshots so, the
# environment deciding the theme.
set -euo pipefail
source "$(dirname "$0")/../tests/installed/lib.sh"
cd "$velmor_source"
build=${1:-build}
executable=${SCREENSHOT_PROGRAM:-$build/ui/velmor}
shots=${SCREENSHOT_DIR:-docs}
install_missing xvfb xauth xdotool imagemagick fonts-liberation python3
in_private_x "$0" "$@"

export LANG=ru_RU.UTF-8
"$executable" &
program=$!
trap 'kill $program 2>/dev/null || true' EXIT

# Waits until the program shows a window other than those given, gives it the keyboard (with no
# window manager, nobody else does) and prints its id. (xdotool's name patterns do not match
# Cyrillic titles without a UTF-8 C library locale.)
new_window() {
    for _ in $(seq 100); do
        for id in $(xdotool search --onlyvisible --pid "$program" 2>/dev/null); do
            [[ " $* " == *" $id "* ]] || { xdotool windowfocus --sync "$id"; echo "$id"; return; }
        done
        sleep 0.1
    done
    echo "the program showed no new window" >&2
    exit 1
}

# The pointer rests in a corner no window covers, so that no control shows it hovering (Wine
# may have moved it onto a window).
grab() {
    xdotool mousemove 1279 799
    sleep 0.5
    import -window "$1" "$shots/$2.png"
}

# Keys to the focused control of the active window: "type TEXT" or key names.
keys() {
    for key in "$@"; do
        case $key in
        type:*) xdotool type --delay 20 -- "${key#type:}" ;;
        *) xdotool key --delay 20 "$key" ;;
        esac
    done
}

# Types a case of the examples table into its calculator from the control with the focus, then
# presses the compute button (tools/fill-keys.py: round the window's tab order, so that the focus
# reaches the button only once every field is filled).
cost() {
    local fill
    fill=$(/usr/bin/python3 tools/fill-keys.py "$@")
    mapfile -t fill <<<"$fill"
    keys "${fill[@]}" Return
}

chooser=$(new_window)
grab "$chooser" chooser

# The chooser's focus is on its first button; each calculator opens with the focus in its first
# field, and after a costing the focus stays on the compute button.
keys Return
shot=$(new_window "$chooser")
cost shot worked Edit1
grab "$shot" shot
# The case costs the longest text, over one gram of powder that costs nothing.
cost shot longest Button1
grab "$shot" shot-longest
keys Escape

keys Tab Return
bullet=$(new_window "$chooser" "$shot")
cost bullet worked Edit1
grab "$bullet" bullet
cost bullet longest Button1
grab "$bullet" bullet-longest
echo "saved $shots/chooser.png $shots/shot.png $shots/bullet.png, $shots/shot-longest.png $shots/bullet-longest.png"

#!/usr/bin/env bash
# Where the windows first appear on X11 as users have it, read from the X server (the window
# manager's frame, or the window itself with none): each window must be wholly visible within the
# available area of its monitor, exactly at its designed place wherever its designed frame fits
# there, and elsewhere at the nearest place where it does. Screens: 1024 x 600 bare and under
# openbox, with a panel at the bottom that reserves space, a second monitor that does not start at
# (0,0), 1920 x 1080 at 200 % (Xft.dpi: 192), 800 x 480 bare (a kiosk) and under openbox, and
# 1280 x 1024, where every designed place fits. Prints one line per screen, window manager and
# window, with the frame's rectangle.
#   tests/installed/run-placement-check.sh [program]  (default: velmor from PATH, the installed one)
# PLACEMENT_CHECK_KEEP=DIR keeps a screenshot of the screen as each window is shown.
# PLACEMENT_CHECK_SCREENS, lines as those of the list below, runs other screens instead:
# run-wine-check.sh runs the Windows program so, at 1024 x 768 under openbox.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
program=$(command -v "${1:-velmor}") || { echo "no program ${1:-velmor}" >&2; exit 2; }
shift || true
command=("$program" "$@")

install_missing xvfb xauth xdotool openbox x11-xserver-utils imagemagick python3 python3-xlib \
    fonts-liberation

# label, X screen, window manager, placement_check.py options
configurations=(
    "1024x600|1024x600|none|"
    "1024x600|1024x600|openbox|"
    "1024x600 panel|1024x600|openbox|--panel 40"
    "two monitors|2304x1080|openbox|--monitors"
    "1920x1080 200 %|1920x1080|openbox|--dpi 192"
    "1920x1080 200 %|1920x1080|none|--dpi 192"
    "800x480|800x480|none|"
    "800x480|800x480|openbox|"
    "1280x1024|1280x1024|none|"
    "1280x1024|1280x1024|openbox|"
)
if [[ -n ${PLACEMENT_CHECK_SCREENS:-} ]]; then
    mapfile -t configurations <<<"$PLACEMENT_CHECK_SCREENS"
fi

status=0
printf '%-22s %-8s %-8s %-20s %s\n' screen manager window frame verdict
for configuration in "${configurations[@]}"; do
    IFS='|' read -r label size wm options <<<"$configuration"
    # shellcheck disable=SC2086  # the options are words
    VELMOR_CHOOSER_TITLE="$(chooser_title)" timeout 120 xvfb-run -a -s "-screen 0 ${size}x24" \
        /usr/bin/python3 "$here/placement_check.py" --label "$label" --wm "$wm" $options \
        ${PLACEMENT_CHECK_KEEP:+--screenshots "$PLACEMENT_CHECK_KEEP"} -- "${command[@]}" || status=1
done
exit $status

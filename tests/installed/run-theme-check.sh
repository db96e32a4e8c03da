#!/usr/bin/env bash
# The windows stay readable under the desktop's dark theme and look as they always did under its
# light one: with Qt's GTK platform theme, as on a GNOME or Xfce desktop, costs a cartridge of each
# kind under the default (light) GTK theme and under gtk-application-prefer-dark-theme, and checks
# the screenshots: every text at least 4.5:1 against what lies behind it, the light screenshots
# equal to the README's (docs/*.png), and the dark theme really reaching the program.
#   tests/installed/run-theme-check.sh [program]     (default: velmor from PATH, the installed one)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
source_dir=$velmor_source
program=$(command -v "${1:-velmor}") || { echo "no program ${1:-velmor}" >&2; exit 2; }

install_missing xvfb xauth xdotool imagemagick qt6-gtk-platformtheme python3 \
    fonts-liberation

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/light" "$work/dark" "$work/config-light" "$work/config-dark/gtk-3.0"
# The settings a user sets in Xfce's or GNOME's appearance dialog; GTK_THEME=Adwaita:dark does the same.
printf '[Settings]\ngtk-application-prefer-dark-theme=1\n' >"$work/config-dark/gtk-3.0/settings.ini"

status=0
for theme in light dark; do
    echo "== $theme GTK theme"
    # Qt loads its GTK platform theme on the desktops it knows to be GTK's; a private
    # XDG_CONFIG_HOME keeps the caller's own GTK settings out.
    env -u GTK_THEME -u QT_QPA_PLATFORMTHEME -u QT_STYLE_OVERRIDE XDG_CURRENT_DESKTOP=XFCE \
        XDG_CONFIG_HOME="$work/config-$theme" SCREENSHOT_PROGRAM="$program" SCREENSHOT_DIR="$work/$theme" \
        timeout 120 "$source_dir/tools/screenshots.sh" >"$work/$theme.log" 2>&1 ||
        { cat "$work/$theme.log" >&2; exit 1; }
    if [[ -n ${THEME_CHECK_KEEP:-} ]]; then
        mkdir -p "$THEME_CHECK_KEEP/$theme" && cp "$work/$theme"/*.png "$THEME_CHECK_KEEP/$theme/"
    fi
    if [[ $theme == light ]]; then
        extra=(--same-as "$source_dir/docs")
    else
        extra=(--dark)
    fi
    python3 "$here/contrast_check.py" "$work/$theme" "$source_dir/resources" "${extra[@]}" || status=1
done
exit $status

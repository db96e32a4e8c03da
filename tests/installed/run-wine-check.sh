#!/usr/bin/env bash
# The Windows program under Wine, on a private X server and a throw-away Wine prefix:
#   tests/installed/run-wine-check.sh [build-windows]      (after ./build.sh windows)
#   1. the cross-built test suites (costing, and the window tests on Qt's Windows platform);
#   2. the installer run silently (/S): program, uninstaller, Start-menu shortcut and the entry
#      in the list of installed programs are where Windows looks for them;
#   3. the installed program, started from its shortcut, until its chooser is mapped;
#   4. the installed program's windows on a 1024 x 768 screen, under openbox and with no window
#      manager, each wholly visible and at its designed place where it fits (run-placement-check.sh);
#   5. the uninstaller run silently: nothing of the program is left, on disk or in the registry.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
build=$(cd "${1:-$velmor_source/build-windows}" && pwd)
# Wine has neither Times New Roman nor MS Sans Serif; the windows fall back on their Liberation
# stand-ins, as on Linux, which Wine finds through fontconfig.
install_missing wine64 xvfb xauth xdotool openbox fonts-liberation
in_private_x "$0" "$@"

# Windows always has a window manager, and Wine needs one: with none, it waits two seconds for
# every window it hides to be acknowledged, and a suite that shows hundreds of message boxes
# runs for many minutes.
openbox >/dev/null 2>&1 &

step() { echo "== $*"; }
fail() { echo "FAILED: $*" >&2; exit 1; }

new_wine_prefix
step "Wine prefix $WINEPREFIX"

step "Test suites under Wine"
# One at a time: the window tests run under different locales, which Wine writes into the
# prefix's regional settings as each starts.
ctest --test-dir "$build" --output-on-failure

installer=$(ls "$build"/dist/velmor-*-windows-x64-setup.exe)
drive_c=$WINEPREFIX/drive_c
folder="$drive_c/Program Files/Velmor"
shortcut="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Вельмор.lnk"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Velmor'

# Everything a user could find of the program: files under C:\ (Wine's own temporary files and
# caches aside) and registry entries naming it.
traces() {
    "$wineserver" -w
    (cd "$drive_c" && find . -path ./windows -prune -o -path '*/Temp' -prune -o -print | LC_ALL=C sort)
    grep -il velmor "$WINEPREFIX"/*.reg || true
}
step "Installer, silently"
before=$(traces)
"$wine" "$installer" /S
"$wineserver" -w
[[ -f $folder/velmor.exe && -f $folder/uninstall.exe ]] || fail "the program is not in $folder"
[[ -f $shortcut ]] || fail "no Start-menu shortcut"
"$wine" reg query "$uninstall_key" /v DisplayName >/dev/null 2>&1 || fail "no entry among installed programs"
"$wine" reg query "$uninstall_key" /v UninstallString | grep -q 'uninstall.exe' || fail "no uninstall command"

step "The installed program, from its Start-menu shortcut, until its chooser is mapped"
# A UTF-8 locale carries the shortcut's Cyrillic name through Wine's command line intact.
LANG=ru_RU.UTF-8 "$wine" start /unix "$shortcut"
title=$(chooser_title)
chooser=
for _ in $(seq 600); do
    # xdotool matches a Cyrillic name only under a UTF-8 C library locale.
    chooser=$(LC_ALL=C.UTF-8 xdotool search --onlyvisible --name "^${title//./\\.}\$" 2>/dev/null | head -1) &&
        [[ -n $chooser ]] && break
    sleep 0.1
done
[[ -n $chooser ]] || fail "the chooser \"$title\" was not mapped within a minute"
echo "chooser mapped: X window $chooser"
"$wine" taskkill /f /im velmor.exe >/dev/null

step "The installed program's windows on a 1024 x 768 screen, under openbox and with no window manager"
# The placement check starts the program on X servers of its own; Wine's processes of this
# prefix, which keep the X display they started on, end before and after it. Openbox itself moves
# a Windows program's window that asks for a place partly off the screen; with no window manager,
# nothing does. The tolerances are the Windows frame Wine does not draw (placement_check.py).
end_wine_processes() { "$wineserver" -k 2>/dev/null || true; "$wineserver" -w; }
end_wine_processes
PLACEMENT_CHECK_SCREENS=$'1024x768|1024x768|openbox|--place-tolerance 8\n1024x768|1024x768|none|--place-tolerance 27' \
    "$velmor_source/tests/installed/run-placement-check.sh" "$wine" 'C:\Program Files\Velmor\velmor.exe' ||
    fail "a window of the program is not wholly visible on a 1024 x 768 screen, or not at its designed place"
end_wine_processes

step "Uninstaller, silently"
"$wine" "C:\\Program Files\\Velmor\\uninstall.exe" /S
# The uninstaller runs from a copy of itself in the temporary folder; wait for that to finish.
"$wineserver" -w
after=$(traces)
if [[ $before != "$after" ]]; then
    diff <(echo "$before") <(echo "$after") >&2 || true
    fail "the uninstaller left something behind"
fi
echo "Wine check passed"

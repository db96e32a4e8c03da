#!/usr/bin/env bash
# What Orca says on the web page, keyboard only, with Firefox ESR: tests/web/orca_page_check.py on
# a private X server and D-Bus session, as tests/installed/run-orca-check.sh runs the desktop
# program's check.
#   tests/web/run-orca-check.sh SITE [WORK_DIR]
# Orca's debug log stays in WORK_DIR (default: a temporary folder, named at the end); WORK_DIR/counts
# holds the steps passed and failed.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../installed/lib.sh"
site=$(realpath "${1:?usage: $0 SITE [WORK_DIR]}")
logs=${2:-$(mktemp -d -t velmor-web-orca.XXXXXX)}
mkdir -p "$logs"

install_missing xvfb xauth dbus dbus-daemon at-spi2-core openbox xdotool locales \
    orca speech-dispatcher speech-dispatcher-espeak-ng python3 firefox-esr nodejs

sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
if ! locale -a | grep -qix 'ru_RU.utf8'; then
    "${sudo[@]}" sed -i 's/^# *\(ru_RU.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    "${sudo[@]}" locale-gen --keep-existing >/dev/null
fi
status=0
with_x_and_dbus flock -o "$orca_lock" \
    timeout --kill-after=10 300 /usr/bin/python3 "$here/orca_page_check.py" "$site" "$logs" || status=$?
echo "Orca's debug log: $logs/orca-debug.log"
exit $status

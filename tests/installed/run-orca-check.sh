#!/usr/bin/env bash
# What a blind user hears: the real Orca screen reader, speaking Russian through
# speech-dispatcher, while the keyboard alone costs a shot and a bullet cartridge.
#   tests/installed/run-orca-check.sh [program]    (default: this tree's build/ui/velmor)
# Installs what it needs (as root or with sudo), generates the ru_RU.UTF-8 locale when it is
# missing, then runs orca_check.py on a private X server and D-Bus session, where the
# accessibility bus starts on demand. Orca's debug log and the program's output stay in
# $VELMOR_ORCA_LOGS (default: a temporary folder, named at the end).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
program=${1:-$velmor_source/build/ui/velmor}
[[ $program == */* ]] || program=$(command -v "$program" || echo "$program")
[[ -x $program ]] || { echo "$0: no program $program" >&2; exit 2; }
program=$(realpath "$program")

install_missing xvfb xauth dbus dbus-daemon at-spi2-core openbox xdotool locales \
    orca speech-dispatcher speech-dispatcher-espeak-ng python3

sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
if ! locale -a | grep -qix 'ru_RU.utf8'; then
    "${sudo[@]}" sed -i 's/^# *\(ru_RU.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    "${sudo[@]}" locale-gen --keep-existing >/dev/null
fi

logs=${VELMOR_ORCA_LOGS:-$(mktemp -d -t velmor-orca.XXXXXX)}
mkdir -p "$logs"
status=0
VELMOR_CHOOSER_TITLE=$(chooser_title) with_x_and_dbus flock -o "$orca_lock" \
    timeout --kill-after=10 240 /usr/bin/python3 "$here/orca_check.py" "$program" "$logs" || status=$?
echo "Orca's debug log: $logs/orca-debug.log"
exit $status

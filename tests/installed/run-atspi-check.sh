#!/usr/bin/env bash
# Reads a result out of the program's accessibility tree, as a screen reader would.
#   tests/installed/run-atspi-check.sh [program]     (default: velmor from PATH, the installed one)
# Installs what it needs (as root or with sudo), then runs the check on a private X server and
# D-Bus session, where the accessibility bus starts on demand.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
program=${1:-velmor}

install_missing xvfb xauth dbus dbus-daemon at-spi2-core python3 python3-gi gir1.2-atspi-2.0

with_x_and_dbus timeout 120 /usr/bin/python3 "$here/atspi_check.py" "$program"

#!/usr/bin/env bash
# Reads a result out of the program's accessibility tree, as a screen reader would.
#   tests/installed/run-atspi-check.sh [program]     (default: velmor from PATH, the installed one)
# Installs what it needs (as root or with sudo), then runs the check on a private X server and
# D-Bus session, where the accessibility bus starts on demand.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=${1:-velmor}

"$here/../../tools/install-missing.sh" xvfb xauth dbus dbus-daemon at-spi2-core python3 python3-gi gir1.2-atspi-2.0

timeout 120 xvfb-run -a -s "-screen 0 1280x800x24" dbus-run-session -- /usr/bin/python3 "$here/atspi_check.py" "$program"

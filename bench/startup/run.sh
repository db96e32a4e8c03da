#!/usr/bin/env bash
# Start-up benchmark: velmor against startup_floor (a bare Qt program of the same shape), each started
# 12 times by turns on a private Xvfb, printing the medians of the times to the main window's map and
# final pixels and from a click to the calculator's final pixels (first and second opening), resident
# memory, and their ratios.
#
#   bench/startup/run.sh                       build (the "benchmarks" preset, build-bench/) and run
#   bench/startup/run.sh --rounds 24 --verbose options go to startup_bench.py (--help lists them)
#   bench/startup/run.sh --bare-fonts ...      both programs see only DejaVu and Liberation (bare-fonts.conf),
#                                              as on a bare machine, whatever else is installed
#   bench/startup/run.sh --floor OTHER         against another program, such as an earlier build of velmor
#
# Xvfb has no window manager, which the driver needs to see the program's own window mapped.
# dbus-run-session gives the programs one session bus, as a desktop does; without one, libdbus would
# start dbus-launch inside every measured program. The daemon's "Failed to set fd limit" line is harmless.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
cd "$repo"

tools/install-missing.sh cmake g++ ninja-build pkg-config qt6-base-dev libjpeg62-turbo-dev fonts-liberation \
    libbenchmark-dev xvfb xauth dbus-daemon fontconfig python3 python3-xlib

if [[ ${1:-} == --bare-fonts ]]; then
    shift
    export FONTCONFIG_FILE="$repo/bench/startup/bare-fonts.conf"
fi
echo "fontconfig: $(fc-list | wc -l) faces${FONTCONFIG_FILE:+ (FONTCONFIG_FILE=$FONTCONFIG_FILE)}"

cmake --preset benchmarks >/dev/null
cmake --build --preset benchmarks -j"$(nproc)" --target startup_floor velmor

exec xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- /usr/bin/python3 bench/startup/startup_bench.py \
    --floor build-bench/bench/startup/startup_floor --program build-bench/ui/velmor "$@"

#!/usr/bin/env bash
# Start-up benchmark: velmor against startup_floor (a bare Qt window of the same shape), each started
# 20 times by turns on a private Xvfb, printing map time and resident memory and their ratios.
#
#   bench/startup/run.sh                       build (in build/, as build.sh does) and run
#   bench/startup/run.sh --rounds 40 --verbose options go to startup_bench (--help lists them)
#   BUILD_DIR=build-other bench/startup/run.sh another build tree
#
# What it runs, once built:
#   xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- build/bench/startup/startup_bench
# Xvfb has no window manager, which the driver needs to see the program's own window mapped.
# dbus-run-session gives the programs one session bus, as a desktop does; without one, libdbus would
# start dbus-launch inside every measured program. The daemon's "Failed to set fd limit" line is harmless.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$repo/build}

"$repo/tools/install-missing.sh" xvfb xauth dbus-daemon

# An existing tree keeps its configuration; a new one gets build.sh's optimised build type.
[[ -f $build/CMakeCache.txt ]] || cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")
[[ $build_type == Release || $build_type == RelWithDebInfo ]] ||
    echo "warning: $build is a '${build_type}' build; start-up figures are meant for an optimised one" >&2

targets=(startup_floor startup_bench)
# The program joins the build once its target exists; until then the driver says it is missing.
known_targets=$(cmake --build "$build" --target help)
if grep -qE '(^|\.\.\. )velmor(:|$)' <<<"$known_targets"; then
    targets+=(velmor)
fi
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"

exec xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- "$build/bench/startup/startup_bench" "$@"

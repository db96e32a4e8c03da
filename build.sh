#!/usr/bin/env bash
# One command from a fresh Debian 12 machine to a running program or a full test run:
#   ./build.sh run     install what is missing, build, start the calculator
#   ./build.sh test    install what is missing, build, run every test
#   ./build.sh sanitizers  install what is missing, build every test with AddressSanitizer and
#                      UndefinedBehaviorSanitizer, run them
#   ./build.sh windows install what is missing, cross-build the Windows program, its installer
#                      and zip into build-windows/dist/ (the first run builds Qt: over half an hour)
#   ./build.sh arm64   install what is missing (Debian's arm64 Qt beside the amd64 one), cross-build
#                      the program for arm64, run its tests under qemu-aarch64, make its .deb
#   ./build.sh web     install what is missing, build the web page into build-web/site/
# run and test use the "developer" preset (CMakePresets.json) in build/, sanitizers the
# "sanitizers" one in build-sanitize/, windows the "windows" one. VELMOR_WERROR=ON turns
# compiler warnings into errors (CI sets it).
set -euo pipefail
cd "$(dirname "$0")"

mode=${1:-}
if [[ $mode == windows ]]; then
    exec tools/windows/build-windows.sh
elif [[ $mode == arm64 ]]; then
    exec tools/cross/build-arm64.sh
elif [[ $mode == web ]]; then
    exec tools/web/build-site.sh
elif [[ $mode != run && $mode != test && $mode != sanitizers ]]; then
    echo "usage: $0 run|test|sanitizers|windows|arm64|web" >&2
    exit 2
fi

tools/install-missing.sh cmake g++ ninja-build pkg-config qt6-base-dev libjpeg62-turbo-dev libgtest-dev fonts-liberation

if [[ $mode == sanitizers ]]; then
    # Warnings are errors in this preset anyway.
    cmake --preset sanitizers >/dev/null
    cmake --build --preset sanitizers -j"$(nproc)"
    exec ctest --preset sanitizers -j"$(nproc)"
fi

cmake --preset developer -DVELMOR_WERROR="${VELMOR_WERROR:-OFF}" >/dev/null
cmake --build --preset developer -j"$(nproc)"

if [[ $mode == test ]]; then
    ctest --preset developer -j"$(nproc)"
else
    exec build/ui/velmor
fi

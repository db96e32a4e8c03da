#!/usr/bin/env bash
# One command from a fresh Debian 12 machine to a running program or a full test run:
#   ./build.sh run     install what is missing, build, start the calculator
#   ./build.sh test    install what is missing, build, run every test
# VELMOR_WERROR=ON turns compiler warnings into errors (CI sets it).
set -euo pipefail
cd "$(dirname "$0")"

mode=${1:-}
if [[ $mode != run && $mode != test ]]; then
    echo "usage: $0 run|test" >&2
    exit 2
fi

tools/install-missing.sh cmake g++ make pkg-config qt6-base-dev libjpeg62-turbo-dev libgtest-dev libbenchmark-dev \
    fonts-liberation libxcb1-dev

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMOR_WERROR="${VELMOR_WERROR:-OFF}"
cmake --build build -j"$(nproc)"

if [[ $mode == test ]]; then
    ctest --test-dir build --output-on-failure -j"$(nproc)"
elif [[ -x build/ui/velmor ]]; then
    exec build/ui/velmor
else
    echo "The costing library and its tests are built; the program has no window yet."
fi

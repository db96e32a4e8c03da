#!/usr/bin/env bash
# Cross-builds the Windows program and its downloads from this tree, on Debian 12:
#   tools/windows/build-windows.sh        (./build.sh windows runs this)
# -> build-windows/dist/velmor-<version>-windows-x64-setup.exe and ...-windows-x64.zip, and the
#    cross-built test programs in build-windows/ (tests/installed/run-wine-check.sh runs them).
# Qt, libjpeg and GoogleTest for Windows are built on first use into ~/.cache/velmor (see
# common.sh); Qt takes over half an hour then, seconds afterwards.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/windows/common.sh

tools/install-missing.sh cmake ninja-build g++-mingw-w64-x86-64-posix qt6-base-dev qt6-base-dev-tools \
    libgtest-dev libjpeg62-turbo-dev dpkg-dev nsis icoutils zip

qt=$(tools/windows/build-qt.sh)
jpeg=$(tools/windows/build-jpeg.sh)
gtest=$(tools/windows/build-gtest.sh)

# The cross-built tests run through Wine when CTest starts them.
cmake -S . -B build-windows -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$mingw_toolchain" \
    -DCMAKE_PREFIX_PATH="$qt;$jpeg;$gtest" -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_CROSSCOMPILING_EMULATOR=/usr/lib/wine/wine64 \
    -DVELMOR_BUILD_BENCHMARKS=OFF -DVELMOR_WERROR="${VELMOR_WERROR:-OFF}"
cmake --build build-windows --parallel "$(nproc)"
echo "The Windows program: $(ls build-windows/dist/*)"

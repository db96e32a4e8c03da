#!/usr/bin/env bash
# Cross-builds the Windows program and its downloads from this tree, on Debian 12:
#   tools/windows/build-windows.sh        (./build.sh windows runs this)
# -> build-windows/dist/velmor-<version>-windows-x64-setup.exe and ...-windows-x64.zip, and the
#    cross-built test programs in build-windows/ (tests/installed/run-wine-check.sh runs them).
# Qt, libjpeg and GoogleTest for Windows are built on first use into ~/.cache/velmor (see
# common.sh); Qt takes over half an hour then, seconds afterwards.
set -euo pipefail
cd "$(dirname "$0")/../.."

tools/install-missing.sh cmake ninja-build g++-mingw-w64-x86-64-posix qt6-base-dev qt6-base-dev-tools \
    libgtest-dev libjpeg62-turbo-dev dpkg-dev nsis icoutils zip

qt=$(tools/windows/build-qt.sh)
jpeg=$(tools/windows/build-jpeg.sh)
gtest=$(tools/windows/build-gtest.sh)

# The "windows" preset: the toolchain, and Wine to run the cross-built tests when CTest starts them.
cmake --preset windows -DCMAKE_PREFIX_PATH="$qt;$jpeg;$gtest" -DVELMOR_WERROR="${VELMOR_WERROR:-OFF}" >/dev/null
cmake --build --preset windows -j"$(nproc)"
echo "The Windows program: $(ls build-windows/dist/*)"

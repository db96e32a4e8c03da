#!/usr/bin/env bash
# Builds GoogleTest for 64-bit Windows from the sources Debian ships in libgtest-dev
# (/usr/src/googletest), once per machine:
#   tools/windows/build-gtest.sh  -> prints the install folder
set -euo pipefail
source "$(dirname "$0")/common.sh"

"$windows_tools/../install-missing.sh" cmake ninja-build g++-mingw-w64-x86-64-posix libgtest-dev

debian_version=$(installed_version libgtest-dev)
upstream_version=${debian_version%%-*}
cmake_options=(-DBUILD_GMOCK=OFF -DBUILD_SHARED_LIBS=OFF -DCMAKE_BUILD_TYPE=Release)
key=$(windows_hash_of "$debian_version" "${cmake_options[@]}")
prefix=$velmor_cache/googletest-$upstream_version-mingw-$key

build_gtest() {
    cmake -S /usr/src/googletest -B "$1" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$mingw_toolchain" \
        -DCMAKE_INSTALL_PREFIX="$prefix" "${cmake_options[@]}"
    cmake --build "$1" --parallel "$(nproc)"
    cmake --install "$1"
}
build_once GoogleTest "$prefix" build_gtest

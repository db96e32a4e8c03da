#!/usr/bin/env bash
# Builds GoogleTest, statically, for another Debian architecture with its cross compiler, from the
# sources Debian ships in googletest (/usr/src/googletest), once per machine:
#   tools/cross/build-gtest.sh TRIPLET   (aarch64-linux-gnu, ...) -> prints the install folder
set -euo pipefail
source "$(dirname "$0")/../cache.sh"
triplet=${1:?usage: $0 TRIPLET}

"$velmor_tools/install-missing.sh" cmake ninja-build "g++-$triplet" googletest

debian_version=$(dpkg-query -W -f='${Version}' googletest)
upstream_version=${debian_version%%-*}
# The tests link statically, to run under qemu-user without the architecture's shared libraries;
# GoogleTest's streaming of results over a socket would then want glibc's resolver at run time.
cmake_options=(-DBUILD_GMOCK=OFF -DBUILD_SHARED_LIBS=OFF -DCMAKE_BUILD_TYPE=Release
               -DCMAKE_CXX_FLAGS=-DGTEST_CAN_STREAM_RESULTS_=0
               -DCMAKE_SYSTEM_NAME=Linux -DCMAKE_CXX_COMPILER="$triplet-g++" -DCMAKE_C_COMPILER="$triplet-gcc")
key=$(hash_of "$debian_version" "${cmake_options[@]}" "$("$triplet-g++" --version | head -n 1)")
prefix=$velmor_cache/googletest-$upstream_version-$triplet-$key

build_gtest() {
    cmake -S /usr/src/googletest -B "$1" -G Ninja -DCMAKE_INSTALL_PREFIX="$prefix" "${cmake_options[@]}"
    cmake --build "$1" --parallel "$(nproc)"
    cmake --install "$1"
}
build_once GoogleTest "$prefix" build_gtest

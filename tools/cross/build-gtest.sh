#!/usr/bin/env bash
# Builds GoogleTest, statically, for another Debian architecture with its cross compiler, or for
# WebAssembly with Debian's emscripten, from the sources Debian ships in googletest
# (/usr/src/googletest), once per machine:
#   tools/cross/build-gtest.sh TRIPLET   (aarch64-linux-gnu, ..., wasm32-unknown-emscripten)
#                                        -> prints the install folder
set -euo pipefail
source "$(dirname "$0")/../cache.sh"
triplet=${1:?usage: $0 TRIPLET}

common_options=(-DBUILD_GMOCK=OFF -DBUILD_SHARED_LIBS=OFF -DCMAKE_BUILD_TYPE=Release)
if [[ $triplet == wasm32-unknown-emscripten ]]; then
    "$velmor_tools/install-missing.sh" cmake ninja-build python3 emscripten googletest
    toolchain=$(python3 -c 'import json, sys
presets = {p["name"]: p for p in json.load(open(sys.argv[1]))["configurePresets"]}
print(presets["emscripten"]["toolchainFile"])' "$velmor_tools/../CMakePresets.json")
    # Built as the costing tests are (the "emscripten" preset): with C++ exceptions, which
    # emscripten leaves out unless asked, and without threads, which WebAssembly has only in a
    # browser's worker.
    cmake_options=("${common_options[@]}" -DCMAKE_TOOLCHAIN_FILE="$toolchain"
                   -DCMAKE_CXX_FLAGS=-fexceptions -Dgtest_disable_pthreads=ON)
    compiler="emscripten $(dpkg-query -W -f='${Version}' emscripten)"
else
    "$velmor_tools/install-missing.sh" cmake ninja-build "g++-$triplet" googletest
    # The tests link statically, to run under qemu-user without the architecture's shared
    # libraries; GoogleTest's streaming of results over a socket would then want glibc's resolver
    # at run time.
    cmake_options=("${common_options[@]}" -DCMAKE_CXX_FLAGS=-DGTEST_CAN_STREAM_RESULTS_=0
                   -DCMAKE_SYSTEM_NAME=Linux -DCMAKE_CXX_COMPILER="$triplet-g++" -DCMAKE_C_COMPILER="$triplet-gcc")
    compiler=$("$triplet-g++" --version | head -n 1)
fi

debian_version=$(dpkg-query -W -f='${Version}' googletest)
upstream_version=${debian_version%%-*}
key=$(hash_of "$debian_version" "${cmake_options[@]}" "$compiler")
prefix=$velmor_cache/googletest-$upstream_version-$triplet-$key

build_gtest() {
    cmake -S /usr/src/googletest -B "$1" -G Ninja -DCMAKE_INSTALL_PREFIX="$prefix" "${cmake_options[@]}"
    cmake --build "$1" --parallel "$(nproc)"
    cmake --install "$1"
}
build_once GoogleTest "$prefix" build_gtest

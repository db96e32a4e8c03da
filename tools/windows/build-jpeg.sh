#!/usr/bin/env bash
# Builds a static libjpeg (libjpeg-turbo, the libjpeg 6.2 interface the program decodes its
# pictures with) for 64-bit Windows from Debian's source, once per machine:
#   tools/windows/build-jpeg.sh   -> prints the install folder
set -euo pipefail
source "$(dirname "$0")/common.sh"

"$windows_tools/../install-missing.sh" dpkg-dev cmake ninja-build g++-mingw-w64-x86-64-posix libjpeg62-turbo-dev

debian_version=$(installed_version libjpeg62-turbo-dev)
upstream_version=${debian_version#*:}
upstream_version=${upstream_version%%-*}
# SIMD would need nasm, and the program decodes a few small pictures once: plain C is enough.
cmake_options=(-DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF
               -DCMAKE_BUILD_TYPE=Release)
key=$(windows_hash_of "$debian_version" "${cmake_options[@]}")
prefix=$velmor_cache/libjpeg-turbo-$upstream_version-mingw-$key
source_dir=$velmor_cache/src/libjpeg-turbo-$debian_version

build_jpeg() {
    if [[ ! -e $source_dir/.complete ]]; then
        fetch_debian_source libjpeg-turbo "$debian_version" "$source_dir"
        touch "$source_dir/.complete"
    fi
    cmake -S "$source_dir" -B "$1" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$mingw_toolchain" \
        -DCMAKE_INSTALL_PREFIX="$prefix" "${cmake_options[@]}"
    cmake --build "$1" --parallel "$(nproc)"
    cmake --install "$1"
}
build_once libjpeg "$prefix" build_jpeg

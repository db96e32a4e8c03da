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
key=$(hash_of "$debian_version" "${cmake_options[@]}")
prefix=$velmor_cache/googletest-$upstream_version-mingw-$key
if [[ -e $prefix/.complete ]]; then
    echo "$prefix"
    exit 0
fi

build_dir=$velmor_cache/build/googletest-mingw-$key
log=$prefix.log
mkdir -p "$velmor_cache"
{
    rm -rf "$build_dir" "$prefix"
    cmake -S /usr/src/googletest -B "$build_dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$mingw_toolchain" \
        -DCMAKE_INSTALL_PREFIX="$prefix" "${cmake_options[@]}"
    cmake --build "$build_dir" --parallel "$(nproc)"
    cmake --install "$build_dir"
    touch "$prefix/.complete"
} >"$log" 2>&1 || {
    echo "The GoogleTest build failed; the end of $log:" >&2
    tail -n 40 "$log" >&2
    exit 1
}
rm -rf "$build_dir"
echo "$prefix"

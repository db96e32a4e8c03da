#!/usr/bin/env bash
# Cross-builds the program for arm64 with Debian's own arm64 Qt, installed beside the amd64 one
# through multiarch; runs its tests under qemu-aarch64, the windows offscreen; and makes its
# Debian package, lintian-clean, with the dependencies dpkg-shlibdeps finds in the arm64 libraries:
#   tools/cross/build-arm64.sh    (./build.sh arm64 runs this)
#   -> build-arm64/velmor_<version>-<revision>_arm64.deb
# The "arm64" preset (CMakePresets.json), with Debian's arm64 build flags, hardening included.
# Under emulation the check against the C library reads VELMOR_PROPERTY_TEXTS texts (default
# here 200000) in place of a million.
set -euo pipefail
cd "$(dirname "$0")/../.."

tools/install-missing.sh cmake ninja-build g++-aarch64-linux-gnu qemu-user dpkg-dev lintian googletest \
    qt6-base-dev-tools fonts-liberation qt6-base-dev:arm64 libjpeg62-turbo-dev:arm64
gtest=$(tools/cross/build-gtest.sh aarch64-linux-gnu)

# What dpkg-buildpackage would give an arm64 package; CMake reads no CPPFLAGS, so they join
# CXXFLAGS. They count when build-arm64/ is first configured.
flags() { DEB_HOST_ARCH=arm64 DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1" 2>/dev/null; }
CXXFLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS)" LDFLAGS=$(flags LDFLAGS) \
    cmake --preset arm64 -DCMAKE_PREFIX_PATH="$gtest" -DVELMOR_WERROR="${VELMOR_WERROR:-OFF}" >/dev/null
cmake --build --preset arm64 -j"$(nproc)"
VELMOR_PROPERTY_TEXTS=${VELMOR_PROPERTY_TEXTS:-200000} ctest --preset arm64 -j"$(nproc)"

rm -f build-arm64/velmor_*.deb
(cd build-arm64 && DEB_HOST_ARCH=arm64 cpack -G DEB >/dev/null)
deb=$(ls build-arm64/velmor_*_arm64.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libjpeg62-turbo libc6; do
    [[ ", $depends," == *", $library"[\ ,]* ]] || { echo "$deb: Depends lacks $library: $depends" >&2; exit 1; }
done
# lintian warns that it runs as root; it only reads the package here.
if ! lintian --fail-on error,warning --display-info "$deb" >build-arm64/lintian.log 2>&1; then
    grep -v 'running with root privileges' build-arm64/lintian.log >&2
    echo "lintian: $deb has errors or warnings" >&2
    exit 1
fi
grep '^[EWIP]:' build-arm64/lintian.log || true
echo "$deb: $(stat -c %s "$deb") bytes; Depends: $depends"

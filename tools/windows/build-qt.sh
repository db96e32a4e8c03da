#!/usr/bin/env bash
# Builds a static Qt for 64-bit Windows (Core, Gui, Widgets, Test and the Windows platform and
# style plugins) from Debian's qt6-base source, with MinGW-w64, once per machine:
#   tools/windows/build-qt.sh     -> prints the install folder, e.g. ~/.cache/velmor/qt-6.4.2-mingw-<hash>
# The source is the same Debian version as the host's Qt, whose moc, rcc and uic the cross build
# uses. A cold build compiles about 790 files: over half an hour on two cores; the log is
# <install folder>.log.
set -euo pipefail
source "$(dirname "$0")/common.sh"

"$windows_tools/../install-missing.sh" dpkg-dev cmake ninja-build g++-mingw-w64-x86-64-posix qt6-base-dev \
    qt6-base-dev-tools

debian_version=$(installed_version qt6-base-dev)
qt_version=${debian_version%%+*}

# Only what the program and its window tests use. The JPEG plugin is off because the program
# decodes its pictures with libjpeg itself; tablet events are off because Debian's tarball
# leaves out the wintab headers.
configure_options=(
    -xplatform win32-g++ -device-option CROSS_COMPILE=x86_64-w64-mingw32-
    -static -release -optimize-size -qt-host-path /usr
    -nomake examples -nomake tests
    -qt-zlib -qt-libpng -qt-pcre -qt-harfbuzz -qt-doubleconversion -no-freetype -no-fontconfig
    -no-libjpeg -no-gif -no-ico -no-opengl -no-dbus -no-icu
    -no-feature-tabletevent -no-feature-network -no-feature-sql -no-feature-printsupport
    -no-feature-concurrent -no-feature-xml -no-feature-vulkan -no-feature-sessionmanager
    -no-feature-pdf -no-feature-textodfwriter -no-feature-textmarkdownreader -no-feature-textmarkdownwriter
)
# Direct2D must stay on: without it Qt 6.4's Gui leaves out the DirectWrite font database that the
# Windows platform plugin still refers to, and no program links.
key=$(windows_hash_of "$debian_version" "${configure_options[@]}")
prefix=$velmor_cache/qt-$qt_version-mingw-$key
source_dir=$velmor_cache/src/qt6-base-$debian_version

build_qt() {
    if [[ ! -e $source_dir/.complete ]]; then
        fetch_debian_source qt6-base "$debian_version" "$source_dir"
        touch "$source_dir/.complete"
    fi
    cd "$1"
    if [[ ! -e build.ninja ]]; then
        "$source_dir/configure" -prefix "$prefix" "${configure_options[@]}" -- \
            -DCMAKE_TOOLCHAIN_FILE="$mingw_toolchain" -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
    fi
    cmake --build . --parallel "$(nproc)"
    cmake --install .
}
build_once Qt "$prefix" build_qt

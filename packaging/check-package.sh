#!/usr/bin/env bash
# Builds the Debian package in a build directory and proves it as a user would meet it: the files it
# holds, lintian, the desktop entry and AppStream validators; then installs it with apt, starts the
# program the way a desktop would (the Exec line of the installed entry) on a private X server,
# waits for its window, ends it, reads a result from its accessibility tree, and removes the package,
# leaving the machine as it found it.
#   Usage: packaging/check-package.sh     (as root on Debian 12; CI runs it)
# It builds with the "package" preset (CMakePresets.json) in build-package/: a Release build of the
# program alone, with Debian's hardening flags.
# Logs go to build-package/package-check/; the tail of the one that matters is shown on a failure.
set -euo pipefail
umask 022
export DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8

app_id=io.github.velmor.Velmor
installed_entry=/usr/share/applications/$app_id.desktop
window_wait_seconds=10

# Inside the private X server (see launch below): start the command, wait for a mapped window of its
# process, print "<milliseconds to window> <window id>" and its class and title, end the program.
if [[ ${1:-} == --inside-x ]]; then
    shift
    program_log=$1
    shift
    started=$(date +%s%N)
    "$@" >"$program_log" 2>&1 &
    program=$!
    trap 'kill -KILL $program 2>/dev/null || true' EXIT
    # _NET_WM_PID ties a window to the process; --onlyvisible leaves out Qt's unmapped helper windows.
    # Polled rather than xdotool's --sync, so that a program that dies is reported at once.
    window=
    deadline=$((started + window_wait_seconds * 1000000000))
    while (($(date +%s%N) < deadline)); do
        window=$(timeout 5 xdotool search --onlyvisible --pid "$program" 2>/dev/null | head -n 1) || true
        [[ -n $window ]] && break
        if ! kill -0 $program 2>/dev/null; then
            wait $program && status=0 || status=$?
            echo "the program exited with status $status before showing a window" >&2
            exit 1
        fi
        sleep 0.05
    done
    shown=$(date +%s%N)
    if [[ -z $window ]]; then
        echo "the program showed no window within $window_wait_seconds s" >&2
        exit 1
    fi
    echo "$(((shown - started) / 1000000)) $window"
    xprop -id "$window" WM_CLASS _NET_WM_NAME 2>/dev/null || true
    kill -TERM $program
    for _ in $(seq 50); do
        kill -0 $program 2>/dev/null || exit 0
        sleep 0.1
    done
    echo "the program did not end within 5 s of SIGTERM" >&2
    exit 1
fi

if (($# != 0)); then
    echo "usage: $0" >&2
    exit 2
fi
if [[ $(id -u) -ne 0 ]]; then
    echo "$0: run as root: it installs Debian packages and the package it builds" >&2
    exit 2
fi

script=$(realpath "$0")
source_dir=$(dirname "$(dirname "$script")")
build_dir=$source_dir/build-package
work=$build_dir/package-check
begun=$SECONDS

step() { printf '\n== %s\n' "$*"; }
ok() { printf '   ok  %s\n' "$*"; }
fail() {
    printf '   FAILED  %s\n' "$*" >&2
    exit 1
}
# Runs a command with a time limit and its output in a log; on a failure shows the log's tail.
quietly() {
    local log=$work/$1.log seconds=$2
    shift 2
    if ! timeout --kill-after=10 "$seconds" "$@" >"$log" 2>&1; then
        tail -n 40 "$log" >&2
        fail "$* (full log: $log)"
    fi
}

# What apt set up with the package, the package included, goes again at the end, on success or
# not. It is read from apt's own account of the installation, not from what is installed before
# and after: other work on the machine (CI's other steps, side by side) may install packages too.
install_log=$work/install.log
set_up_by_apt() { sed -n 's/^Setting up \([^ ]*\) .*/\1/p' "$install_log"; }
remove_what_we_installed() {
    local added
    mapfile -t added < <(set_up_by_apt)
    rm -f "$install_log"
    if ((${#added[@]})); then
        quietly remove 300 apt-get remove -y -qq -o DPkg::Lock::Timeout=300 "${added[@]}"
        ok "apt-get remove ${added[*]}"
    fi
}
cleanup() {
    local status=$?
    if [[ -f $install_log ]]; then
        echo "   removing what was installed for the check"
        (remove_what_we_installed) || status=1
    fi
    if ((status == 0)); then
        printf '\nPackage check passed in %d s.\n' $((SECONDS - begun))
    else
        printf '\nPackage check FAILED after %d s.\n' $((SECONDS - begun)) >&2
    fi
    exit $status
}
trap cleanup EXIT
trap 'exit 130' INT TERM

rm -rf "$work"
mkdir -p "$work"

step "Tools"
needed=(cmake g++ ninja-build pkg-config qt6-base-dev libjpeg62-turbo-dev fonts-liberation
        dpkg-dev lintian desktop-file-utils appstream xvfb xauth x11-utils xdotool
        dbus dbus-daemon at-spi2-core python3 python3-gi gir1.2-atspi-2.0)
quietly apt-tools 1800 "$source_dir/tools/install-missing.sh" "${needed[@]}"
ok "all of: ${needed[*]}"

step "Build ($build_dir)"
# Debian's own compiler and linker flags, hardening included, as a package built by
# dpkg-buildpackage would get them; CMake reads no CPPFLAGS, so they join CXXFLAGS. They count
# when the tree is first configured.
flags() { (cd "$source_dir" && DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"); }
(
    cd "$source_dir"
    CXXFLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS)" LDFLAGS=$(flags LDFLAGS) quietly configure 600 cmake --preset package
    quietly build 3600 cmake --build --preset package -j "$(nproc)"
)
build_type=$(sed -n "s/^CMAKE_BUILD_TYPE:[A-Z]*=//p" "$build_dir/CMakeCache.txt")
ok "built the velmor target ($build_type)"

step "Package"
rm -f "$build_dir"/velmor_*.deb
(cd "$build_dir" && quietly cpack 3600 cpack -G DEB)
debs=("$build_dir"/velmor_*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || fail "cpack made no single velmor_*.deb"
deb=${debs[0]}
ok "$(basename "$deb"), $(stat -c %s "$deb") bytes"

field() { dpkg-deb -f "$deb" "$1"; }
project_version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build_dir/CMakeCache.txt")
[[ $(field Package) == velmor ]] || fail "Package: $(field Package)"
[[ $(field Version) == "$project_version"-* ]] || fail "Version $(field Version) is not the project's $project_version"
[[ $(field Section) == utils && $(field Priority) == optional ]] || fail "Section/Priority: $(field Section)/$(field Priority)"
# fonts-liberation is named by hand; the Qt libraries can only have come from dpkg-shlibdeps.
for dependency in fonts-liberation libqt6widgets6 libjpeg62-turbo libc6; do
    [[ ", $(field Depends)," == *", $dependency"[\ ,]* ]] || fail "Depends lacks $dependency: $(field Depends)"
done
[[ ", $(field Recommends)," == *", qt6-wayland"[\ ,]* ]] || fail "Recommends lacks qt6-wayland: $(field Recommends)"
ok "control: velmor $(field Version), utils/optional, Depends: $(field Depends); Recommends: $(field Recommends)"

expected_files="./usr/bin/velmor
./usr/share/applications/$app_id.desktop
./usr/share/doc/velmor/changelog.Debian.gz
./usr/share/doc/velmor/copyright
./usr/share/icons/hicolor/128x128/apps/$app_id.png
./usr/share/icons/hicolor/256x256/apps/$app_id.png
./usr/share/icons/hicolor/64x64/apps/$app_id.png
./usr/share/lintian/overrides/velmor
./usr/share/man/man1/velmor.1.gz
./usr/share/metainfo/$app_id.metainfo.xml"
actual_files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort)
if [[ $actual_files != "$expected_files" ]]; then
    diff <(echo "$expected_files") <(echo "$actual_files") >&2 || true
    fail "the package holds other files than the program's (< expected, > found)"
fi
ok "holds exactly the program's $(echo "$actual_files" | wc -l) files"

root=$work/root
dpkg-deb -x "$deb" "$root"
readelf -S "$root/usr/bin/velmor" | grep -q '\.symtab' && fail "usr/bin/velmor is not stripped"
ok "usr/bin/velmor is stripped"

step "Desktop entry and metainfo (as packaged)"
quietly desktop-file-validate 60 desktop-file-validate "$root/usr/share/applications/$app_id.desktop"
ok "desktop-file-validate $app_id.desktop"
quietly appstream-validate 120 appstreamcli validate --no-net "$root/usr/share/metainfo/$app_id.metainfo.xml"
# The tree check also resolves the metainfo's launchable against the packaged desktop entry.
quietly appstream-tree 120 appstreamcli validate-tree --no-net "$root"
ok "appstreamcli validate and validate-tree --no-net"

step "Lintian"
# lintian warns that it runs as root; it reads only the package file here.
if ! timeout 600 lintian --fail-on error --display-info "$deb" >"$work/lintian.log" 2>&1; then
    grep -v 'running with root privileges' "$work/lintian.log" >&2 || true
    fail "lintian reports errors"
fi
if grep -q '^[EWI]:' "$work/lintian.log"; then
    grep '^[EWI]:' "$work/lintian.log" | sed 's/^/   /'
fi
ok "no errors ($(grep -c '^W:' "$work/lintian.log" || true) warnings, $(grep -c '^I:' "$work/lintian.log" || true) infos)"

step "Install"
if dpkg-query -W -f '${Status}' velmor 2>/dev/null | grep -q 'install ok installed'; then
    # Left by an interrupted earlier run most likely; the check needs this build's files.
    echo "   velmor $(dpkg-query -W -f '${Version}' velmor) was installed already; removing it first"
    quietly remove-earlier 300 apt-get remove -y -qq -o DPkg::Lock::Timeout=300 velmor
fi
quietly install 900 apt-get install -y -qq --no-install-recommends -o DPkg::Lock::Timeout=900 "$deb"
new_packages=$(set_up_by_apt | paste -sd ' ')
[[ " $new_packages " == *" velmor "* ]] || fail "apt-get did not install velmor"
ok "apt-get install $(basename "$deb") (new packages: $new_packages)"

step "Start from the installed desktop entry"
[[ -f $installed_entry ]] || fail "$installed_entry is missing"
entry_key() { sed -n '/^\[Desktop Entry\]/,/^\[/ { s/^'"$1"'=//p }' "$installed_entry" | head -n 1; }
exec_line=$(entry_key Exec)
[[ -n $exec_line ]] || fail "no Exec line in $installed_entry"
# Field codes (%f, %U ...) stand for files the desktop would pass; the program takes none.
read -r -a exec_words <<<"$(sed -E 's/%[fFuUdDnNickvm]//g; s/%%/%/g' <<<"$exec_line")"
command -v "${exec_words[0]}" >/dev/null || fail "Exec=$exec_line: ${exec_words[0]} is not on PATH"
icon=$(entry_key Icon)
compgen -G "/usr/share/icons/hicolor/*/apps/$icon.png" >/dev/null || fail "Icon=$icon is in no hicolor size"
ok "Exec=$exec_line -> $(command -v "${exec_words[0]}"); Icon=$icon found"

if ! timeout --kill-after=5 $((window_wait_seconds + 20)) \
        xvfb-run -a -s "-screen 0 1280x800x24" "$script" --inside-x "$work/program.log" "${exec_words[@]}" \
        >"$work/window.log" 2>&1; then
    cat "$work/window.log" "$work/program.log" >&2
    fail "no window of '$exec_line' was mapped within $window_wait_seconds s"
fi
read -r milliseconds window <"$work/window.log"
wm_class=$(sed -n 's/^WM_CLASS(STRING) = //p' "$work/window.log")
title=$(sed -n 's/^_NET_WM_NAME(UTF8_STRING) = //p' "$work/window.log")
ok "window $window mapped within $milliseconds ms, title $title, WM_CLASS $wm_class"
# Desktops on X11 match a window to its entry by the window's class.
wm_entry_class=$(entry_key StartupWMClass)
[[ -z $wm_entry_class || $wm_class == *"\"$wm_entry_class\""* ]] ||
    fail "StartupWMClass=$wm_entry_class does not match the window's WM_CLASS $wm_class"
ok "StartupWMClass=${wm_entry_class:-(none)} matches; the program ended on SIGTERM"

step "Read a result over AT-SPI, as a screen reader would"
quietly atspi 200 "$source_dir/tests/installed/run-atspi-check.sh" "${exec_words[0]}"
ok "$(tail -n 1 "$work/atspi.log")"

step "Remove"
remove_what_we_installed
for package in $new_packages; do
    ! dpkg-query -W -f '${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
        fail "$package, installed with velmor, is still installed"
done
! dpkg-query -W -f '${Status}' velmor 2>/dev/null | grep -q 'install ok installed' || fail "velmor is still installed"
[[ ! -e /usr/bin/velmor && ! -e $installed_entry ]] || fail "velmor's files are still there"
ok "the packages installed with velmor are gone again"

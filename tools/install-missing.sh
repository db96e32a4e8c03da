#!/usr/bin/env bash
# Installs whichever of the named Debian packages are not installed yet (with sudo when not
# root), so that every script of the project can start from a fresh Debian 12 machine.
#   tools/install-missing.sh PACKAGE...
# A package named for another architecture (qt6-base-dev:arm64) comes from the machine's own
# archive beside this architecture's packages: dpkg is told of that architecture first.
# Another apt (a desktop's automatic updates, another script) may hold the package locks for a
# while; we wait for them, up to APT_LOCK_WAIT seconds (default 600), saying so, rather than fail.
set -euo pipefail
native=$(dpkg --print-architecture)

# installed PACKAGE[:ARCHITECTURE]: for that architecture, by default this machine's own (or
# for all, as fonts are), not merely for some other one.
installed() {
    local architecture=$native
    [[ $1 == *:* ]] && architecture=${1##*:}
    dpkg-query -W -f='${Status} ${Architecture}\n' "${1%%:*}" 2>/dev/null |
        grep -qE "^install ok installed ($architecture|all)\$"
}

missing=()
for package in "$@"; do
    installed "$package" || missing+=("$package")
done
((${#missing[@]})) || exit 0
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
lock_wait=${APT_LOCK_WAIT:-600}

for package in "${missing[@]}"; do
    architecture=${package##*:}
    if [[ $package == *:* ]] && ! dpkg --print-foreign-architectures | grep -qx "$architecture"; then
        echo "Adding the architecture $architecture to dpkg"
        "${sudo[@]}" dpkg --add-architecture "$architecture"
    fi
done

errors=$(mktemp)
trap 'rm -f "$errors"' EXIT

# until_unlocked COMMAND...: runs the command again while it fails only because another apt or
# dpkg holds a lock, for up to lock_wait seconds, saying so once; its errors are left in $errors.
until_unlocked() {
    local deadline=$((SECONDS + lock_wait)) said=
    until "$@" 2>"$errors"; do
        if ! grep -qi 'lock' "$errors" || ((SECONDS >= deadline)); then
            return 1
        fi
        if [[ -z $said ]]; then
            echo "Waiting up to $lock_wait s for another apt: $(grep -m1 -i 'lock' "$errors")"
            said=1
        fi
        sleep 3
    done
}

# apt-get update gives up at once when another apt holds the package lists' lock, whatever
# DPkg::Lock::Timeout says.
echo "Installing: ${missing[*]}"
until_unlocked "${sudo[@]}" apt-get update -qq || { cat "$errors" >&2; exit 1; }
cat "$errors" >&2

# apt-get waits for dpkg's lock with DPkg::Lock::Timeout, but says nothing under -qq; apt and dpkg
# lock with fcntl, so /proc/locks shows the holder by the lock file's device and inode.
dpkg_lock=/var/lib/dpkg/lock-frontend
dpkg_holder() {
    local device inode
    read -r device inode < <(stat -c '%D %i' "$dpkg_lock")
    awk -v id="$(printf '%02x:%02x:%d' $((0x$device >> 8)) $((0x$device & 0xff)) "$inode")" \
        '$6 == id { print $5; exit }' /proc/locks
}
holder=$([[ -e $dpkg_lock ]] && dpkg_holder || true)
if [[ -n $holder ]]; then
    echo "Waiting up to $lock_wait s for process $holder ($(cat "/proc/$holder/comm" 2>/dev/null)) to release $dpkg_lock"
fi
install() {
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
        -o DPkg::Lock::Timeout="$lock_wait" "${missing[@]}" 2>"$errors"
}
# An install that was stopped half-way (a machine shut down, a session ended under it) leaves dpkg
# refusing every later one until its work is finished: it is finished, as apt asks, and the
# install tried again. dpkg itself does not wait for its lock.
if ! install; then
    if ! grep -q 'dpkg was interrupted' "$errors"; then
        cat "$errors" >&2
        exit 100
    fi
    echo "Finishing an install that was interrupted: dpkg --configure -a"
    until_unlocked "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive dpkg --configure -a &&
        install || { cat "$errors" >&2; exit 100; }
fi
cat "$errors" >&2

#!/usr/bin/env bash
# Installs whichever of the named Debian packages are not installed yet (with sudo when not
# root), so that every script of the project can start from a fresh Debian 12 machine.
#   tools/install-missing.sh PACKAGE...
# Another apt (a desktop's automatic updates, another script) may hold the package locks for a
# while; we wait for them, up to APT_LOCK_WAIT seconds (default 600), saying so, rather than fail.
set -euo pipefail
missing=()
for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
((${#missing[@]})) || exit 0
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
lock_wait=${APT_LOCK_WAIT:-600}

# apt-get update gives up at once when another apt holds the package lists' lock, whatever
# DPkg::Lock::Timeout says, so it is tried again until the lock comes free.
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
deadline=$((SECONDS + lock_wait))
echo "Installing: ${missing[*]}"
until "${sudo[@]}" apt-get update -qq 2>"$errors"; do
    if ! grep -q 'Could not get lock' "$errors" || ((SECONDS >= deadline)); then
        cat "$errors" >&2
        exit 1
    fi
    if [[ -z ${waiting:-} ]]; then
        echo "Waiting up to $lock_wait s for another apt: $(grep -m1 -o 'Could not get lock.*' "$errors")"
        waiting=1
    fi
    sleep 3
done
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
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
    -o DPkg::Lock::Timeout="$lock_wait" "${missing[@]}"

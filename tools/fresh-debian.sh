#!/usr/bin/env bash
# Runs a command of the project as a new machine meets it: in a fresh Debian 12 root made with
# debootstrap (minbase, plus git, ca-certificates and sudo), from a fresh clone of this
# repository's committed HEAD, with ../shared beside it, as root, without standard input.
#   sudo tools/fresh-debian.sh [--cpus LIST] [--keep] [--root DIR] [COMMAND...]
# The default command is CI's own: CI=true bash .ci/run. Others are run the same way, e.g.
#   sudo tools/fresh-debian.sh ./build.sh test
#   sudo tools/fresh-debian.sh --cpus 0,1 bash -c './build.sh web && tests/web/run.sh'
# --cpus runs it on those processors alone (taskset), as a smaller machine has them. The root is
# removed afterwards unless --keep is given; every process left in it is ended first.
# From the host the root takes only what any machine here is given, not what a project installed:
# its resolver and hosts, its local certificate authorities, and the Debian archive as apt reaches
# it (its sources and apt settings). A tool for the people who work on the project; CI itself
# runs on its own machine. One run at a time: a root shares the host's processes and network,
# where X displays (abstract sockets) and a running Orca are found, and two runs would collide.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)

cpus=
keep=
root=
while (($#)); do
    case $1 in
    --cpus) cpus=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    --root) root=$2; shift 2 ;;
    --) shift; break ;;
    -*) echo "usage: $0 [--cpus LIST] [--keep] [--root DIR] [COMMAND...]" >&2; exit 2 ;;
    *) break ;;
    esac
done
(($#)) || set -- env CI=true bash .ci/run
[[ $(id -u) -eq 0 ]] || { echo "$0: debootstrap and chroot need root (sudo $0 ...)" >&2; exit 2; }
"$source_dir/tools/install-missing.sh" debootstrap util-linux git

root=${root:-$(mktemp -d /var/tmp/velmor-fresh.XXXXXX)}
# A root directory as a Debian machine has it: mktemp's 700 would keep every other user out of the
# whole tree, as the checks' throw-away users are.
chmod 755 "$root"
started=$EPOCHSECONDS
elapsed() {
    local seconds=$((EPOCHSECONDS - started))
    printf '%d min %02d s' $((seconds / 60)) $((seconds % 60))
}

# Processes whose root is the new one: daemons that packages start as they install, and whatever
# the command left behind.
processes_in_root() {
    local link
    for link in /proc/[0-9]*/root; do
        [[ $(readlink "$link" 2>/dev/null) == "$root" ]] && { link=${link#/proc/}; echo "${link%/root}"; }
    done
    return 0
}
clean_up() {
    local round pids
    for round in TERM TERM KILL; do
        pids=$(processes_in_root)
        [[ -n $pids ]] || break
        # shellcheck disable=SC2086
        kill -s "$round" $pids 2>/dev/null || true
        sleep 2
    done
    umount -R "$root/proc" "$root/sys" "$root/dev" 2>/dev/null || true
    if [[ -z $keep ]]; then
        # Only once nothing of the host is mounted there any more.
        if findmnt -rn -o TARGET | grep -q "^$root/"; then
            echo "$0: something is still mounted under $root; left as it is" >&2
        else
            rm -rf "$root"
        fi
    else
        echo "The root is kept: $root"
    fi
}
trap clean_up EXIT

echo "=== A fresh Debian 12 root in $root"
debootstrap --variant=minbase --include=git,ca-certificates,sudo bookworm "$root" >"$root.debootstrap.log" 2>&1 ||
    { cat "$root.debootstrap.log" >&2; exit 1; }
rm -f "$root.debootstrap.log"

# What the machine's network asks of every client: the names, the certificate authorities of
# its way out, and the archive's address and apt's settings for it.
cp /etc/resolv.conf /etc/hosts "$root/etc/"
if compgen -G '/usr/local/share/ca-certificates/*' >/dev/null; then
    cp -r /usr/local/share/ca-certificates/. "$root/usr/local/share/ca-certificates/"
    chroot "$root" update-ca-certificates >/dev/null
fi
debian_sources=$(grep -lsE '^[^#]*(/debian|/debian-security)([[:space:]]|/?$)' \
    /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources || true)
if [[ -n $debian_sources ]]; then
    rm -f "$root/etc/apt/sources.list"
    for file in $debian_sources; do
        # Only the Debian archive itself, never another vendor's repository.
        grep -qiE 'nodesource|google|docker|microsoft' "$file" || cp "$file" "$root/etc/apt/sources.list.d/"
    done
    [[ -f $root/etc/apt/sources.list.d/sources.list ]] && mv "$root/etc/apt/sources.list.d/sources.list" "$root/etc/apt/sources.list"
fi
cp -r /etc/apt/apt.conf.d/. "$root/etc/apt/apt.conf.d/"

mount -t proc proc "$root/proc"
mount --rbind /sys "$root/sys"
mount --make-rslave "$root/sys"
mount --rbind /dev "$root/dev"
mount --make-rslave "$root/dev"
chmod 1777 "$root/tmp"

echo "=== A fresh clone of $(git -C "$source_dir" rev-parse --short HEAD), with ../shared beside it"
mkdir -p "$root/work"
git clone -q --no-hardlinks "$source_dir" "$root/work/main"
if [[ -d $source_dir/../shared ]]; then
    cp -r "$source_dir/../shared" "$root/work/shared"
    chmod -R a-w "$root/work/shared"
fi

printf '=== %s\n' "$*"
command=(chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
    LANG=C.UTF-8 TERM=dumb /bin/bash -c 'cd /work/main && exec "$@"' bash "$@")
[[ -z $cpus ]] || command=(taskset -c "$cpus" "${command[@]}")
status=0
"${command[@]}" </dev/null || status=$?
echo "=== Exit status $status after $(elapsed)"
exit "$status"

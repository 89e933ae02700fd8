#!/usr/bin/env bash
# The Debian system's side of ./dev's --on: runs a command inside the system at
# ROOT with the source at /src.
#   tools/in-system.sh ROOT COMMAND...
# ./dev calls it in a mount and process namespace of its own (unshare): when it
# ends, on any path, the kernel takes every mount and every process left inside
# away, so none can be left on this machine.
set -euo pipefail
root=${1:?which system}
shift
[ $# -gt 0 ] || { echo "usage: tools/in-system.sh ROOT COMMAND..." >&2; exit 2; }
source_dir=$(cd "$(dirname "$0")/.." && pwd)

mount -t proc proc "$root/proc"
mount -t devpts -o newinstance,ptmxmode=0666 devpts "$root/dev/pts"
mount -t tmpfs tmpfs "$root/dev/shm"
mkdir -p "$root/src"
mount --bind "$source_dir" "$root/src"
cp /etc/resolv.conf "$root/etc/resolv.conf"
# The command's words reach the system's shell as its arguments, unquoted by
# nothing in between.
chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM="${TERM:-dumb}" ${CI:+CI="$CI"} \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    bash -c 'set -euo pipefail; cd /src; "$@"' in-system "$@"

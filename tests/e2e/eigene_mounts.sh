#!/bin/sh
# eigene_mounts.sh ORDNER BEFEHL...: runs BEFEHL (as root) in a mount
# namespace of its own, where what it mounts under ORDNER, and what it
# unmounts anywhere, never reaches the machine's mounts.
#
# On a machine whose / is a mount point, / is made private there, as
# unshare does. In a plain chroot, / is no mount point: the mount that holds
# it lies outside, has no name inside, and may be shared with the machine,
# so unshare's own step fails ("cannot change root filesystem propagation").
# There ORDNER is bound onto itself, which gives it a mount of its own that
# can be made private; where that bind turns out shared (the machine would
# see every mount under it), it is taken back at once (the unmount reaches
# the machine as the bind did) and the run refused. The mounts the chroot
# shows (its /proc, its /dev) are made private too.
#
# Exit status 125 and the reason on stderr where no such namespace can be
# had; otherwise BEFEHL's. `eigene_mounts.sh ORDNER true` asks first.
[ "$(id -u)" -eq 0 ] || { echo "nicht root" >&2; exit 125; }
command -v unshare >/dev/null || { echo "unshare fehlt" >&2; exit 125; }
[ $# -ge 2 ] || { echo "Aufruf: eigene_mounts.sh ORDNER BEFEHL..." >&2; exit 125; }
unshare -m --propagation unchanged true 2>/dev/null || { echo "unshare -m: keine eigenen Mounts erlaubt" >&2; exit 125; }
exec unshare -m --propagation unchanged sh -c '
    ordner=$1
    shift
    if mount --make-rprivate / 2>/dev/null; then exec "$@"; fi
    [ -r /proc/self/mountinfo ] || { echo "/ ist kein Einhängepunkt und /proc fehlt: nicht zu sehen, was geteilt ist" >&2; exit 125; }
    if ! mountpoint -q "$ordner"; then
        mount --bind "$ordner" "$ordner" || { echo "$ordner nicht auf sich selbst einzuhängen" >&2; exit 125; }
        if findmnt -n -o PROPAGATION "$ordner" | grep -q shared; then
            umount "$ordner"
            echo "/ ist kein Einhängepunkt und liegt in einem mit dem System geteilten Einhängepunkt (shared): eigene Mounts erreichten das System" >&2
            exit 125
        fi
    fi
    mount --make-rprivate "$ordner" || exit 125
    findmnt -rn -o TARGET | while read -r ziel; do mount --make-private "$ziel" 2>/dev/null; done
    exec "$@"' eigene_mounts "$@"

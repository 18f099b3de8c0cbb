# A clean Debian 12 root for the tests that install into one, as a newcomer's
# machine is: debootstrap's minbase, made once and kept as a tarball in
# CDB2XLS_CHROOT_CACHE, unpacked afresh for each use. Sourced after
# ../e2e/lib.sh.

# wurzel_grund ORDNER: why no clean root can be had here (nothing where it
# can); ORDNER is where it would be unpacked.
wurzel_grund() {
    [ "$(id -u)" -eq 0 ] || { echo "nicht root"; return; }
    command -v debootstrap >/dev/null || { echo "debootstrap fehlt"; return; }
    eigene_mounts_grund "$1"
}

# wurzel_anlegen ORDNER: the clean root, unpacked into ORDNER (made here), in
# the variable wurzel for drinnen. Fails, saying why, where debootstrap does.
wurzel_anlegen() {
    local cache=${CDB2XLS_CHROOT_CACHE:-/var/cache/cdb2xls-test}
    local basis="$cache/bookworm-minbase.tar"
    mkdir -p "$cache"
    # One maker at a time; a second waits and takes the first one's.
    if ! flock "$cache" sh -c '
        [ -f "$1" ] && exit 0
        echo "Lege eine saubere Debian-12-Wurzel an (einmalig, einige Minuten) ..."
        rm -rf "$2/neu"
        if ! debootstrap --variant=minbase bookworm "$2/neu" http://deb.debian.org/debian >"$2/debootstrap.log" 2>&1; then
            tail -n 5 "$2/debootstrap.log"
            rm -rf "$2/neu"
            exit 1
        fi
        tar -C "$2/neu" -cf "$1.neu" . && mv "$1.neu" "$1" && rm -rf "$2/neu"' _ "$basis" "$cache"; then
        echo "debootstrap scheiterte (siehe oben)"
        return 1
    fi
    wurzel=$1
    mkdir "$wurzel" && tar -C "$wurzel" -xf "$basis" || return 1
    cp /etc/resolv.conf "$wurzel/etc/resolv.conf" 2>/dev/null
    return 0
}

# wurzel_bereit WAS: the clean root in $o/wurzel; where none can be had,
# the script ends here, saying that WAS is skipped and why.
wurzel_bereit() {
    local grund
    grund=$(wurzel_grund "$o")
    if [ -n "$grund" ]; then
        echo "übersprungen: $1 ($grund)"
        ergebnis
        exit
    fi
    if ! wurzel_anlegen "$o/wurzel"; then
        nicht_ok "saubere Debian-Wurzel angelegt"
        ergebnis
        exit
    fi
}

# drinnen BEFEHL: runs a shell command as root in the root, with /proc,
# /dev and /run of its own, mounted in a mount namespace of its own, so
# nothing of them reaches the machine's. No display, the C.UTF-8 locale.
drinnen() {
    eigene_mounts "$wurzel" sh -c '
        mount -t proc proc "$1/proc" && mount --rbind /dev "$1/dev" && mount -t tmpfs tmpfs "$1/run" &&
        exec chroot "$1" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8 sh -c "cd && $2"' \
        _ "$wurzel" "$1"
}

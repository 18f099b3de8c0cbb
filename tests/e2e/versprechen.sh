#!/usr/bin/env bash
# End-to-end on Linux: what a run promises, where users keep their files.
# A link another user planted in a shared sticky folder, an earlier
# workbook written in place when the run fails, the input reached through a
# second mount (bindfs, a bind mount), FAT, exFAT and NTFS (Debian's FUSE
# drivers: fusefat, exfat-fuse, ntfs-3g) as root and as a user, runs ended
# by each signal that ends a program (at a chosen write, through strace) and
# by SIGKILL, $TMPDIR on a FUSE file system, and the data on the disk
# before the name. Mounts and other users need root; without it those
# parts are skipped and say so.
# Usage: versprechen.sh PROGRAMM FIXTURES-ORDNER
set -u
. "$(dirname "$0")/lib.sh"
programm=$(realpath "$1")
fixtures=$(cd "$2" && pwd)
beispiel="$fixtures/beispiel.cdb"
tabelle="$fixtures/beispiel.xls"
ulimit -c 0  # SIGQUIT and SIGXCPU would leave a core

if [ "$(id -u)" -ne 0 ]; then
    echo "übersprungen: alles (braucht root: Einhängen, andere Benutzer)"
    ergebnis
    exit
fi
a=cdb2xls-probe b=cdb2xls-probe2  # two users who share /tmp
benutzer $a $b
fuer_alle=$(erreichbar "$programm")

# Whatever is mounted goes again when the script ends.
eingehaengt=() schleifen=()
aushaengen() {
    local m
    for m in "${eingehaengt[@]}"; do fusermount -u "$m" 2>/dev/null || umount -l "$m" 2>/dev/null; done
    for m in "${schleifen[@]}"; do losetup -d "$m" 2>/dev/null; done
}
beim_ende aushaengen

# lauf WER ORDNER ARGUMENTE...: the program as WER (root or a user) in ORDNER;
# sets status and fehler.
lauf() { starte "$1" "$2" "$fuer_alle" "${@:3}"; }

# 1. A link in a shared sticky folder: followed only where the system
#    would follow it for the shell's ">", the link's owner being the user
#    or the folder's; else refused, nothing changed.
geteilt=$(neuer_ordner)
chmod 1777 "$geteilt"
privat=$(neuer_ordner)
chown "$b" "$privat"
printf 'meine Einstellungen\n' >"$privat/bashrc"
chown "$b" "$privat/bashrc"
cp "$beispiel" "$geteilt/CDs.cdb"
chmod 644 "$geteilt/CDs.cdb"
for fall in "xls:CDs.cdb.xls:bashrc" "xlsx:CDs.cdb.xlsx:bashrc" "ins Leere:CDs.cdb.xls:fehlt"; do
    IFS=: read -r name verweis ziel <<<"$fall"
    runuser -u "$a" -- ln -sfn "$privat/$ziel" "$geteilt/$verweis"
    option=()
    [ "$name" = xlsx ] && option=(--xlsx)
    lauf "$b" "$geteilt" "${option[@]}" CDs.cdb
    erwarte "fremder Verweis im gemeinsamen Ordner ($name): abgelehnt" "$status:$fehler" \
        "1:cdb2xls: Ausgabe-Datei nicht schreibbar: $verweis: Permission denied ($verweis ist ein Verweis eines anderen Benutzers in einem gemeinsamen Ordner)"
    erwarte "fremder Verweis im gemeinsamen Ordner ($name): nichts geändert" \
        "$(cat "$privat/bashrc"):$(ls "$privat" | tr '\n' ' '):$(readlink "$geteilt/$verweis")" \
        "meine Einstellungen:bashrc :$privat/$ziel"
    rm -f "$geteilt/$verweis"
done
# Root is held to the same rule, as the system holds it.
ln -s "$privat/bashrc" "$geteilt/CDs.cdb.xls" && chown -h "$a" "$geteilt/CDs.cdb.xls"
lauf root "$geteilt" CDs.cdb
erwarte "fremder Verweis im gemeinsamen Ordner (root): abgelehnt" "$status:$(cat "$privat/bashrc")" "1:meine Einstellungen"
rm -f "$geteilt/CDs.cdb.xls"
# The user's own link there, and any link in a folder that is not shared,
# is followed: the link stays, its target gets the table.
runuser -u "$b" -- ln -s "$privat/eigen.xls" "$geteilt/CDs.cdb.xls"
lauf "$b" "$geteilt" CDs.cdb
erwarte "eigener Verweis im gemeinsamen Ordner: gefolgt" "$status:$fehler:$(readlink "$geteilt/CDs.cdb.xls")" \
    "0::$privat/eigen.xls"
erwarte_inhalt "eigener Verweis im gemeinsamen Ordner: Tabelle" "$privat/eigen.xls" "$tabelle"
rm -f "$geteilt/CDs.cdb.xls"
# So is a link of the folder's owner, run by another user.
besitzers=$(neuer_ordner)
chmod 1777 "$besitzers"
chown "$a" "$besitzers"
cp "$beispiel" "$besitzers/CDs.cdb"
chmod 644 "$besitzers/CDs.cdb"
runuser -u "$a" -- ln -s "$privat/vom_besitzer.xls" "$besitzers/CDs.cdb.xls"
lauf "$b" "$besitzers" CDs.cdb
erwarte "Verweis des Ordnerbesitzers im gemeinsamen Ordner: gefolgt" \
    "$status:$fehler:$(readlink "$besitzers/CDs.cdb.xls")" "0::$privat/vom_besitzer.xls"
erwarte_inhalt "Verweis des Ordnerbesitzers im gemeinsamen Ordner: Tabelle" "$privat/vom_besitzer.xls" "$tabelle"
# A file or FIFO another user planted there is refused as the shell's ">"
# would refuse it (fs.protected_regular, fs.protected_fifos), for root too:
# nothing written into it, the FIFO never waited on.
for fall in "Datei:$b:xls" "Datei:$b:xlsx" "Datei:root:xls" "FIFO:$b:xls" "FIFO:root:xlsx"; do
    IFS=: read -r art wer endung <<<"$fall"
    ziel="$geteilt/CDs.cdb.$endung"
    if [ "$art" = FIFO ]; then runuser -u "$a" -- mkfifo -m 666 "$ziel"; else runuser -u "$a" -- sh -c "umask 0; printf gepflanzt >'$ziel'"; fi
    option=()
    [ "$endung" = xlsx ] && option=(--xlsx)
    lauf "$wer" "$geteilt" "${option[@]}" CDs.cdb
    erwarte "gepflanzte $art im gemeinsamen Ordner ($wer, $endung): abgelehnt, nichts geändert" \
        "$status:$fehler:$(stat -c %U "$ziel"):$([ -f "$ziel" ] && cat "$ziel")" \
        "1:cdb2xls: Ausgabe-Datei nicht schreibbar: CDs.cdb.$endung: Permission denied (CDs.cdb.$endung gehört einem anderen Benutzer in einem gemeinsamen Ordner):$a:$([ "$art" = Datei ] && echo gepflanzt)"
    rm -f "$ziel"
done
# A FIFO of the user's own that nobody reads: said at once, not waited on.
runuser -u "$b" -- mkfifo "$geteilt/CDs.cdb.xls"
lauf "$b" "$geteilt" CDs.cdb
erwarte "eigene FIFO ohne Leser: sofort abgelehnt" "$status:$fehler" \
    "1:cdb2xls: Ausgabe-Datei nicht schreibbar: CDs.cdb.xls: No such device or address"
rm -f "$geteilt/CDs.cdb.xls"
chmod 1775 "$geteilt"
ln -s "$privat/nicht_geteilt.xls" "$geteilt/CDs.cdb.xls" && chown -h "$a" "$geteilt/CDs.cdb.xls"
lauf root "$geteilt" CDs.cdb
erwarte_inhalt "fremder Verweis in einem nicht für alle beschreibbaren Ordner: gefolgt" "$privat/nicht_geteilt.xls" "$tabelle"
erwarte_keine_reste "Verweise: keine Reste" "$geteilt"

# 2. A workbook written in place (a sticky folder, another user's workbook
#    that all may write; a folder the user may not write) stays as it was
#    when the run fails before the new one is complete: a $TMPDIR that is
#    missing, or full.
voll=$(neuer_ordner)
mount -t tmpfs -o size=64k,mode=1777 tmpfs "$voll" && eingehaengt+=("$voll")
head -c 60k /dev/zero >"$voll/füllung" 2>/dev/null
o=$(neuer_ordner)
{ printf '<LIST>\r\n'; for i in $(seq 3000); do printf 'A=Interpret %d\r\nT=Album\r\n$\r\n' "$i"; done; printf '\r\n'; } >"$o/viele.cdb"
chmod 644 "$o/viele.cdb"
for ort in "klebriger Ordner:1777" "Ordner ohne Schreibrecht:755"; do
    IFS=: read -r name rechte <<<"$ort"
    for tmp in "fehlt:/fehlt" "voll:$voll"; do
        IFS=: read -r was tmp <<<"$tmp"
        printf 'frühere Arbeitsmappe' >"$o/liste.xlsx"
        chown nobody "$o/liste.xlsx" && chmod 666 "$o/liste.xlsx"
        chmod "$rechte" "$o"
        (cd "$o" && TMPDIR=$tmp runuser -u "$b" -- "$fuer_alle" --xlsx viele.cdb liste 2>/dev/null)
        erwarte "$name, TMPDIR $was: gescheitert, frühere Arbeitsmappe unverändert" \
            "$?:$(cat "$o/liste.xlsx")" "1:frühere Arbeitsmappe"
    done
    # With a $TMPDIR that serves, the workbook is written there in place;
    # in the sticky folder open to all, another user's file is refused.
    lauf "$b" "$o" --xlsx viele.cdb liste
    if [ "$rechte" = 1777 ]; then
        erwarte "$name: fremde Arbeitsmappe abgelehnt" "$status:$(cat "$o/liste.xlsx"):$(stat -c %U "$o/liste.xlsx")" \
            "1:frühere Arbeitsmappe:nobody"
    else
        erwarte "$name: Arbeitsmappe an Ort und Stelle" \
            "$status:$fehler:$(head -c 2 "$o/liste.xlsx"):$(stat -c %U "$o/liste.xlsx")" "0::PK:nobody"
    fi
    chmod 755 "$o"
done
erwarte "voller TMPDIR: nichts übrig" "$(ls -A "$voll")" "füllung"

# 3. The input reached through a second mount of its folder: bindfs shows
#    it under another device and inode, a bind mount under the same.
quelle=$(neuer_ordner) bind=$(neuer_ordner) fuse=$(neuer_ordner)
cp "$beispiel" "$quelle/liste.xls"
cp "$beispiel" "$quelle/liste.xlsx"
if mount --bind "$quelle" "$bind" && eingehaengt+=("$bind") && bindfs "$quelle" "$fuse" 2>/dev/null && eingehaengt+=("$fuse"); then
    for m in "$fuse:bindfs" "$bind:bind"; do
        IFS=: read -r zweit art <<<"$m"
        for option in "" --xlsx; do
            endung=xls
            [ -n "$option" ] && endung=xlsx
            lauf root "$testwurzel" $option "$quelle/liste.$endung" "$zweit/liste"
            erwarte "Eingabe über $art ($endung): abgelehnt" "$status:$fehler" \
                "1:cdb2xls: Ausgabe-Datei wäre die cdb-Datei selbst: $zweit/liste.$endung"
            erwarte_inhalt "Eingabe über $art ($endung): unverändert" "$quelle/liste.$endung" "$beispiel"
        done
    done
    # A file there of the input's size but other bytes is replaced; one of
    # the same bytes, whatever its last change, is taken for the input.
    cp "$beispiel" "$quelle/CDs.cdb"
    { head -c -1 "$beispiel"; printf 'x'; } >"$quelle/anders.xls"
    lauf root "$testwurzel" "$quelle/CDs.cdb" "$fuse/anders"
    erwarte_inhalt "gleiche Größe, andere Bytes: ersetzt" "$quelle/anders.xls" "$tabelle"
    cp "$beispiel" "$quelle/kopie.xls" && touch -d '2001-01-01' "$quelle/kopie.xls"
    lauf root "$testwurzel" "$quelle/CDs.cdb" "$fuse/kopie"
    erwarte "gleiche Bytes, andere Zeit: für die Eingabe gehalten" "$status:$fehler" \
        "1:cdb2xls: Ausgabe-Datei wäre die cdb-Datei selbst: $fuse/kopie.xls"
    erwarte_keine_reste "zweite Einhängung: keine Reste" "$quelle"
else
    echo "übersprungen: zweite Einhängung (mount --bind oder bindfs geht hier nicht)"
fi
# Through sshfs, which shows the last change in whole seconds: OpenSSH's
# sftp-server on one end of a pair of sockets, sshfs on the other (no
# network). sshfs stays in the foreground there; the mount is waited for.
ssh=$(neuer_ordner)
cp "$beispiel" "$quelle/liste.xls"
if command -v sshfs >/dev/null && [ -x /usr/lib/openssh/sftp-server ]; then
    python3 -c 'import socket, subprocess, sys
a, b = socket.socketpair()
subprocess.Popen(["/usr/lib/openssh/sftp-server"], stdin=a, stdout=a)
sys.exit(subprocess.run(["sshfs", "-o", "passive", ":" + sys.argv[1], sys.argv[2]], stdin=b, stdout=b).returncode)' \
        "$quelle" "$ssh" & sshfs_helfer=$!
    eingehaengt+=("$ssh")
    until mountpoint -q "$ssh" || ! kill -0 "$sshfs_helfer" 2>/dev/null; do sleep 0.05; done
fi
if mountpoint -q "$ssh"; then
    for option in "" --xlsx; do
        endung=xls
        [ -n "$option" ] && endung=xlsx
        cp "$beispiel" "$quelle/liste.$endung"
        lauf root "$testwurzel" $option "$quelle/liste.$endung" "$ssh/liste"
        erwarte "Eingabe über sshfs ($endung): abgelehnt" "$status:$fehler" \
            "1:cdb2xls: Ausgabe-Datei wäre die cdb-Datei selbst: $ssh/liste.$endung"
        erwarte_inhalt "Eingabe über sshfs ($endung): unverändert" "$quelle/liste.$endung" "$beispiel"
    done
else
    echo "übersprungen: Eingabe über sshfs (braucht sshfs und openssh-sftp-server)"
fi

# 4. FAT, exFAT and NTFS, through Debian's FUSE drivers (this kernel may
#    have none of them): a first and a second run, .xls and --xlsx, as root
#    and as a user. Each keeps no modes or owners of its own.
# einhaengen ART: an image of that kind mounted for all, in the folder $ort.
# (Not in a subshell: what it mounts is noted for the end of the script.)
einhaengen() {
    local art=$1 bild geraet
    bild=$(mktemp "$testwurzel/bild.XXXXXX") ort=$(neuer_ordner)
    truncate -s 32M "$bild"
    case $art in
        vfat) mkfs.vfat "$bild" >/dev/null && fusefat -o rw+,allow_other "$bild" "$ort" >/dev/null 2>&1 ;;
        exfat) mkfs.exfat "$bild" >/dev/null && geraet=$(losetup -f --show "$bild") && schleifen+=("$geraet") &&
            mount.exfat-fuse -o allow_other "$geraet" "$ort" >/dev/null 2>&1 ;;
        ntfs) mkfs.ntfs -F -Q "$bild" >/dev/null 2>&1 && ntfs-3g -o allow_other "$bild" "$ort" >/dev/null 2>&1 ;;
    esac || return 1
    eingehaengt+=("$ort")
    chmod 777 "$ort" 2>/dev/null || true  # FAT keeps no modes
}
declare -A fremd_ort
for art in vfat exfat ntfs; do
    if ! einhaengen $art; then
        echo "übersprungen: $art (Abbild lässt sich nicht einhängen)"
        continue
    fi
    fremd_ort[$art]=$ort
    cp "$beispiel" "$ort/CDs.cdb"
    for wer in root "$b"; do
        rm -f "$ort"/CDs.cdb.xls*
        for runde in 1 2; do
            for option in "" --xlsx; do
                lauf "$wer" "$ort" $option CDs.cdb
                erwarte "$art, $wer, ${option:-.xls}, Lauf $runde" "$status:$fehler" "0:"
            done
            erwarte "$art, $wer, Lauf $runde: Arbeitsmappe" "$(head -c 2 "$ort/CDs.cdb.xlsx")" PK
            erwarte_inhalt "$art, $wer, Lauf $runde: Tabelle" "$ort/CDs.cdb.xls" "$tabelle"
            erwarte_inhalt "$art, $wer, Lauf $runde: Eingabe unverändert" "$ort/CDs.cdb" "$beispiel"
        done
        erwarte_keine_reste "$art, $wer: keine Reste" "$ort"
    done
done

# 5. A run ended by a signal on a file system without unnamed files leaves
#    nothing: each signal whose default ends a program, sent when the whole
#    table stands in its own named file, as it is synced before the rename
#    (strace delivers it as that call begins; the writes are no mark, as
#    the sanitizers write too).
#    SIGKILL cannot be caught: its leftover goes with the next run in that
#    folder, but not one that a running writer holds locked.
if [ -n "${fremd_ort[vfat]:-}" ] && command -v strace >/dev/null; then
    ort=${fremd_ort[vfat]}
    for signal in HUP INT QUIT TERM ABRT USR1 USR2 ALRM VTALRM PROF XCPU IO PWR RTMIN+3 KILL; do
        printf 'frühere Tabelle\r' >"$ort/liste.xls"
        { (cd "$ort" && exec strace -qq -o /dev/null -e trace=fdatasync -e inject=fdatasync:signal="$(kill -l "$signal")" \
            "$fuer_alle" CDs.cdb liste); } 2>/dev/null  # also the shell's word on how it ended
        status=$?
        erwarte "SIG$signal: vom Signal beendet, frühere Tabelle unverändert" "$status:$(tr -d "\r" <"$ort/liste.xls")" \
            "$((128 + $(kill -l "$signal"))):frühere Tabelle"
        if [ "$signal" = KILL ]; then
            erwarte "SIGKILL: ein Rest" "$(ls -A "$ort" | grep -c '^\.cdb2xls-')" 1
        else
            erwarte_keine_reste "SIG$signal: keine Reste" "$ort"
        fi
    done
    # A run held still with its whole table beside the target: a second run
    # in that folder leaves its file alone, and it goes on to the end.
    spur=$(mktemp "$testwurzel/spur.XXXXXX")
    (cd "$ort" && ASAN_OPTIONS=detect_leaks=0 exec strace -qq -o "$spur" -e trace=fdatasync -e inject=fdatasync:signal=SIGSTOP \
        "$fuer_alle" CDs.cdb erste) &
    strace_pid=$!
    angehalten=nein lauf_pid=""
    angehalten "$spur" $strace_pid && lauf_pid=$(pgrep -P $strace_pid) && angehalten=ja
    lauf root "$ort" CDs.cdb zweite
    [ -n "$lauf_pid" ] && weiter "$lauf_pid"
    wait $strace_pid
    erwarte "zwei Läufe in einem Ordner: keiner räumt die Datei des anderen weg" "$angehalten:$?:$status" "ja:0:0"
    erwarte_inhalt "zwei Läufe in einem Ordner: die erste Tabelle" "$ort/erste.xls" "$tabelle"
    printf 'geschrieben' >"$ort/.cdb2xls-aaaaaaaa.tmp"
    flock "$ort/.cdb2xls-aaaaaaaa.tmp" "$fuer_alle" "$ort/CDs.cdb" "$ort/liste"
    erwarte "nach SIGKILL: der nächste Lauf räumt den Rest weg, nicht den gesperrten" \
        "$?:$(ls -A "$ort" | grep '^\.cdb2xls-' | tr '\n' ' ')" "0:.cdb2xls-aaaaaaaa.tmp "
    erwarte_inhalt "nach SIGKILL: Tabelle" "$ort/liste.xls" "$tabelle"
    rm -f "$ort/.cdb2xls-aaaaaaaa.tmp"
else
    echo "übersprungen: Signale auf FAT (braucht fusefat und strace)"
fi

# 6. $TMPDIR on a FUSE file system (no unnamed files there): nothing is
#    left in it after a workbook. fusefat does not go on writing a file
#    whose name was removed, as the library writes its own: said before
#    anything is made, the earlier workbook kept.
if [ -n "${fremd_ort[vfat]:-}" ]; then
    ort=${fremd_ort[vfat]}
    mkdir -p "$ort/tmp" && chmod 777 "$ort/tmp"
    o=$(neuer_ordner)
    cp "$beispiel" "$o/CDs.cdb"
    printf 'vorher' >"$o/CDs.cdb.xlsx"
    (cd "$o" && TMPDIR=$ort/tmp "$fuer_alle" --xlsx CDs.cdb 2>"$testwurzel/.fehler")
    erwarte "TMPDIR auf vfat: gesagt, nichts gemacht, frühere Arbeitsmappe" \
        "$?:$(cat "$testwurzel/.fehler"):$(cat "$o/CDs.cdb.xlsx"):$(ls -A "$ort/tmp")" \
        "1:cdb2xls: Ausgabe-Datei nicht schreibbar: CDs.cdb.xlsx: Ordner für Zwischendateien $ort/tmp (TMPDIR): eine Datei, deren Name schon entfernt ist, schreibt dieses Dateisystem nicht weiter (die Arbeitsmappe braucht das):vorher:"
fi
for art in ntfs exfat; do
    ort=${fremd_ort[$art]:-}
    [ -n "$ort" ] || continue
    mkdir -p "$ort/tmp" && chmod 777 "$ort/tmp"
    o=$(neuer_ordner)
    cp "$beispiel" "$o/CDs.cdb"
    (cd "$o" && TMPDIR=$ort/tmp "$fuer_alle" --xlsx CDs.cdb 2>"$testwurzel/.fehler")
    erwarte "TMPDIR auf $art: Arbeitsmappe, nichts übrig" "$?:$(cat "$testwurzel/.fehler"):$(head -c 2 "$o/CDs.cdb.xlsx"):$(ls -A "$ort/tmp")" "0::PK:"
done

# 7. The table's data reaches the disk before its name does, and the name
#    after it (a power cut, a pulled stick).
if command -v strace >/dev/null; then
    o=$(neuer_ordner)
    cp "$beispiel" "$o/CDs.cdb"
    printf 'alt\r' >"$o/CDs.cdb.xls"
    (cd "$o" && ASAN_OPTIONS=detect_leaks=0 strace -qq -o "$testwurzel/.spur" -e trace=fdatasync,fsync,rename,renameat,renameat2 \
        "$fuer_alle" CDs.cdb)
    erwarte "Daten vor dem Namen auf der Platte" "$?:$(sed -E 's/^([a-z0-9]+)\(.*/\1/' "$testwurzel/.spur" | tr '\n' ' ')" \
        "0:fdatasync renameat fsync "
else
    echo "übersprungen: Reihenfolge auf der Platte (strace fehlt)"
fi

ergebnis

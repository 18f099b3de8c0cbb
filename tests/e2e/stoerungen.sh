#!/usr/bin/env bash
# End-to-end on Linux: runs that are killed midway, and two runs writing the
# same table at once. Usage: stoerungen.sh PROGRAMM CDB_ERZEUGEN
set -u
. "$(dirname "$0")/lib.sh"
programm=$(realpath "$1")
erzeugen=$(realpath "$2")
o=$(neuer_ordner)
cd "$o"

# Killed midway: the earlier table of that name is as it was, nothing left.
# The moment is the run's own: as it starts writing back the table's second
# 4 MiB (sync_file_range), strace hands it SIGKILL, however fast the build.
"$erzeugen" 64 > gross.cdb
printf 'frühere Tabelle\r' > liste.xls
cp liste.xls liste.vorher
{ strace -qq -o /dev/null -e trace=sync_file_range -e inject=sync_file_range:signal=SIGKILL:when=2 \
    "$programm" gross.cdb liste; } 2>/dev/null
erwarte "abgebrochen: mitten im Lauf beendet" "$?" 137
erwarte_inhalt "abgebrochen: frühere Tabelle unverändert" liste.xls liste.vorher
erwarte_keine_reste "abgebrochen: keine Reste" "$o"
erwarte "abgebrochen: nur die bekannten Dateien" "$(ls -A | sort | tr '\n' ' ')" "gross.cdb liste.vorher liste.xls "

# Two runs, one table name: the result is one of the two whole tables.
"$erzeugen" 16 > a.cdb
"$erzeugen" 17 > b.cdb
"$programm" a.cdb a && "$programm" b.cdb b
for runde in 1 2 3; do
    "$programm" a.cdb zusammen & eins=$!
    "$programm" b.cdb zusammen & zwei=$!
    wait $eins; s1=$?
    wait $zwei; s2=$?
    erwarte "gleichzeitig $runde: beide erfolgreich" "$s1$s2" 00
    if cmp -s zusammen.xls a.xls || cmp -s zusammen.xls b.xls; then
        ok "gleichzeitig $runde: eine ganze Tabelle"
    else
        nicht_ok "gleichzeitig $runde: eine ganze Tabelle" "zusammen.xls gleicht weder a.xls noch b.xls"
    fi
done
erwarte_keine_reste "gleichzeitig: keine Reste" "$o"

# The folder's sync after the rename fails (its only fsync; the table's own
# is fdatasync): the new table is in place, and the run says that its name
# may not be on the disk yet, exit 1.
printf 'frühere Tabelle\r' > gesichert.xls
# (LeakSanitizer cannot look at a process strace traces.)
ASAN_OPTIONS=detect_leaks=0 strace -qq -o /dev/null -e trace=fsync -e inject=fsync:error=EIO:when=1 \
    "$programm" a.cdb gesichert 2>fehler.txt
erwarte "Ordner nicht gesichert: Status und Meldung" "$?:$(cat fehler.txt)" \
    "1:cdb2xls: Ausgabe-Datei nicht schreibbar: gesichert.xls: Input/output error (die neue Tabelle steht an ihrem Platz, ihr Name ist aber nicht sicher auf dem Datenträger)"
erwarte_inhalt "Ordner nicht gesichert: die neue Tabelle an ihrem Platz" gesichert.xls a.xls
erwarte_keine_reste "Ordner nicht gesichert: keine Reste" "$o"

ergebnis

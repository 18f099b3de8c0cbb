#!/usr/bin/env bash
# End-to-end for cdb2xls.exe --xlsx under wine: every part of each workbook
# as the Linux program writes it for the same input (all but the time it
# was made, in docProps/core.xml), the same warnings on standard error, the
# Windows habit /xlsx, a file named --xlsx given in quotes, too many rows
# (a notice, the earlier workbook kept), and nothing left in the temporary
# folder, also after a run killed while it writes the rows; a user whose
# temporary folder has characters outside ASCII, and outside the ANSI code
# page; a run killed while it packs, whose leftover the next run removes;
# an option or a second cdb file where the output name goes.
# Usage: xlsx.sh CDB2XLS.EXE LINUX-CDB2XLS FIXTURES-ORDNER   (prefix: $CDB2XLS_WINEPREFIX)
set -u
hier=$(cd "$(dirname "$0")" && pwd)
. "$hier/../e2e/lib.sh"
exe=$(realpath "$1")
linux=$(realpath "$2")
fixtures=$(cd "$3" && pwd)
wine_lauf() { bash "$hier/wine.sh" "$exe" "$@"; }
temp="$CDB2XLS_WINEPREFIX/drive_c/users/$(id -un)/Temp"
bash "$hier/wine.sh" cmd /c exit 2>/dev/null  # the prefix, made once

# Wine takes the user's TEMP from the registry, as Windows does. What is
# set there is checked (a change the wine server lost would make every
# later run fail for another reason), and set back however the script ends;
# and at its start, where an earlier run ended without that (SIGKILL).
temp_setzen() {  # temp_setzen WERT: TEMP and TMP of the prefix's user
    local v
    for v in TEMP TMP; do
        bash "$hier/wine.sh" reg add 'HKCU\Environment' /v $v /t REG_EXPAND_SZ /d "$1" /f >/dev/null 2>&1
    done
    WINEPREFIX=$CDB2XLS_WINEPREFIX wineserver -w
    # reg prints characters outside ASCII in a code page of its own: those
    # values are compared up to their first such character.
    local wert ascii=${1%%[![:ascii:]]*}
    for v in TEMP TMP; do
        wert=$(bash "$hier/wine.sh" reg query 'HKCU\Environment' /v $v 2>/dev/null | tr -d '\r' | sed -n 's/.*REG_EXPAND_SZ    //p')
        if [ "$ascii" = "$1" ]; then [ "$wert" = "$1" ] && continue; else [[ $wert == "$ascii"?* ]] && continue; fi
        echo "FEHLER: $v der Registrierung nicht auf $1 gesetzt: $wert"
        exit 1
    done
}
beim_ende "temp_setzen '%USERPROFILE%\Temp'"
temp_setzen '%USERPROFILE%\Temp'

# teile MAPPE: each part but the time stamp, as name and checksum.
teile() {
    python3 -c 'import hashlib, sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
for n in z.namelist():
    if n != "docProps/core.xml": print(n, hashlib.sha256(z.read(n)).hexdigest())' "$1" 2>&1
}

o=$(neuer_ordner)
cd "$o"
cp "$fixtures"/*.cdb .
{
    printf '<LIST>\r\nT='; head -c 40000 /dev/zero | tr '\0' x
    printf '\r\n16378:0,0,0,zu weit\r\n1:0,0,0,=SUMME(A1)\r\n$\r\nA='; head -c 6000 /dev/zero
    printf '\r\nC=\x84Zugabe\x93\x01\r\n$\r\n\r\n'
} > grenzen.cdb
mkdir linux
for eingabe in *.cdb; do
    cp "$eingabe" linux/
    (cd linux && "$linux" --xlsx "$eingabe" 2>fehler)
    wine_lauf --xlsx "$eingabe" 2>fehler
    status=$?
    erwarte "$eingabe: Arbeitsmappe wie unter Linux" "$status:$(teile "$eingabe.xlsx")" "0:$(teile "linux/$eingabe.xlsx")"
    erwarte "$eingabe: dieselben Warnungen" "$(tr -d '\r' <fehler | grep 'Warnung:')" "$(grep 'Warnung:' linux/fehler)"
done
wine_lauf /xlsx beispiel.cdb liste 2>fehler
erwarte "/xlsx wie --xlsx" "$?:$(teile liste.xlsx)" "0:$(teile linux/beispiel.cdb.xlsx)"
# Only a first argument that is the option is taken for it: a file named
# --xlsx, given by its path (as Explorer gives it), is a file.
cp beispiel.cdb -- --xlsx
wine_lauf "$(WINEPREFIX=$CDB2XLS_WINEPREFIX WINEDEBUG=-all winepath -w "$o/--xlsx" 2>/dev/null)" 2>fehler
erwarte "eine Datei namens --xlsx, mit ihrem Pfad" "$?:$(ls -- --xlsx.xls 2>/dev/null)" "0:--xlsx.xls"

# A temporary folder with an umlaut (C:\Users\Jürgen\…), and one with
# characters no ANSI code page of the west has: the workbook all the same.
for name in Jürgen Жора; do
    mkdir -p "$temp/$name"
    rm -f beispiel.cdb.xlsx
    temp_setzen "%USERPROFILE%\\Temp\\$name"
    wine_lauf --xlsx beispiel.cdb 2>fehler
    erwarte "Ordner für Zwischendateien mit „$name“" "$?:$(tr -d '\r' <fehler):$(teile beispiel.cdb.xlsx)" \
        "0::$(teile linux/beispiel.cdb.xlsx)"
    erwarte "Ordner für Zwischendateien mit „$name“: nichts übrig" "$(ls -A "$temp/$name")" ""
    temp_setzen '%USERPROFILE%\Temp'
    rmdir "$temp/$name"
done

# A temporary folder that cannot serve (missing, a file): said at once with
# its name and variable, the earlier workbook kept, nothing left.
printf 'Datei' >"$temp/datei"
for fall in "fehlt:fehlt" "eine Datei:datei"; do
    IFS=: read -r name ordner <<<"$fall"
    printf 'vorher' > beispiel.cdb.xlsx
    temp_setzen "%USERPROFILE%\\Temp\\$ordner"
    wine_lauf --xlsx beispiel.cdb 2>fehler
    erwarte "Ordner für Zwischendateien $name: Hinweis mit Namen und Variable, frühere Arbeitsmappe" \
        "$?:$(tr -d '\r' <fehler | grep -cF "cdb2xls: Ausgabe-Datei nicht schreibbar: beispiel.cdb.xlsx: Ordner für Zwischendateien C:\\users\\$(id -un)\\Temp\\$ordner (TMP): "):$(cat beispiel.cdb.xlsx)" \
        "1:1:vorher"
done
temp_setzen '%USERPROFILE%\Temp'
erwarte "Ordner für Zwischendateien, die nicht dienen: nichts übrig" "$(ls -A "$temp" | grep -c '^cdb2xls-')" 0
rm -f "$temp/datei"

# A Czech and a Russian Windows write their cdb files in their code page
# (1250, 1251): the workbook reads the text in the system's code page.
printf '<LIST>\r\nA=\xb3\xc6\xe8\r\nT=\x8a\xe9\r\n$\r\n\r\n' > zeichen.cdb
for fall in "C.UTF-8:³Æè Šé" "cs_CZ.UTF-8:łĆč Šé" "ru_RU.UTF-8:іЖи Љй"; do
    sprache=${fall%%:*}
    rm -f zeichen.cdb.xlsx
    CDB2XLS_WINE_LANG=$sprache wine_lauf --xlsx zeichen.cdb 2>fehler
    erwarte "Windows mit $sprache: Arbeitsmappe in der Codepage des Systems" \
        "$?:$(/usr/bin/python3 -c 'import openpyxl, sys
print(*[c.value for c in next(openpyxl.load_workbook(sys.argv[1]).active.iter_rows())])' zeichen.cdb.xlsx 2>&1)" \
        "0:${fall#*:}"
done

# Where the output name goes, an option or a second cdb file (Explorer's
# "Senden an" with two files) is refused before anything is written.
cp beispiel.cdb zweite.cdb
printf 'vorher' > zweite.cdb.xls
wine_lauf beispiel.cdb zweite.cdb 2>fehler
erwarte "zwei cdb-Dateien: abgelehnt" "$?:$(tr -d '\r' <fehler)" \
    "2:cdb2xls: „zweite.cdb“ ist eine cdb-Datei, kein Ausgabename; jede cdb-Datei wird für sich umgewandelt (cdb2xls DATEI.cdb)"
erwarte "zwei cdb-Dateien: nichts geschrieben" "$(cat zweite.cdb.xls):$(ls zweite.cdb.cdb.xls 2>/dev/null)" "vorher:"
# The same cdb file twice, as on Linux.
rm -f zweite.cdb.xls
wine_lauf zweite.cdb zweite.cdb 2>fehler
erwarte "dieselbe cdb-Datei zweimal: abgelehnt, nichts geschrieben" "$?:$(tr -d '\r' <fehler):$(ls zweite.cdb.xls 2>/dev/null)" \
    "2:cdb2xls: „zweite.cdb“ ist eine cdb-Datei, kein Ausgabename; jede cdb-Datei wird für sich umgewandelt (cdb2xls DATEI.cdb):"
# A device's name is no cdb file: said in the program's words.
wine_lauf CON 2>fehler
erwarte "CON: ein Gerät" "$?:$(tr -d '\r' <fehler)" "1:cdb2xls: cdb-Datei nicht gefunden: CON: ist keine Datei, sondern ein Gerät"
rm -f -- --xlsx.xls
for option in --xlsx /xlsx; do
    wine_lauf beispiel.cdb $option 2>fehler
    erwarte "Option $option hinter der Datei: abgelehnt" "$?:$(tr -d '\r' <fehler):$(ls -- ./*xlsx.xls 2>/dev/null)" \
        "2:cdb2xls: „$option“ ist eine Option, kein Ausgabename; sie steht vor der cdb-Datei: cdb2xls.exe --xlsx [Eingabe-.cdb-Datei] [Ausgabe-Datei]:"
done

# More rows than a workbook holds (a cell in row 1,048,577): a notice, and
# the earlier workbook stays.
{ printf '<LIST>\r\n'; yes '$' | head -n 1048576 | sed 's/$/\r/'; printf 'A=letzte\r\n$\r\n\r\n'; } > zeilen.cdb
printf 'vorher' > zeilen.cdb.xlsx
wine_lauf --xlsx zeilen.cdb 2>fehler
erwarte "zu viele Zeilen: Hinweis" "$?:$(tr -d '\r' <fehler)" \
    "1:cdb2xls: Ausgabe-Datei nicht schreibbar: zeilen.cdb.xlsx: zu viele Zeilen für eine .xlsx-Arbeitsmappe (höchstens 1048576)"
erwarte "zu viele Zeilen: frühere Arbeitsmappe unverändert" "$(cat zeilen.cdb.xlsx)" vorher
erwarte "nichts bleibt im Ordner für Zwischendateien" "$(ls -A "$temp")" ""

# Killed while the rows are written: the earlier workbook, nothing beside it,
# nothing in the temporary folder (Windows deletes the library's files when
# their process is gone).
{ printf '<LIST>\r\n'; yes $'A=Interpret\r\nT=Album\r\n1:0,0,0,Lied\r\n$\r' | head -n 2000000; printf '\r\n'; } > gross.cdb
printf 'vorher' > gross.cdb.xlsx
bash "$hier/wine.sh" "$exe" --xlsx gross.cdb 2>/dev/null &  # not in a function's subshell: $! is wine
pid=$!
for _ in $(seq 600); do
    [ -n "$(find "$temp" -type f -name 'tmp.*' -size +2M 2>/dev/null | head -n 1)" ] && break
    sleep 0.05
done
kill -KILL $pid 2>/dev/null
wait $pid 2>/dev/null
for _ in $(seq 50); do [ -z "$(ls -A "$temp")" ] && break; sleep 0.1; done  # the wine server, a moment later
erwarte "abgebrochen: frühere Arbeitsmappe unverändert" "$(head -c 6 gross.cdb.xlsx | tr -d '\0')" vorher
erwarte "abgebrochen: nichts daneben" "$(ls -A | grep -c '^\.cdb2xls')" 0
erwarte "abgebrochen: nichts im Ordner für Zwischendateien" "$(ls -A "$temp")" ""

# Killed while the library packs the workbook (its file there, named after
# the run's process, is growing): the next run removes what is left.
bash "$hier/wine.sh" "$exe" --xlsx gross.cdb 2>/dev/null &
pid=$!
gepackt=""
for _ in $(seq 1200); do
    gepackt=$(find "$temp" -maxdepth 1 -type f -name 'cdb2xls-*.xlsx' -size +64k 2>/dev/null | head -n 1)
    [ -n "$gepackt" ] && break
    sleep 0.05
done
kill -KILL $pid 2>/dev/null
wait $pid 2>/dev/null
WINEPREFIX=$CDB2XLS_WINEPREFIX wineserver -w
erwarte "beim Packen abgebrochen: ein Rest" "$([ -n "$gepackt" ] && ls "$temp" | grep -c '^cdb2xls-.*\.xlsx$')" 1
wine_lauf --xlsx beispiel.cdb nachher 2>fehler
erwarte "beim Packen abgebrochen: der nächste Lauf räumt ihn weg" "$?:$(ls -A "$temp")" "0:"

ergebnis

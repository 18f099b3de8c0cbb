#!/usr/bin/env bash
# The README's commands as a newcomer meets them, where nothing this machine
# has installed can stand in for what they install: a clean Debian 12 root
# (debootstrap minbase, then git and ca-certificates only), a fresh clone of
# the commit under test under /root, and there
# - tools/beispiel without a display: out/CDs.xls must be tests/fixtures/CDs.xls (the sample's table),
#   out/CDs.xlsx hold the same grid; then the install line (cpack, apt-get
#   install ./cdb2xls_…deb) and the installed program;
# - tools/beispiel --fenster, still without a display: the same, the window
#   built, and both packages installed.
# Prints how long each command took and how much disk it added.
# Usage: readme.sh [COMMIT] (HEAD when none)
set -u
hier=$(cd "$(dirname "$0")" && pwd)
quelle=$(cd "$hier/../.." && pwd)
. "$hier/../e2e/lib.sh"
. "$hier/wurzel.sh"
commit=$(git -C "$quelle" rev-parse --verify "${1:-HEAD}^{commit}") || exit 1
version=$(sed -n 's/^project(cdb2xls VERSION \([0-9.]*\).*/\1/p' "$quelle/CMakeLists.txt")
arch=$(dpkg --print-architecture)
o=$(neuer_ordner)

wurzel_bereit "die README-Befehle in einer sauberen Debian-Wurzel"
drinnen 'apt-get update -qq && apt-get install -y -qq --no-install-recommends git ca-certificates' >"$o/wurzel.log" 2>&1
erwarte "Wurzel mit git" "$?" 0
klon=$wurzel/root/cdb2xls
git clone -q --no-local "$quelle" "$klon" && git -C "$klon" checkout -q --detach "$commit"
erwarte "frischer Klon von ${commit:0:12}" "$?:$(git -C "$klon" status --porcelain)" "0:"
echo "Klon: $commit"

# befehl NAME BEFEHL: runs BEFEHL in the clone, as the README has it,
# into $o/NAME.log; says how long it took and the disk it added. Status in
# `status`; on failure the log's end is shown.
befehl() {
    local name=$1 vorher beginn=$SECONDS
    vorher=$(du -sxm "$wurzel" | cut -f1)
    drinnen "cd cdb2xls && $2" >"$o/$name.log" 2>&1
    status=$?
    echo "$name: $2 → Status $status, $((SECONDS - beginn)) s, $(($(du -sxm "$wurzel" | cut -f1) - vorher)) MB mehr auf der Platte"
    if [ "$status" -ne 0 ]; then
        echo "--- Ende von $name.log:"
        tail -n 15 "$o/$name.log"
    fi
}

# beispiel_geprueft NAME: what tools/beispiel promises in out/.
beispiel_geprueft() {
    erwarte "$1: Status" "$status" 0
    erwarte_inhalt "$1: out/CDs.xls" "$klon/out/CDs.xls" "$quelle/tests/fixtures/CDs.xls"
    local mappe
    mappe=$([ -f "$klon/out/CDs.xlsx" ] && /usr/bin/python3 "$quelle/tests/e2e/mappe_wie_tabelle.py" \
        "$klon/out/CDs.xlsx" "$quelle/tests/fixtures/CDs.xls" 2>&1 || echo "fehlt oder falsch")
    erwarte "$1: out/CDs.xlsx hält die Tabelle" "$mappe" ""
}

# installiert NAME: the installed program converts the sample as the build did.
installiert() {
    erwarte "$1: installiertes cdb2xls wandelt um" \
        "$(drinnen 'cd /tmp && cdb2xls /root/cdb2xls/examples/CDs.cdb CDs && cdb2xls --xlsx /root/cdb2xls/examples/CDs.cdb CDs &&
                    cmp CDs.xls /root/cdb2xls/out/CDs.xls && head -c 2 CDs.xlsx && rm CDs.xls CDs.xlsx' 2>&1)" "PK"
}

befehl beispiel tools/beispiel
beispiel_geprueft "tools/beispiel"
erwarte "tools/beispiel ohne Anzeige: ohne Fenster" "$(ls "$klon/build/cdb2xls-fenster.so" 2>/dev/null)" ""
befehl installieren "cd build && cpack -G DEB && apt-get install -y ./cdb2xls_${version}_${arch}.deb"
erwarte "README: cpack und apt-get install ./cdb2xls_${version}_${arch}.deb" "$status" 0
installiert "ohne Fenster"

befehl beispiel-fenster "tools/beispiel --fenster"
beispiel_geprueft "tools/beispiel --fenster"
erwarte "tools/beispiel --fenster: Fenster gebaut" "$(ls "$klon/build/cdb2xls-fenster.so" 2>/dev/null)" "$klon/build/cdb2xls-fenster.so"
befehl installieren-fenster "cd build && cpack -G DEB &&
    apt-get install -y ./cdb2xls_${version}_${arch}.deb ./cdb2xls-fenster_${version}_${arch}.deb"
erwarte "README: apt-get install ./cdb2xls_${version}_${arch}.deb ./cdb2xls-fenster_${version}_${arch}.deb" "$status" 0
erwarte "Fensterpaket installiert" "$(drinnen 'dpkg-query -W -f="\${Status}" cdb2xls-fenster')" "install ok installed"
installiert "mit Fenster"
erwarte "out/installation.log: beide Läufe, debconf darin" \
    "$(grep -c '^=== ' "$klon/out/installation.log"):$(grep -c 'delaying package configuration' "$klon/out/installation.log")" "2:2"

# A second run keeps the window, and installs nothing more.
befehl beispiel-nochmal tools/beispiel
beispiel_geprueft "tools/beispiel noch einmal"
erwarte "tools/beispiel noch einmal: Fenster bleibt" "$(grep -c 'Fenster: ja' "$o/beispiel-nochmal.log")" 1
ergebnis

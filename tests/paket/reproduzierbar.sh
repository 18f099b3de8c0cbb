#!/usr/bin/env bash
# Every file of a release is reproducible: tools/veroeffentlichen, run twice
# on the commit under test, gives the same bytes. The second run changes
# what a build may not depend on: another clone in another folder (with a
# space in its path), another user, umask 077, German locale, another time
# zone, another temporary folder, the libraries built anew in a cache of
# its own, and a later time. Where a file differs, diffoscope shows how.
# Usage: reproduzierbar.sh [COMMIT] (HEAD when none)
set -u
hier=$(cd "$(dirname "$0")" && pwd)
quelle=$(cd "$hier/../.." && pwd)
. "$hier/../e2e/lib.sh"
commit=$(git -C "$quelle" rev-parse --verify "${1:-HEAD}^{commit}") || exit 1
o=$(neuer_ordner)
chmod 755 "$o"

# klon ORDNER: a fresh clone of the commit under test.
klon() {
    git clone -q --no-local "$quelle" "$1" && git -C "$1" checkout -q --detach "$commit"
}

# The first run: as root, as tools/test runs.
klon "$o/erster"
(cd "$o/erster" && tools/veroeffentlichen "$o/erstes Ergebnis") >"$o/erster.log" 2>&1
erwarte "erster Lauf" "$?" 0
[ -f "$o/erstes Ergebnis/SHA256SUMS" ] || { sed 's/^/  /' "$o/erster.log" | tail -n 30; ergebnis; exit; }

# The second: another user in a clone of its own.
wer=cdb2xls-bauer
benutzer "$wer"
zweiter="$o/zweiter Bau"
mkdir -m 755 "$zweiter"
klon "$zweiter/quelle"
mkdir "$zweiter/heim" "$zweiter/tmp"
chown -R "$wer:" "$zweiter"
# German, as our users have it: made here, as the machine need not have it.
mkdir "$o/gebiete"
localedef -i de_DE -f UTF-8 "$o/gebiete/de_DE.UTF-8" 2>/dev/null
erwarte "deutsches Gebietsschema" "$?" 0
runuser -u "$wer" -- env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$zweiter/heim" USER="$wer" \
    LOCPATH="$o/gebiete" LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 TZ=Pacific/Chatham TMPDIR="$zweiter/tmp" CDB2XLS_CACHE="$zweiter/cache" \
    sh -c 'umask 077 && cd "$1/quelle" && tools/veroeffentlichen "$1/ergebnis"' sh "$zweiter" >"$o/zweiter.log" 2>&1
erwarte "zweiter Lauf (anderer Benutzer, Ordner, umask, Sprache, Zeitzone)" "$?" 0
[ -f "$zweiter/ergebnis/SHA256SUMS" ] || { sed 's/^/  /' "$o/zweiter.log" | tail -n 30; ergebnis; exit; }

erwarte "dieselben Dateien" "$(cut -c67- "$zweiter/ergebnis/SHA256SUMS")" "$(cut -c67- "$o/erstes Ergebnis/SHA256SUMS")"
echo "SHA256SUMS, erster und zweiter Lauf:"
paste -d '\n' "$o/erstes Ergebnis/SHA256SUMS" "$zweiter/ergebnis/SHA256SUMS" | sed 's/^/  /'
while read -r summe name; do
    if [ "$(sha256sum <"$zweiter/ergebnis/$name" | cut -d' ' -f1)" = "$summe" ]; then
        ok "$name: gleiche Bytes"
    else
        nicht_ok "$name: gleiche Bytes" "diffoscope:"
        timeout 600 diffoscope --no-progress --text - \
            "$o/erstes Ergebnis/$name" "$zweiter/ergebnis/$name" | head -n 150 | sed 's/^/    /'
    fi
done <"$o/erstes Ergebnis/SHA256SUMS"
ergebnis

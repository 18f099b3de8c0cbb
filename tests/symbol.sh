#!/usr/bin/env bash
# The icon's pictures show the same pixels: each built picture (a PNG, or
# every image of an .ico) against the scalable one drawn at its size by
# another renderer (librsvg), pixel for pixel, transparency included; and
# the scalable one against its source, the XPM, at sizes where pixels meet
# the source's whole and half-way.
# Usage: symbol.sh QUELLORDNER BILD...
set -u
. "$(dirname "$0")/e2e/lib.sh"
quelle=$1
shift
svg=$quelle/res/cdb2xls.svg
ordner=$(neuer_ordner)

# pixel BILD: its size and its pixels as RGBA bytes, one checksum.
pixel() { echo "$(identify-im6.q16 -format '%wx%h' "$1") $(convert-im6.q16 "$1" -depth 8 rgba:- | md5sum)"; }
# gezeichnet GROESSE: the scalable picture drawn at GROESSE pixels.
gezeichnet() { rsvg-convert -w "$1" -h "$1" "$svg" -o "$ordner/svg-$1.png" && echo "$ordner/svg-$1.png"; }
# vergleiche NAME BILD: BILD shows what the scalable picture shows at its size.
vergleiche() {
    local groesse
    groesse=$(identify-im6.q16 -format '%w' "$2")
    erwarte "$1 ($groesse px) zeigt die Pixel des Symbols" "$(pixel "$2")" "$(pixel "$(gezeichnet "$groesse")")"
}

for groesse in 32 48 96; do
    convert-im6.q16 "$quelle/res/cdb2xls.xpm" -filter point -resize "${groesse}x${groesse}" "PNG32:$ordner/xpm-$groesse.png"
    erwarte "res/cdb2xls.svg zeigt bei $groesse px die Pixel von res/cdb2xls.xpm" \
        "$(pixel "$(gezeichnet "$groesse")")" "$(pixel "$ordner/xpm-$groesse.png")"
done

for bild in "$@"; do
    case $bild in
    *.ico)
        ausgepackt=$(neuer_ordner)
        icotool --extract --output="$ausgepackt" "$bild"
        erwarte "$(basename "$bild"): Bilder (Breite, Farbtiefe)" \
            "$(icotool --list "$bild" | sed -E 's/.*--width=([0-9]+).*--bit-depth=([0-9]+).*/\1:\2/' | tr '\n' ' ')" \
            "16:32 32:32 48:32 256:32 "
        for teil in "$ausgepackt"/*.png; do vergleiche "$(basename "$bild")" "$teil"; done
        ;;
    *) vergleiche "$bild" "$bild" ;;
    esac
done
ergebnis

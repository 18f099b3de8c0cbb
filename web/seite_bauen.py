#!/usr/bin/python3
"""Builds the page cdb2xls.html, one file that needs nothing else: the
worker's script (the converter's WebAssembly, base64, before Emscripten's
glue and the worker's own scripts) goes into the page, and the window's
design (its sizes in pixels, the label's text, its font) and the program's
name come from entwurf_werte, compiled from the headers the programs are
built from, which computes the sizes as the window does.

The page offers workbooks (.xlsx) where the converter was built with the
workbook writer (XLSX 1).

Usage: seite_bauen.py VORLAGE ENTWURF GLUE_JS WASM AUSGABE XLSX SKRIPT...
(ENTWURF: entwurf_werte's output, "NAME=WERT" a line)"""

import base64
import html
import re
import sys


# The code pages a cdb file may be in, as the system that wrote it had them
# (the workbook holds Unicode; the .xls table keeps the bytes as they are).
ZEICHENSAETZE = (
    ("", "automatisch"),
    ("UTF-8", "UTF-8"),
    ("WINDOWS-1252", "Windows-1252 (Westeuropa)"),
    ("WINDOWS-1250", "Windows-1250 (Mitteleuropa)"),
    ("WINDOWS-1251", "Windows-1251 (Kyrillisch)"),
    ("WINDOWS-1253", "Windows-1253 (Griechisch)"),
    ("WINDOWS-1254", "Windows-1254 (Türkisch)"),
    ("WINDOWS-1255", "Windows-1255 (Hebräisch)"),
    ("WINDOWS-1256", "Windows-1256 (Arabisch)"),
    ("WINDOWS-1257", "Windows-1257 (Baltisch)"),
    ("WINDOWS-1258", "Windows-1258 (Vietnamesisch)"),
    ("KOI8-R", "KOI8-R (Russisch, Unix)"),
)


def main():
    vorlage, entwurf_liste, glue, wasm, ausgabe, xlsx = sys.argv[1:7]
    with open(entwurf_liste, encoding="utf-8") as datei:
        entwurf = dict(zeile.rstrip("\n").split("=", 1) for zeile in datei)

    with open(wasm, "rb") as datei:
        binaer = base64.b64encode(datei.read()).decode("ascii")
    with open(glue, encoding="utf-8") as datei:
        glue_text = datei.read()
    skripte = []
    for skript in sys.argv[7:]:
        with open(skript, encoding="utf-8") as datei:
            skripte.append(datei.read())
    quelle = ('var Module = { noInitialRun: true, wasmBinary: Uint8Array.from(atob("' + binaer +
              '"), (c) => c.charCodeAt(0)) };\n' + "\n".join([glue_text] + skripte))
    if "</script" in quelle.lower():
        sys.exit("seite_bauen.py: the worker's script holds </script and cannot go into the page")

    ersetzungen = {
        "TITEL": html.escape(entwurf["CDB2XLS_PRODUKT"]),
        "LABELTEXT": html.escape(entwurf["kLabelText"]),
        "SCHRIFT": html.escape(entwurf["kSchriftart"]),
        "PUNKTE": str(int(entwurf["kSchriftZehntelPunkte"]) / 10),
        "FENSTER_BREITE": entwurf["kFensterBreite"],
        "FENSTER_HOEHE": entwurf["kFensterHoehe"],
        "LABEL_LINKS": entwurf["kLabelLinks"],
        "LABEL_OBEN": entwurf["kLabelOben"],
        "LABEL_BREITE": entwurf["kLabelBreite"],
        "LABEL_HOEHE": entwurf["kLabelHoehe"],
        "ARBEITER": quelle,
        "XLSX_WAHL": ('<label><input type="checkbox" id="xlsx"> als Excel-Arbeitsmappe (.xlsx)</label>\n'
                      '  <label>Zeichensatz der cdb-Datei: <select id="zeichensatz" disabled>'
                      + "".join(f'<option value="{wert}">{text}</option>' for wert, text in ZEICHENSAETZE)
                      + "</select></label>"
                      if xlsx == "1" else ""),
    }
    with open(vorlage, encoding="utf-8") as datei:
        seite = datei.read()
    seite = re.sub(r"@([A-Z_]+)@", lambda m: ersetzungen[m.group(1)], seite)
    with open(ausgabe, "w", encoding="utf-8") as datei:
        datei.write(seite)


if __name__ == "__main__":
    main()

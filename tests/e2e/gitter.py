"""The grid of cells a reader should see: of the .xls table (cut to what a
workbook holds), as openpyxl reads a workbook, as Calc saves one as CSV;
for test_xlsx.py and the shell tests' workbook check (mappe_wie_tabelle.py)."""
import codecs
import csv

import openpyxl
from openpyxl.utils.escape import unescape

# The five bytes Windows-1252 leaves open stand for the control characters
# of the same number, as Windows decodes them.
codecs.register_error("offen", lambda e: (chr(e.object[e.start]), e.start + 1))

ZEICHEN = 32767
SPALTEN = 16384


def ohne_leeres_ende(gitter):
    """Rows without empty cells at their end, the grid without empty rows at its end."""
    gitter = [list(r) for r in gitter]
    for reihe in gitter:
        while reihe and reihe[-1] == "":
            reihe.pop()
    while gitter and not gitter[-1]:
        gitter.pop()
    return gitter


def gitter_der_tabelle(pfad):
    """The grid of a .xls table, cut to what a workbook holds."""
    with open(pfad, "rb") as datei:
        text = datei.read().decode("cp1252", errors="offen")
    reihen = text.split("\r")
    if reihen[-1] == "":
        reihen.pop()
    return ohne_leeres_ende([[z[:ZEICHEN] for z in r.split("\t")[:SPALTEN]] for r in reihen])


def gitter_von_openpyxl(pfad):
    blatt = openpyxl.load_workbook(pfad, read_only=True).active
    gitter, arten = [], set()
    for reihe in blatt.iter_rows():
        zellen = []
        for zelle in reihe:
            if zelle.value is None:
                zellen.append("")
                continue
            arten.add(zelle.data_type)
            zellen.append(unescape(zelle.value))
        gitter.append(zellen)
    return ohne_leeres_ende(gitter), arten


def gitter_von_calc(pfad):
    with open(pfad, encoding="utf-8", newline="") as datei:
        return ohne_leeres_ende(csv.reader(datei, delimiter="\t"))


def unterschied(a, b):
    for i, (x, y) in enumerate(zip(a, b), 1):
        if x != y:
            return f"\n  erste abweichende Zeile {i}:\n  gelesen:  {x[:12]!r}\n  erwartet: {y[:12]!r}"
    return f"\n  Zeilen: gelesen {len(a)}, erwartet {len(b)}"

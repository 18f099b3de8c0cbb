"""End-to-end with a real client: LibreOffice Calc, headless, opens the tables
cdb2xls writes (text import: TAB between fields, no text delimiter,
Windows-1252) and saves them as CSV; the cells it reports must be the cells
the table is meant to hold: one row per CD, the lettered fields A, T, X, C, R
in columns 1 to 5, track n in column n + 7, umlauts intact, no extra empty
rows or columns.

Environment: CDB2XLS_PROGRAMM (the program), CDB2XLS_SOFFICE (Calc, else
soffice on the PATH), CDB2XLS_CALC_EINGABEN (the cdb files, separated by
the path separator). The expected cells come from a reading of the cdb file
of this test's own, which knows well-formed records only (columns rising
within a record)."""

import csv
import os
import shutil
import subprocess

import pytest

from calc_lesen import calc_umwandeln

EINGABEN = [p for p in os.environ.get("CDB2XLS_CALC_EINGABEN", "").split(os.pathsep) if p]


def zeilen(text):
    """Lines ended by CR LF or a lone CR; a LF alone is part of a line."""
    return text.replace("\r\n", "\r").split("\r")


def erwartete_zellen(pfad):
    with open(pfad, "rb") as datei:
        text = datei.read().decode("cp1252")
    alle = zeilen(text)
    anfang = alle.index("<LIST>") + 1
    reihen, reihe = [], {}
    for zeile in alle[anfang:]:
        if zeile == "":
            break
        kopf = zeile[0].upper()
        if kopf.isdigit():
            nummer = int(zeile.split(":")[0])
            reihe[nummer + 7] = zeile.split(",", 3)[3]
        elif kopf in "ATXCR":
            reihe["ATXCR".index(kopf) + 1] = zeile[2:]
        elif kopf == "$":
            reihen.append([reihe.get(s, "") for s in range(1, max(reihe, default=0) + 1)])
            reihe = {}
    if reihe:
        reihen.append([reihe.get(s, "") for s in range(1, max(reihe) + 1)])
    return reihen


def ohne_leere_am_ende(reihe):
    while reihe and reihe[-1] == "":
        reihe = reihe[:-1]
    return reihe


@pytest.fixture(scope="module")
def gelesen(tmp_path_factory):
    """Each input converted by the program, then all of them read by one
    start of Calc: per input the program's answer and the CSV file Calc
    wrote of its table."""
    soffice = os.environ.get("CDB2XLS_SOFFICE") or shutil.which("soffice")
    if not soffice:
        pytest.skip("soffice fehlt")
    ordner = tmp_path_factory.mktemp("calc")
    antworten, tabellen = {}, []
    for i, eingabe in enumerate(EINGABEN):
        ziel = ordner / f"tabelle{i}"
        antworten[eingabe] = subprocess.run([os.environ["CDB2XLS_PROGRAMM"], eingabe, str(ziel)], capture_output=True)
        tabellen.append(f"{ziel}.xls")
    aus = ordner / "csv"
    calc_umwandeln(soffice, str(ordner), ["--infilter=Text - txt - csv (StarCalc):9,,1,1",
                                          "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76,1",
                                          "--outdir", str(aus), *tabellen], timeout=300)
    return {eingabe: (antworten[eingabe], aus / f"tabelle{i}.csv") for i, eingabe in enumerate(EINGABEN)}


@pytest.mark.parametrize("eingabe", EINGABEN, ids=os.path.basename)
def test_calc_liest_die_zellen(eingabe, gelesen):
    antwort, csv_pfad = gelesen[eingabe]
    assert antwort.returncode == 0, antwort.stderr.decode()
    assert csv_pfad.exists(), "Calc hat die Tabelle nicht gelesen (keine CSV-Datei)"
    with open(csv_pfad, encoding="utf-8", newline="") as datei:
        calc = list(csv.reader(datei))
    erwartet = erwartete_zellen(eingabe)
    assert len(calc) == len(erwartet), "eine Zeile je CD"
    breite = max((len(r) for r in erwartet), default=0)
    assert {len(r) for r in calc} <= {breite}, "keine zusätzlichen Spalten"
    for nummer, (zeile, soll) in enumerate(zip(calc, erwartet), 1):
        assert ohne_leere_am_ende(zeile) == ohne_leere_am_ende(soll), f"Zellen der Zeile {nummer}"


def test_eingaben_genannt():
    assert EINGABEN, "CDB2XLS_CALC_EINGABEN nennt keine cdb-Datei"

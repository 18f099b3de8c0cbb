"""The workbook's characters and column widths.

Each list of zeichen_faelle.py through --xlsx, by the Linux program
(CDB2XLS_PROGRAMM) or, with CDB2XLS_PLATTFORM=windows, by the Windows
program (CDB2XLS_EXE, run by tests/win32/wine.sh, CDB2XLS_WINE) under wine
in the list's language:
the cells read back with openpyxl, the one warning, exit status 0, and the
.xls table with the list's bytes as they are. Wrong names for
--zeichensatz: exit status 2, the reason, nothing written. The columns as
wide as their longest text, on the example (CDB2XLS_BEISPIEL) and on a
generated collection (CDB2XLS_ERZEUGEN, bench's cdb_erzeugen)."""

import os
import subprocess

import openpyxl
import pytest

from zeichen_faelle import FAELLE

PLATTFORM = os.environ.get("CDB2XLS_PLATTFORM", "linux")
PROGRAMM = os.environ.get("CDB2XLS_PROGRAMM", "")
EXE = os.environ.get("CDB2XLS_EXE", "")
WINE = os.environ.get("CDB2XLS_WINE", "")

VORGABEBREITE = 8.43  # Excel's, which a column keeps where its text is shorter
HOECHSTBREITE = 60


def zellen(pfad):
    """The workbook's rows, each as a tuple of its cells."""
    mappe = openpyxl.load_workbook(pfad, read_only=True)
    try:
        return [tuple(zelle.value for zelle in zeile) for zeile in mappe.active.iter_rows()]
    finally:
        mappe.close()


# The Windows program has no --zeichensatz: a case that needs it, or a
# language no Windows has as its code page, is not among its cases.
FAELLE_DER_PLATTFORM = [f for f in FAELLE if PLATTFORM == "linux" or f.sprache]
nur_linux = pytest.mark.skipif(PLATTFORM != "linux", reason="Optionen des Linux-Programms")


def umwandeln(fall, ordner, *argumente):
    if PLATTFORM == "linux":
        befehl, umgebung = [PROGRAMM, *fall.option, *argumente], dict(os.environ)
    else:
        befehl = ["bash", WINE, EXE, *argumente]
        umgebung = dict(os.environ, CDB2XLS_WINE_LANG=fall.sprache)
    return subprocess.run(befehl, cwd=ordner, env=umgebung, capture_output=True, timeout=600)


@pytest.mark.parametrize("fall", FAELLE_DER_PLATTFORM, ids=lambda f: f.name)
def test_zeichen_der_liste(fall, tmp_path):
    (tmp_path / "liste.cdb").write_bytes(fall.liste())
    lauf = umwandeln(fall, tmp_path, "--xlsx", "liste.cdb")
    fehler = lauf.stderr.decode("utf-8", "replace").replace("\r", "")
    warnung = f"cdb2xls: Warnung: liste.cdb.xlsx: {fall.warnung}\n" if fall.warnung else ""
    assert (lauf.returncode, fehler) == (0, warnung)
    assert zellen(tmp_path / "liste.cdb.xlsx") == list(fall.zeilen)

    # The table keeps the list's bytes, whatever the option says.
    lauf = umwandeln(fall, tmp_path, "liste.cdb")
    assert lauf.returncode == 0
    bytes_ = fall.roh or tuple(tuple(z.encode(fall.kodierung) for z in zeile) for zeile in fall.zeilen)
    assert (tmp_path / "liste.cdb.xls").read_bytes() == b"".join(b"\t".join(zeile) + b"\r" for zeile in bytes_)


@pytest.mark.parametrize("name,grund", [
    ("", "Option „--zeichensatz“ braucht einen Namen"),
    (" \t", "Option „--zeichensatz“ braucht einen Namen"),  # iconv: the locale's character set
    ("ASCII", "--zeichensatz=ASCII: keine Zeichen über 0x7F (wie ASCII); "
              "eine Liste nur in ASCII liest cdb2xls ohne --zeichensatz ebenso"),
    ("CP1252//TRANSLIT", "--zeichensatz=CP1252//TRANSLIT: nur der Name eines Zeichensatzes, "
                         "ohne Zusatz wie „//TRANSLIT“ oder „//IGNORE“"),
    ("CP1252//IGNORE", "--zeichensatz=CP1252//IGNORE: nur der Name eines Zeichensatzes, "
                       "ohne Zusatz wie „//TRANSLIT“ oder „//IGNORE“"),
    ("UTF-16", "--zeichensatz=UTF-16: kein Zeichensatz mit einem Byte je Zeichen"),
    ("KLINGONISCH", "--zeichensatz=KLINGONISCH: unbekannter Zeichensatz"),
])
@nur_linux
def test_falscher_zeichensatz(name, grund, tmp_path):
    (tmp_path / "liste.cdb").write_bytes(FAELLE[0].liste())
    lauf = subprocess.run([PROGRAMM, "--xlsx", f"--zeichensatz={name}", "liste.cdb"], cwd=tmp_path,
                          capture_output=True, timeout=600)
    assert lauf.returncode == 2
    assert lauf.stderr.decode().splitlines()[0] == f"cdb2xls: {grund}"
    assert sorted(os.listdir(tmp_path)) == ["liste.cdb"]


def soll_breiten(tabelle):
    """Each column's width from the .xls table's longest text: its characters
    and one more, at most HOECHSTBREITE; None where it keeps the default."""
    laengste = {}
    for zeile in tabelle.split("\r"):
        for spalte, zelle in enumerate(zeile.split("\t")):
            laengste[spalte] = max([laengste.get(spalte, 0)] + [len(z) for z in zelle.split("\n")])
    return {s: min(HOECHSTBREITE, n + 1) if n + 1 > VORGABEBREITE else None for s, n in laengste.items()}


@pytest.mark.parametrize("quelle", ["beispiel", "erzeugt", "lang"])
@nur_linux
def test_spaltenbreiten(quelle, tmp_path):
    liste = tmp_path / "liste.cdb"
    if quelle == "beispiel":
        liste.write_bytes(open(os.environ["CDB2XLS_BEISPIEL"], "rb").read())
    elif quelle == "erzeugt":
        # A collection of some 2,000 CDs, with their tracks.
        with open(liste, "wb") as datei:
            subprocess.run([os.environ["CDB2XLS_ERZEUGEN"], "1"], stdout=datei, check=True)
    else:
        # A title longer than a screen, an artist in UTF-8 (its characters,
        # not its bytes, count), a medium of two short lines (the longer counts).
        liste.write_bytes("<LIST>\r\nA=Öhlschläger Ärzte Ünal\r\nT={}\r\nX=Compact\nDisc\r\n$\r\n\r\n".format(
            "Symphonie " * 12).encode("utf-8"))
    for argumente in (["liste.cdb"], ["--xlsx", "liste.cdb"]):
        subprocess.run([PROGRAMM, *argumente], cwd=tmp_path, check=True, capture_output=True, timeout=600)
    tabelle = (tmp_path / "liste.cdb.xls").read_bytes()
    soll = soll_breiten(tabelle.decode("utf-8") if quelle == "lang" else tabelle.decode("cp1252"))
    blatt = openpyxl.load_workbook(tmp_path / "liste.cdb.xlsx").active
    breiten = {}
    for buchstaben, dimension in blatt.column_dimensions.items():
        if dimension.customWidth:
            breiten[openpyxl.utils.column_index_from_string(buchstaben) - 1] = dimension.width
    # The library stores a width as whole pixels of its font: a little more than asked.
    for spalte, breite in soll.items():
        haben = breiten.get(spalte)
        if breite is None:
            assert haben is None, f"Spalte {spalte + 1}: {haben} statt der Vorgabe"
        else:
            assert haben is not None and breite <= haben < breite + 1, f"Spalte {spalte + 1}: {haben} statt {breite}"
    assert set(breiten) <= set(soll)

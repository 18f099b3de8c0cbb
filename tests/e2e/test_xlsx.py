"""End-to-end for --xlsx with two real readers: LibreOffice Calc, headless,
opens each workbook with no import filter named (it must recognise the file
by itself) and saves it as CSV, and openpyxl reads it. Both must report the
grid of the .xls table the program writes for the same input: a row per CR,
a cell per TAB, Windows-1252 decoded, every cell text. Also the format's
limits with their warnings, the notice for too many rows, and that no
temporary file is left behind, also after a run ended by SIGTERM.

Environment: CDB2XLS_PROGRAMM (the program), CDB2XLS_SOFFICE (Calc, else
soffice on the PATH), CDB2XLS_ERZEUGEN (bench/cdb_erzeugen), CDB2XLS_FIXTURES
(the folder of the sample cdb files)."""

import glob
import os
import shutil
import signal
import subprocess
import zipfile

import openpyxl
import pytest

import zwischenordner
from calc_lesen import calc_umwandeln
from gitter import ZEICHEN, gitter_der_tabelle, gitter_von_calc, gitter_von_openpyxl, unterschied

PROGRAMM = os.environ.get("CDB2XLS_PROGRAMM", "")
FIXTURES = os.environ.get("CDB2XLS_FIXTURES", "")
# The inputs, by name: the sample files, a realistic list and the special cases.
NAMEN = sorted(os.path.splitext(os.path.basename(p))[0] for p in glob.glob(os.path.join(FIXTURES, "*.cdb"))) + \
    ["realistisch", "sonderzeichen", "grenzen"]

def sonderfaelle(ordner):
    """Inputs a workbook must get right: code page, control bytes, numbers
    that must stay text, Excel's escapes, and the format's limits."""
    liste = [
        b"A=Die \xc4rzte", b"T=\x84Zugabe\x93", b"X=\x80\x81\x8d\x8f\x90\x9d\x9f\xa0\xff", b"C=0815", b"R=1:2",
        b"1:0,0,0,=SUMME(A1)", b"2:0,0,0,a\x00b\x1ac\x01d\x1f", b"3:0,0,0,erste\nzweite\n",
        b"4:0,0,0,_x0041_ und _x und _", b"5:0,0,0, Leerzeichen ", b"6:0,0,0,1e5", b"7:0,0,0,01.02.2026",
        b"8:0,0,0," + b"\x01" * 5000,
        b"$", b"$", b"a=nach der leeren Zeile", b"$",
    ]
    faelle = {"sonderzeichen": b"<LIST>\r\n" + b"\r\n".join(liste) + b"\r\n\r\n"}
    grenzen = [b"T=" + b"x" * 40000, b"16377:0,0,0,letzte Spalte", b"16378:0,0,0,zu weit",
               b"16500:0,0,0,noch weiter", b"32760:0,0,0,letzte des Programms", b"32761:0,0,0,auch jenseits",
               b"99999:0,0,0,weit jenseits", b"$", b"A=" + b"\x00" * 6000, b"X=" + b"_x" * 20000, b"$"]
    faelle["grenzen"] = b"<LIST>\r\n" + b"\r\n".join(grenzen) + b"\r\n\r\n"
    pfade = {}
    for name, inhalt in faelle.items():
        pfade[name] = os.path.join(ordner, name + ".cdb")
        with open(pfade[name], "wb") as datei:
            datei.write(inhalt)
    return pfade


class Umgebung:
    """The test's folder, and $TMPDIR in it, which every run must leave empty."""

    def __init__(self, ordner):
        self.ordner = str(ordner)
        self.zwischen = os.path.join(self.ordner, "tmp")
        os.mkdir(self.zwischen)
        self.env = {**os.environ, "TMPDIR": self.zwischen, "LC_ALL": "C.UTF-8"}

    def pfad(self, name):
        return os.path.join(self.ordner, name)

    def lauf(self, *argumente, env=None):
        return subprocess.run([PROGRAMM, *argumente], capture_output=True, env=env or self.env)


@pytest.fixture(scope="module")
def umgebung(tmp_path_factory):
    return Umgebung(tmp_path_factory.mktemp("xlsx"))


@pytest.fixture(autouse=True)
def nichts_in_tmpdir(umgebung):
    """Nothing a run made is left in $TMPDIR, after every test."""
    yield
    assert zwischenordner.leeren(umgebung.zwischen) == [], "nichts bleibt in $TMPDIR"


@pytest.fixture(scope="module")
def umgewandelt(umgebung):
    """Each input as a table and as a workbook: name -> (the two answers,
    the workbook, the table's grid)."""
    eingaben = {os.path.splitext(os.path.basename(p))[0]: p for p in glob.glob(os.path.join(FIXTURES, "*.cdb"))}
    eingaben["realistisch"] = umgebung.pfad("realistisch.cdb")
    with open(eingaben["realistisch"], "wb") as datei:
        subprocess.run([os.environ["CDB2XLS_ERZEUGEN"], "5"], stdout=datei, check=True)
    eingaben.update(sonderfaelle(umgebung.ordner))
    ergebnis = {}
    for i, name in enumerate(NAMEN):
        ziel = umgebung.pfad(f"{i:02d}_{name}")
        text = umgebung.lauf(eingaben[name], ziel)
        mappe = umgebung.lauf("--xlsx", eingaben[name], ziel)
        ergebnis[name] = (text, mappe, ziel + ".xlsx", gitter_der_tabelle(ziel + ".xls"))
    return ergebnis


def soll_fuer(name, gitter):
    """What a reader must see of the table's grid: in the limits' case a NUL
    counts as the 7 characters of its escape "_x0000_" for the writing
    library, and so does the "_" of "_x": such cells are cut earlier."""
    if name != "grenzen":
        return gitter
    soll = [list(r) for r in gitter]
    soll[1][0] = "\x00" * (ZEICHEN // 7)
    soll[1][2] = "_x" * 4095 + "_"
    return soll


@pytest.fixture(scope="module")
def von_calc(umgewandelt, umgebung):
    """Every workbook opened by one start of Calc: name -> its CSV file."""
    soffice = os.environ.get("CDB2XLS_SOFFICE") or shutil.which("soffice")
    if not soffice:
        pytest.skip("soffice fehlt")
    csv_ordner = umgebung.pfad("csv")
    calc_umwandeln(soffice, umgebung.ordner, ["--convert-to", "csv:Text - txt - csv (StarCalc):9,34,76,1,,0,true",
                                              "--outdir", csv_ordner, *(m for _, _, m, _ in umgewandelt.values())],
                   timeout=600)
    return {name: os.path.join(csv_ordner, os.path.basename(m)[:-len(".xlsx")] + ".csv")
            for name, (_, _, m, _) in umgewandelt.items()}


@pytest.mark.parametrize("name", NAMEN)
def test_umgewandelt(name, umgewandelt):
    text, mappe, _, _ = umgewandelt[name]
    assert (text.returncode, mappe.returncode) == (0, 0), (text.stderr + mappe.stderr).decode()


def test_file_erkennt_eine_excel_arbeitsmappe(umgewandelt):
    mappe = umgewandelt[NAMEN[0]][2]
    assert subprocess.run(["file", "-b", mappe], capture_output=True, text=True).stdout.strip() == "Microsoft Excel 2007+"


def test_warnungen_an_den_grenzen(umgewandelt):
    """What a user sees: the item cut off, the columns left out, each said.
    Each says how many characters it kept: an escape "_x0000_" for a NUL,
    "_x005F_" for the "_" of "_x", counts as its 7 to the library."""
    w = umgewandelt["grenzen"][1].stderr.decode()
    assert "grenzen.xlsx: Zeile 1, Spalte 2: Eintrag nach 32767 Zeichen abgeschnitten" in w
    assert "grenzen.xlsx: Zeile 2, Spalte 1: Eintrag nach 4681 Zeichen abgeschnitten" in w
    assert "grenzen.xlsx: Zeile 2, Spalte 3: Eintrag nach 8191 Zeichen abgeschnitten" in w
    assert "grenzen.xlsx: 5 Einträge jenseits von Spalte 16384 ausgelassen" in w


def test_warnung_vor_offenen_bytes_einmal(umgewandelt):
    """X= (the third column) holds the five bytes Windows-1252 leaves open: one warning for all."""
    w = umgewandelt["sonderzeichen"][1].stderr.decode().strip()
    assert w.startswith("cdb2xls: Warnung: ") and "\n" not in w, w
    assert w.endswith(": Zeile 1, Spalte 3: Byte 0x81 kommt in Windows-1252 nicht vor (und 4 weitere)"), w


@pytest.mark.parametrize("name", NAMEN)
def test_openpyxl_liest_das_gitter_der_tabelle(name, umgewandelt):
    _, _, mappe, gitter_xls = umgewandelt[name]
    gitter, arten = gitter_von_openpyxl(mappe)
    soll = soll_fuer(name, gitter_xls)
    assert gitter == soll, unterschied(gitter, soll)
    assert arten <= {"s"}, "jede Zelle Text"


@pytest.mark.parametrize("name", NAMEN)
def test_calc_liest_das_gitter_der_tabelle(name, umgewandelt, von_calc):
    assert os.path.exists(von_calc[name]), "Calc hat die Arbeitsmappe nicht geöffnet (keine CSV-Datei)"
    gitter = gitter_von_calc(von_calc[name])
    soll = soll_fuer(name, umgewandelt[name][3])
    assert gitter == soll, unterschied(gitter, soll)


@pytest.fixture(scope="module")
def zeichen(umgebung):
    """A list written on a Czech or Polish Windows (code page 1250) or a Russian one (1251)."""
    pfad = umgebung.pfad("zeichen.cdb")
    with open(pfad, "wb") as datei:
        datei.write(b"<LIST>\r\nA=\xb3\xc6\xe8\r\nT=\x8a\xe9\r\n$\r\n\r\n")
    return pfad


@pytest.mark.parametrize("name, soll", [("", ["³Æè", "Šé"]), ("CP1250", ["łĆč", "Šé"]), ("CP1251", ["іЖи", "Љй"]),
                                        ("WINDOWS-1251", ["іЖи", "Љй"])])
def test_zeichensatz_nur_fuer_die_arbeitsmappe(name, soll, zeichen, umgebung):
    """The workbook reads it in the code page named, and only the workbook; the .xls keeps the bytes."""
    ziel = umgebung.pfad("zeichen_" + (name or "vorgabe"))
    option = [f"--zeichensatz={name}"] if name else []
    antwort = umgebung.lauf("--xlsx", *option, zeichen, ziel)
    text = umgebung.lauf(*option, zeichen, ziel)
    assert (antwort.returncode, text.returncode) == (0, 0), antwort.stderr.decode()
    zeile = [c.value for c in next(openpyxl.load_workbook(ziel + ".xlsx", read_only=True).active.iter_rows())]
    assert zeile == soll
    with open(ziel + ".xls", "rb") as datei:
        assert datei.read() == b"\xb3\xc6\xe8\t\x8a\xe9\r"


@pytest.mark.parametrize("name, grund", [("KLINGONISCH", "unbekannter Zeichensatz"),
                                         ("UTF-16", "kein Zeichensatz mit einem Byte je Zeichen")])
def test_zeichensatz_falscher_aufruf(name, grund, zeichen, umgebung):
    """An unknown name, or a code page of several bytes a character, is a wrong call."""
    antwort = umgebung.lauf("--xlsx", f"--zeichensatz={name}", zeichen, umgebung.pfad("falsch"))
    assert antwort.returncode == 2
    assert antwort.stderr.decode().splitlines()[:1] == [f"cdb2xls: --zeichensatz={name}: {grund}"]
    assert not os.path.exists(umgebung.pfad("falsch.xlsx"))


def test_unter_deutschem_gebietsschema_jeder_teil_wie_unter_c(umgebung):
    """Our users' language: numbers in the workbook's XML keep their point
    (a German locale's printf would write the page margins as 0,7, which no
    reader takes for a number)."""
    gebiete = umgebung.pfad("gebiete")
    os.makedirs(gebiete, exist_ok=True)
    subprocess.run(["localedef", "-i", "de_DE", "-f", "UTF-8", os.path.join(gebiete, "de_DE.UTF-8")],
                   check=True, capture_output=True)
    beispiel = os.path.join(FIXTURES, "beispiel.cdb")
    assert umgebung.lauf("--xlsx", beispiel, umgebung.pfad("gebiet_c")).returncode == 0
    deutsch = umgebung.lauf("--xlsx", beispiel, umgebung.pfad("gebiet_de"),
                            env={**umgebung.env, "LOCPATH": gebiete, "LC_ALL": "de_DE.UTF-8"})
    assert deutsch.returncode == 0, deutsch.stderr.decode()

    def teile(pfad):
        with zipfile.ZipFile(pfad) as mappe:
            return {n: mappe.read(n) for n in mappe.namelist() if n != "docProps/core.xml"}
    de, c = teile(umgebung.pfad("gebiet_de.xlsx")), teile(umgebung.pfad("gebiet_c.xlsx"))
    raender = [z for z in de["xl/worksheets/sheet1.xml"].split(b"<") if z.startswith(b"pageMargins")]
    assert de == c, raender


@pytest.mark.parametrize("zeilen, status, leere", [(1048576, 0, 0), (1048577, 1, 0), (1048576, 0, 1)])
def test_zeilen_der_arbeitsmappe(zeilen, status, leere, umgebung):
    """The format holds 1,048,576 rows; one more is a notice, and an earlier
    workbook stays as it was. An empty row after the last (a "$" line more)
    holds nothing and fits."""
    eingabe = umgebung.pfad(f"zeilen{zeilen}_{leere}.cdb")
    with open(eingabe, "wb") as datei:
        datei.write(b"<LIST>\r\n" + b"$\r\n" * (zeilen - 1) + b"A=letzte\r\n$\r\n" + b"$\r\n" * leere + b"\r\n")
    ziel = umgebung.pfad(f"zeilen{zeilen}_{leere}")
    with open(ziel + ".xlsx", "wb") as datei:
        datei.write(b"vorher")
    antwort = umgebung.lauf("--xlsx", eingabe, ziel)
    meldung = antwort.stderr.decode()
    if status == 0:
        assert antwort.returncode == 0, meldung
        assert openpyxl.load_workbook(ziel + ".xlsx", read_only=True).active.max_row == zeilen
    else:
        assert antwort.returncode == 1
        assert meldung == (f"cdb2xls: Ausgabe-Datei nicht schreibbar: {ziel}.xlsx: "
                           "zu viele Zeilen für eine .xlsx-Arbeitsmappe (höchstens 1048576)\n")
        with open(ziel + ".xlsx", "rb") as datei:
            assert datei.read() == b"vorher", "frühere Datei unverändert"


@pytest.mark.parametrize("wann", ["write:signal=SIGTERM:when=100", "lseek:signal=SIGTERM:when=1"],
                         ids=["beim Schreiben der Zeilen", "beim Packen"])
def test_sigterm_laesst_nichts_neben_dem_ziel(wann, umgebung):
    """A run ended by SIGTERM while it works leaves nothing behind. The
    moment is the run's own, whatever the build's speed: strace hands it
    SIGTERM as it makes its 100th write (the rows go to the library's
    temporary file), or its first seek (the rows are done, the workbook is
    packed)."""
    if shutil.which("strace") is None:
        pytest.skip("strace fehlt")
    riesig = umgebung.pfad("riesig.cdb")
    if not os.path.exists(riesig):
        with open(riesig, "wb") as datei:
            subprocess.run([os.environ["CDB2XLS_ERZEUGEN"], "64"], stdout=datei, check=True)
    lauf = subprocess.run(["strace", "-qq", "-o", "/dev/null", "-e", "trace=" + wann.split(":")[0],
                           "-e", "inject=" + wann, PROGRAMM, "--xlsx", riesig, umgebung.pfad("abgebrochen")],
                          env={**umgebung.env, "ASAN_OPTIONS": "detect_leaks=0"}, stderr=subprocess.DEVNULL)
    reste = [n for n in os.listdir(umgebung.ordner) if n.startswith((".cdb2xls", "abgebrochen"))]
    assert lauf.returncode == -signal.SIGTERM
    assert reste == [], "nichts bleibt neben dem Ziel"

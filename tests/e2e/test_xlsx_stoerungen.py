"""End-to-end for --xlsx when the system works against it: a file-size limit
that cuts the library's temporary files (while the rows are written, and
only while the workbook is packed), too few files, a $TMPDIR that is full,
missing, a file or not writable, another process that takes the names of
temporary folders, and runs killed by SIGKILL at two moments. Each time the
run either writes a whole workbook or fails with a notice, exit status 1,
and leaves an earlier workbook as it was and nothing in $TMPDIR.

Environment: CDB2XLS_PROGRAMM (the program), CDB2XLS_ERZEUGEN
(bench/cdb_erzeugen), CDB2XLS_PROGRAMM_OHNE_SANITIZER (for the runs with
too few files: the sanitizers need files of their own to check what they
check; without it those are skipped)."""

import ctypes
import os
import resource
import shutil
import signal
import struct
import subprocess
import tempfile
import threading
import time
import zipfile

import openpyxl
import pytest

import zwischenordner

PROGRAMM = os.environ.get("CDB2XLS_PROGRAMM", "")
SCHLICHT = os.environ.get("CDB2XLS_PROGRAMM_OHNE_SANITIZER", "")

VORHER = b"eine fruehere Arbeitsmappe"
BLATT = "xl/worksheets/sheet1.xml"


def lesbar(pfad):
    """openpyxl reads the whole workbook; the number of rows, or the error."""
    try:
        return openpyxl.load_workbook(pfad, read_only=True).active.max_row
    except Exception as fehler:  # a cut workbook fails in many ways
        return f"unlesbar: {fehler!r}"


def zeilen_bytes(mappe):
    """How many bytes the rows take in the worksheet of a workbook."""
    xml = zipfile.ZipFile(mappe).read(BLATT)
    return xml.index(b"</sheetData>") - xml.index(b"<sheetData>") - len(b"<sheetData>")


def liste(pfad, fuellung, cds):
    """A cdb file: one item of `fuellung` characters, then `cds` records."""
    zeilen = [b"A=" + b"x" * fuellung, b"$"]
    for i in range(cds):
        zeilen += [b"A=CD %d" % i, b"T=Titel", b"1:0,0,0,Lied", b"$"]
    with open(pfad, "wb") as datei:
        datei.write(b"<LIST>\r\n" + b"\r\n".join(zeilen) + b"\r\n\r\n")


class Ort:
    """The test's folder, the program's working folder, and $TMPDIR in it."""

    def __init__(self, ordner):
        self.ordner = str(ordner)
        os.chmod(self.ordner, 0o755)
        self.zwischen = os.path.join(self.ordner, "tmp")
        os.mkdir(self.zwischen)
        os.chmod(self.zwischen, 0o1777)
        self.umgebung = {**os.environ, "TMPDIR": self.zwischen, "LC_ALL": "C"}

    def pfad(self, name):
        return os.path.join(self.ordner, name)

    def lauf(self, *argumente, grenze=None, env=None, vorher=None, dateien=None, mit=None):
        """Runs the program; `grenze`: a file-size limit in bytes, `dateien`: how many files it may open."""
        def begrenzen():
            if grenze is not None:
                resource.setrlimit(resource.RLIMIT_FSIZE, (grenze, grenze))
            if dateien is not None:
                resource.setrlimit(resource.RLIMIT_NOFILE, (dateien, dateien))
        return subprocess.run([*(vorher or []), mit or PROGRAMM, *argumente], capture_output=True,
                              env=env or self.umgebung, preexec_fn=begrenzen, cwd=self.ordner)

    def frueher(self, name):
        with open(self.pfad(name), "wb") as datei:
            datei.write(VORHER)

    def unveraendert(self, name):
        with open(self.pfad(name), "rb") as datei:
            return datei.read() == VORHER


@pytest.fixture(scope="module")
def ort():
    """In $TMPDIR, not under pytest's own folder, which only its user may
    enter: one test runs the program as another user."""
    with tempfile.TemporaryDirectory(prefix="cdb2xls-xlsx-stoerungen.") as ordner:
        ort = Ort(ordner)
        with open(ort.pfad("gross.cdb"), "wb") as datei:
            subprocess.run([os.environ["CDB2XLS_ERZEUGEN"], "20"], stdout=datei, check=True)
        yield ort


@pytest.fixture(autouse=True)
def nichts_in_tmpdir(ort):
    """Nothing a run made is left in $TMPDIR, after every test."""
    yield
    assert zwischenordner.leeren(ort.zwischen) == [], "nichts bleibt in $TMPDIR"


def abgelehnt(ort, antwort, ziel, grund):
    """Our notice alone, in German, status 1; nothing the library says of its own."""
    meldung = antwort.stderr.decode()
    assert antwort.returncode == 1, meldung
    assert meldung.startswith(f"cdb2xls: Ausgabe-Datei nicht schreibbar: {ziel}: ") and grund in meldung, meldung
    assert meldung.count("\n") == 1 and "[ERROR]" not in meldung and "Usually" not in meldung, meldung
    assert ort.unveraendert(ziel), "frühere Arbeitsmappe unverändert"


def test_dateigroessen_grenze_beim_schreiben_der_zeilen(ort):
    """A file-size limit cuts the rows' temporary file: the run fails."""
    ort.frueher("grenze.xlsx")
    antwort = ort.lauf("--xlsx", "gross.cdb", "grenze", grenze=10 * 1024 * 1024)
    abgelehnt(ort, antwort, "grenze.xlsx", f"Ordner für Zwischendateien {ort.zwischen} (TMPDIR): File too large")


def test_dateigroessen_grenze_beim_packen(ort):
    """A limit that the rows fit under but the packed worksheet does not:
    the worksheet's own temporary file is cut while the library packs. Just
    above it, the whole workbook."""
    mitte = ort.pfad("mitte.cdb")
    liste(mitte, 1, 20000)
    ort.lauf("--xlsx", "mitte.cdb", "probe")
    fuellung = 1 + (1000 - zeilen_bytes(ort.pfad("probe.xlsx")) % 1024) % 1024
    liste(mitte, fuellung, 20000)
    ort.lauf("--xlsx", "mitte.cdb", "probe")
    rohe = zeilen_bytes(ort.pfad("probe.xlsx"))
    ganz = len(zipfile.ZipFile(ort.pfad("probe.xlsx")).read(BLATT))
    grenze = -(-rohe // 1024) * 1024
    assert rohe <= grenze < ganz, "eine Grenze zwischen Zeilen und ganzem Blatt"
    ort.frueher("packen.xlsx")
    abgelehnt(ort, ort.lauf("--xlsx", "mitte.cdb", "packen", grenze=grenze), "packen.xlsx", BLATT)
    antwort = ort.lauf("--xlsx", "mitte.cdb", "packen", grenze=grenze + 4096)
    assert antwort.returncode == 0, antwort.stderr.decode()
    assert lesbar(ort.pfad("packen.xlsx")) == 20001


def test_zu_wenige_dateien(ort):
    """Too few files that the run may open, at each step of the way, also
    inside the library while it packs: each failure is our notice alone, and
    the earlier workbook stays; with enough, the whole workbook."""
    if not SCHLICHT:
        pytest.skip("zu wenige Dateien: kein Programm ohne Sanitizer angegeben")
    with open(ort.pfad("klein.cdb"), "wb") as datei:
        datei.write(b"<LIST>\r\nA=eins\r\n$\r\nA=zwei\r\n$\r\n\r\n")
    aus_der_bibliothek = False
    for anzahl in range(4, 64):
        ort.frueher("dateien.xlsx")
        antwort = ort.lauf("--xlsx", "klein.cdb", "dateien", dateien=anzahl, mit=SCHLICHT)
        if antwort.returncode == 0:
            assert lesbar(ort.pfad("dateien.xlsx")) == 2, f"{anzahl} Dateien: ganze Arbeitsmappe"
            break
        abgelehnt(ort, antwort, "dateien.xlsx", "Too many open files")
        aus_der_bibliothek |= "Zwischendatei für die Arbeitsmappe nicht anzulegen" in antwort.stderr.decode()
        assert os.listdir(ort.zwischen) == [], f"höchstens {anzahl} offene Dateien: nichts bleibt in $TMPDIR"
    else:
        pytest.fail("auch mit 63 Dateien keine Arbeitsmappe")
    assert aus_der_bibliothek, "zu wenige Dateien: auch beim Packen in der Bibliothek"


def test_tmpdir_voll(ort):
    """$TMPDIR on a small file system that fills up (root: a tmpfs of its own)."""
    voll = ort.pfad("voller_tmpdir")
    os.makedirs(voll, exist_ok=True)
    eigene_mounts = os.path.join(os.path.dirname(os.path.abspath(__file__)), "eigene_mounts.sh")
    probe = subprocess.run([eigene_mounts, voll, "true"], capture_output=True, text=True)
    if probe.returncode != 0:
        pytest.skip(f"$TMPDIR voll: {probe.stderr.strip()}")
    ort.frueher("voll.xlsx")
    antwort = ort.lauf("--xlsx", "gross.cdb", "voll", env={**ort.umgebung, "TMPDIR": voll},
                       vorher=[eigene_mounts, voll, "sh", "-c", 'mount -t tmpfs -o size=2m tmpfs "$0" && exec "$@"', voll])
    abgelehnt(ort, antwort, "voll.xlsx", f"Ordner für Zwischendateien {voll} (TMPDIR): ")


@pytest.mark.parametrize("name, grund", [("fehlt", "No such file or directory"), ("eine_datei", "Not a directory")])
def test_tmpdir_der_nicht_dient_wird_genannt(name, grund, ort):
    """A $TMPDIR that cannot serve is named, with the variable."""
    if name == "eine_datei":
        open(ort.pfad(name), "wb").close()
    tmpdir = ort.pfad(name)
    ort.frueher("tmpdir.xlsx")
    antwort = ort.lauf("--xlsx", "gross.cdb", "tmpdir", env={**ort.umgebung, "TMPDIR": tmpdir})
    abgelehnt(ort, antwort, "tmpdir.xlsx", f"Ordner für Zwischendateien {tmpdir} (TMPDIR): {grund}\n")


def test_tmpdir_ohne_schreibrecht(ort):
    if os.geteuid() != 0:
        pytest.skip("$TMPDIR ohne Schreibrecht: braucht root für einen zweiten Benutzer")
    gesperrt = ort.pfad("gesperrt")
    os.mkdir(gesperrt, 0o555)
    programm_kopie = ort.pfad("programm")
    os.mkdir(programm_kopie)
    for teil in ("cdb2xls", "cdb2xls-xlsx.so"):
        shutil.copy2(os.path.join(os.path.dirname(PROGRAMM), teil), programm_kopie)
    benutzer = "cdb2xls-probe"
    subprocess.run(["sh", "-c", f"id {benutzer} >/dev/null 2>&1 || "
                    f"flock /run/cdb2xls-benutzer.lock useradd --system --no-create-home {benutzer}"])
    arbeit = ort.pfad("arbeit")
    os.mkdir(arbeit)
    shutil.copy(ort.pfad("gross.cdb"), arbeit)
    shutil.chown(arbeit, benutzer)
    antwort = subprocess.run(["runuser", "-u", benutzer, "--", os.path.join(programm_kopie, "cdb2xls"), "--xlsx",
                              "gross.cdb"], capture_output=True, cwd=arbeit, env={**ort.umgebung, "TMPDIR": gesperrt})
    assert antwort.returncode == 1
    assert antwort.stderr.decode() == ("cdb2xls: Ausgabe-Datei nicht schreibbar: gross.cdb.xlsx: "
                                       f"Ordner für Zwischendateien {gesperrt} (TMPDIR): Permission denied\n")
    assert os.listdir(arbeit) == ["gross.cdb"], "nichts geschrieben"


LIBC = ctypes.CDLL(None, use_errno=True)
IN_CREATE, IN_MOVED_TO, IN_DELETE, IN_ISDIR = 0x100, 0x80, 0x200, 0x40000000


def test_kein_name_in_tmpdir_waehrend_eines_laufs(ort):
    """The module's own lxw_tmpfile, the one the library calls, makes its
    files without a name (the library's own way names each for a moment)."""
    beobachter = LIBC.inotify_init1(os.O_NONBLOCK)
    LIBC.inotify_add_watch(beobachter, ort.zwischen.encode(), IN_CREATE | IN_MOVED_TO)
    antwort = ort.lauf("--xlsx", "gross.cdb", "ohne_namen")
    try:
        ereignisse = os.read(beobachter, 65536)
    except BlockingIOError:
        ereignisse = b""
    os.close(beobachter)
    assert antwort.returncode == 0, antwort.stderr.decode()
    assert ereignisse == b"", f"{len(ereignisse)} Bytes Ereignisse"


def test_namen_in_tmpdir_besetzt(ort):
    """Another process takes the name of every folder that comes and goes in
    $TMPDIR the moment it goes: a run must not depend on getting a name again."""
    ort.lauf("--xlsx", "gross.cdb", "referenz")
    zeilen = lesbar(ort.pfad("referenz.xlsx"))
    beobachter = LIBC.inotify_init1(os.O_NONBLOCK)
    LIBC.inotify_add_watch(beobachter, ort.zwischen.encode(), IN_DELETE)
    besetzt, ende = [], threading.Event()

    def besetzen():
        while not ende.is_set():
            try:
                daten = os.read(beobachter, 65536)
            except BlockingIOError:
                time.sleep(0.001)
                continue
            stelle = 0
            while stelle < len(daten):
                _, maske, _, laenge = struct.unpack_from("iIII", daten, stelle)
                name = daten[stelle + 16:stelle + 16 + laenge].rstrip(b"\0").decode()
                stelle += 16 + laenge
                if maske & IN_ISDIR:  # a folder went, its name is taken
                    try:
                        os.mkdir(os.path.join(ort.zwischen, name), 0o700)
                        besetzt.append(name)
                    except FileExistsError:
                        pass

    faden = threading.Thread(target=besetzen)
    faden.start()
    antwort = ort.lauf("--xlsx", "gross.cdb", "besetzt")
    ende.set()
    faden.join()
    os.close(beobachter)
    for name in besetzt:
        os.rmdir(os.path.join(ort.zwischen, name))
    assert antwort.returncode == 0, antwort.stderr.decode()
    assert lesbar(ort.pfad("besetzt.xlsx")) == zeilen, "ganze Arbeitsmappe"


def offen_in_tmp(ort, pid):
    """The files in $TMPDIR the process has open, as (path, size)."""
    offen = []
    for fd in os.listdir(f"/proc/{pid}/fd"):
        try:
            ziel = os.readlink(f"/proc/{pid}/fd/{fd}")
            if ziel.startswith(ort.zwischen + "/"):
                offen.append((ziel, os.stat(f"/proc/{pid}/fd/{fd}").st_size))
        except OSError:
            pass
    return offen


def packt(ort, pid):
    """The library packs: it has opened the packed workbook (a second
    descriptor to a file in $TMPDIR, or a file of that name)."""
    ziele = [z for z, _ in offen_in_tmp(ort, pid)]
    return len(ziele) != len(set(ziele)) or any(z.endswith(".xlsx") for z in ziele)


def schreibt_zeilen(ort, pid):
    """The rows' temporary file holds a few MiB, and nothing is packed yet."""
    return any(groesse > 2 * 1024 * 1024 for _, groesse in offen_in_tmp(ort, pid)) and not packt(ort, pid)


@pytest.mark.parametrize("soweit", [schreibt_zeilen, packt], ids=["beim Schreiben der Zeilen", "beim Packen"])
def test_sigkill(soweit, ort):
    """SIGKILL while the rows are written and while the workbook is packed:
    nothing is left in $TMPDIR nor beside the target, and the earlier
    workbook is as it was."""
    ort.frueher("getoetet.xlsx")
    prozess = subprocess.Popen([PROGRAMM, "--xlsx", "gross.cdb", "getoetet"], env=ort.umgebung, cwd=ort.ordner,
                               stderr=subprocess.DEVNULL)
    while prozess.poll() is None and not soweit(ort, prozess.pid):
        time.sleep(0.001)
    prozess.send_signal(signal.SIGKILL)
    prozess.wait()
    assert prozess.returncode == -signal.SIGKILL, "vom Signal beendet"
    assert sorted(n for n in os.listdir(ort.ordner) if n.startswith((".cdb2xls", "getoetet"))) == ["getoetet.xlsx"]
    assert ort.unveraendert("getoetet.xlsx"), "frühere Arbeitsmappe unverändert"

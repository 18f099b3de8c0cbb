"""Every system call of a run failing once, as SQLite tests its I/O errors.

A clean run of the program is traced (strace -f); then, for every call the
program itself makes (those from its first one on, fcntl(0, F_GETFD), or
its setlocale's first look into LOCPATH: the loader's and the C library's
start-up are not ours) and for every
invocation of it (quick mode: all of a call made up to 40 times, else the
first and last four and twelve between; CDB2XLS_STOERUNG=alle: every one),
the run is repeated with that one invocation failing: EIO for every call,
ENOSPC for the calls that write or sync, EINTR for those that can be
interrupted; and with SIGTERM and SIGKILL delivered there (SIGKILL followed
by a second run in the same folder).

Left out, as faults of the C library or the kernel rather than the
program's: the memory calls (brk, mmap, munmap, mprotect, madvise, mremap),
futex, the signal masks and handlers (rt_sigaction, rt_sigprocmask: they
fail only for arguments the program never passes) and exit_group.

Each run writes over an earlier output of mode 0640 with an ACL entry, as
.xls and as --xlsx, with the output folder and $TMPDIR on the machine's file
system and (as root, with exfat-fuse) on a FUSE exFAT image. The verdict:
- exit 0, nothing on stderr, and the output as the clean run's (a workbook:
  every part but docProps/core.xml), with the earlier one's mode and ACL;
- or exit status 1, one German line on stderr, the earlier output as it was
  (where the line says the new table stands in place: the new one);
- or ended by the signal, the earlier output as it was or the new one whole;
- and always: the input unchanged, nothing else in the output folder or
  $TMPDIR (after SIGKILL: once the second run has run; so too after a
  failed close, which strace makes without closing anything).

Environment: CDB2XLS_PROGRAMM, a build without sanitizers (their runtime
makes calls of its own); CDB2XLS_BEISPIEL, the list to convert."""

import collections
import dataclasses
import os
import re
import shutil
import signal
import subprocess
import tempfile
import zipfile

import pytest

PROGRAMM = os.environ.get("CDB2XLS_PROGRAMM", "")
BEISPIEL = os.environ.get("CDB2XLS_BEISPIEL", "")
ALLE = os.environ.get("CDB2XLS_STOERUNG") == "alle"

NICHT_UNSERE = {"brk", "mmap", "munmap", "mprotect", "madvise", "mremap", "futex",
                "rt_sigaction", "rt_sigprocmask", "exit_group"}
SCHREIBEND = {"write", "pwrite64", "writev", "fsync", "fdatasync", "ftruncate", "fallocate",
              "copy_file_range", "sendfile", "linkat", "renameat", "renameat2", "openat", "mkdir", "mkdirat"}
UNTERBRECHBAR = {"read", "pread64", "write", "pwrite64", "openat", "flock", "fcntl", "fsync", "fdatasync"}
FRUEHER = "frühere Ausgabe\r".encode()
ENGLISCH = re.compile(r"\b(error|No such|denied|space left|Input/output|not permitted|Interrupted)\b")

pytestmark = pytest.mark.skipif(not PROGRAMM or not BEISPIEL,
                                reason="CDB2XLS_PROGRAMM und CDB2XLS_BEISPIEL nicht gesetzt")


@dataclasses.dataclass
class Stoerung:
    aufruf: str
    nummer: int  # the invocation, counted from the start of the process
    art: str     # EIO, ENOSPC, EINTR, SIGTERM, SIGKILL

    def strace(self):
        if self.art.startswith("SIG"):
            return f"inject={self.aufruf}:signal={self.art}:when={self.nummer}"
        return f"inject={self.aufruf}:error={self.art}:when={self.nummer}"

    def __str__(self):
        return f"{self.aufruf} #{self.nummer} {self.art}"


def ohne(befehl):
    return shutil.which(befehl) is None


def ueberspringen(grund):
    """Skips, and says so as the other suites do, for tools/test's count."""
    print(f"übersprungen: {grund}")
    pytest.skip(grund)


@pytest.fixture(scope="session")
def deutsch():
    """An environment with the German locale, built where the machine lacks it."""
    ort = tempfile.mkdtemp(prefix="cdb2xls-locale.")
    if subprocess.run(["localedef", "-i", "de_DE", "-f", "UTF-8", f"{ort}/de_DE.UTF-8"],
                      capture_output=True).returncode != 0:
        shutil.rmtree(ort)
        ueberspringen("Störung je Aufruf: localedef kann de_DE.UTF-8 nicht bauen")
    umgebung = {k: v for k, v in os.environ.items() if k not in ("LANGUAGE", "LC_ALL", "LANG")}
    umgebung.update(LOCPATH=ort, LC_ALL="de_DE.UTF-8", DISPLAY="", WAYLAND_DISPLAY="")
    yield umgebung
    shutil.rmtree(ort)


@pytest.fixture(scope="session")
def exfat():
    """A FUSE exFAT image, mounted for the session (root, exfat-fuse)."""
    if os.geteuid() != 0:
        ueberspringen("Störung je Aufruf auf exFAT: braucht root zum Einhängen")
    if ohne("mkfs.exfat") or ohne("mount.exfat-fuse") or not os.path.exists("/dev/fuse"):
        ueberspringen("Störung je Aufruf auf exFAT: braucht exfatprogs, exfat-fuse und /dev/fuse")
    with tempfile.TemporaryDirectory(prefix="cdb2xls-exfat.") as ort:
        bild, punkt = os.path.join(ort, "bild"), os.path.join(ort, "punkt")
        os.mkdir(punkt)
        with open(bild, "wb") as datei:
            datei.truncate(64 * 1024 * 1024)
        subprocess.run(["mkfs.exfat", bild], check=True, capture_output=True)
        geraet = subprocess.run(["losetup", "-f", "--show", bild], capture_output=True, text=True)
        if geraet.returncode != 0:
            ueberspringen(f"Störung je Aufruf auf exFAT: kein Loop-Gerät ({geraet.stderr.strip()})")
        geraet = geraet.stdout.strip()
        try:
            subprocess.run(["mount.exfat-fuse", geraet, punkt], check=True, capture_output=True)
            yield punkt
        finally:
            subprocess.run(["umount", punkt], capture_output=True)
            subprocess.run(["losetup", "-d", geraet])


class Lauf:
    """One folder for the output (with the input) and one for $TMPDIR, laid
    out the same for every run, so that every run makes the same calls."""

    def __init__(self, basis, xlsx, umgebung):
        self.aus = os.path.join(basis, "aus")
        self.tmp = os.path.join(basis, "tmp")
        self.xlsx = xlsx
        self.ausgabe = os.path.join(self.aus, "liste.xlsx" if xlsx else "liste.xls")
        self.eingabe = os.path.join(self.aus, "CDs.cdb")
        self.umgebung = {**umgebung, "TMPDIR": self.tmp}
        with open(BEISPIEL, "rb") as datei:
            self.liste = datei.read()

    def anlegen(self):
        for ordner in (self.aus, self.tmp):
            shutil.rmtree(ordner, ignore_errors=True)
            os.mkdir(ordner)
        with open(self.eingabe, "wb") as datei:
            datei.write(self.liste)
        with open(self.ausgabe, "wb") as datei:
            datei.write(FRUEHER)
        os.chmod(self.ausgabe, 0o640)
        # An ACL entry where the file system keeps them (not on exFAT).
        subprocess.run(["setfacl", "-m", "u:nobody:r", self.ausgabe], capture_output=True)
        self.vorher = self.rechte()

    def rechte(self):
        info = os.stat(self.ausgabe)
        try:
            acl = os.getxattr(self.ausgabe, "system.posix_acl_access")
        except OSError:
            acl = b""
        return info.st_mode & 0o7777, acl

    def befehl(self):
        return [PROGRAMM] + (["--xlsx"] if self.xlsx else []) + ["CDs.cdb", "liste"]

    def starten(self, vorne=()):
        return subprocess.run([*vorne, *self.befehl()], cwd=self.aus, env=self.umgebung,
                              capture_output=True, timeout=60)

    def inhalt(self):
        with open(self.ausgabe, "rb") as datei:
            return datei.read()

    def teile(self):
        """The output as compared: the bytes, or a workbook's parts but its date."""
        if not self.xlsx:
            return self.inhalt()
        try:
            with zipfile.ZipFile(self.ausgabe) as mappe:
                return {n: mappe.read(n) for n in mappe.namelist() if n != "docProps/core.xml"}
        except (zipfile.BadZipFile, OSError) as fehler:
            return f"kein Zip: {fehler}"

    def pfad(self, uebrig):
        """The path of a name uebrig() gives."""
        if uebrig.startswith("$TMPDIR/"):
            return os.path.join(self.tmp, uebrig[len("$TMPDIR/"):])
        return os.path.join(self.aus, uebrig)

    def uebrig(self):
        """What lies in the two folders beyond the input and the output."""
        return sorted(set(os.listdir(self.aus)) - {"CDs.cdb", os.path.basename(self.ausgabe)}) + \
            [f"$TMPDIR/{n}" for n in sorted(os.listdir(self.tmp))]


def inhalt(pfad, name):
    """A leftover as a message names it: a folder with what it holds."""
    if os.path.isdir(pfad) and not os.path.islink(pfad):
        return f"{name}/ mit {sorted(os.listdir(pfad))}"
    return name


def nur_vom_dateisystem(pfad, close_gestoert):
    """Whether what lies at `pfad` is only what a FUSE file system kept of a
    file removed while open (.fuse_hidden…), or the folder that held it. A
    close that strace fails is not made, so the descriptor stays open until
    the process ends, which a real close never leaves: the folder it was in
    cannot be removed then, and is empty once the process has ended."""
    if os.path.basename(pfad).startswith(".fuse_hidden"):
        return True
    if close_gestoert and os.path.isdir(pfad) and not os.path.islink(pfad):
        return all(nur_vom_dateisystem(os.path.join(pfad, n), True) for n in os.listdir(pfad))
    return False


def spur(lauf):
    """The clean run's calls after the program's first one: name -> the
    invocation numbers (counted from the start), and the clean output."""
    lauf.anlegen()
    with tempfile.NamedTemporaryFile("r", suffix=".strace") as protokoll:
        antwort = lauf.starten(["strace", "-f", "-qq", "-o", protokoll.name])
        assert antwort.returncode == 0, antwort.stderr.decode()
        zeilen = protokoll.read().splitlines()
    gezaehlt = collections.Counter()
    unsere = collections.defaultdict(list)
    begonnen = False
    for zeile in zeilen:
        treffer = re.match(r"(?:\d+\s+)?(\w+)\(", zeile)
        if not treffer:
            continue
        name = treffer.group(1)
        gezaehlt[name] += 1
        # The program's first own call: its look at descriptor 0, or (in a
        # build before that) its setlocale's first look into LOCPATH.
        begonnen = begonnen or zeile.split(None, 1)[-1].startswith("fcntl(0, F_GETFD") or \
            lauf.umgebung["LOCPATH"] in zeile
        if begonnen and name not in NICHT_UNSERE:
            unsere[name].append(gezaehlt[name])
    assert begonnen, "der erste eigene Aufruf fehlt in der Spur"
    return unsere, lauf.teile()


def auswahl(nummern):
    if ALLE or len(nummern) <= 40:
        return nummern
    schritt = len(nummern) // 13
    return sorted(set(nummern[:4] + nummern[-4:] + nummern[schritt::schritt][:12]))


def stoerungen(unsere):
    for aufruf, nummern in sorted(unsere.items()):
        for nummer in auswahl(nummern):
            arten = ["EIO", "SIGTERM", "SIGKILL"]
            if aufruf in SCHREIBEND:
                arten.append("ENOSPC")
            if aufruf in UNTERBRECHBAR:
                arten.append("EINTR")
            for art in arten:
                yield Stoerung(aufruf, nummer, art)


def urteil(lauf, stoerung, antwort, sauber):
    """What is wrong with this run, or nothing."""
    fehler = []
    with open(lauf.eingabe, "rb") as datei:
        if datei.read() != lauf.liste:
            fehler.append("die Eingabe verändert")
    status = antwort.returncode
    stderr = antwort.stderr.decode(errors="replace")
    # What the run itself left, looked at before a second run could clear
    # it: nothing but what SIGKILL leaves for the next run, and what a FUSE
    # file system keeps of a file removed while open (.fuse_hidden…).
    if stoerung.art != "SIGKILL":
        reste = [n for n in lauf.uebrig() if not nur_vom_dateisystem(lauf.pfad(n), stoerung.aufruf == "close")]
        if reste:
            fehler.append(f"übrig nach dem Lauf: {[inhalt(lauf.pfad(n), n) for n in reste]}")
    # A close that strace fails is not made at all, so the descriptor stays
    # open, which a real close never leaves: on a FUSE file system a file
    # removed while open lives on, and its folder with it, until the
    # process ends. What that leaves is the next run's, as after SIGKILL.
    nachlauf = stoerung.art == "SIGKILL" and status == -signal.SIGKILL or \
        stoerung.aufruf == "close" and lauf.uebrig()
    if nachlauf:
        antwort2 = lauf.starten()
        if antwort2.returncode != 0:
            fehler.append(f"zweiter Lauf: Status {antwort2.returncode}: {antwort2.stderr.decode()!r}")
        elif lauf.teile() != sauber:
            fehler.append("zweiter Lauf: Ausgabe anders als ohne Störung")
        if stoerung.art == "SIGKILL":
            status, stderr = -signal.SIGKILL, ""
        else:
            status, stderr = 0, ""  # the second run's output stands now
    neu = lauf.teile() == sauber
    frueher = os.path.exists(lauf.ausgabe) and lauf.inhalt() == FRUEHER
    if status == 0:
        if stderr:
            fehler.append(f"Status 0, aber auf stderr: {stderr!r}")
        if not neu:
            fehler.append("Status 0, aber die Ausgabe nicht wie ohne Störung")
        elif lauf.rechte() != lauf.vorher:
            fehler.append(f"Rechte oder ACL nicht übernommen: {lauf.rechte()} statt {lauf.vorher}")
    elif status == 1:
        zeilen = stderr.splitlines()
        if len(zeilen) != 1 or not zeilen[0].startswith("cdb2xls: ") or ENGLISCH.search(stderr):
            fehler.append(f"nicht eine deutsche Zeile auf stderr: {stderr!r}")
        if "steht an ihrem Platz" in stderr:
            if not neu:
                fehler.append("Meldung sagt, die neue Ausgabe stehe an ihrem Platz, sie tut es nicht")
        elif not frueher:
            fehler.append("Status 1, aber die frühere Ausgabe nicht mehr wie vorher")
    elif status in (-signal.SIGTERM, -signal.SIGKILL) and stoerung.art in ("SIGTERM", "SIGKILL"):
        if not (frueher or neu):
            fehler.append("durch das Signal beendet: weder die frühere Ausgabe noch die neue ganz")
    else:
        fehler.append(f"Status {status}: {stderr!r}")
    if lauf.uebrig():
        fehler.append(f"übrig: {lauf.uebrig()}")
    return fehler


def durchlaufen(lauf, name):
    unsere, sauber = spur(lauf)
    assert sauber != FRUEHER, "die saubere Spur hat nichts geschrieben"
    tabelle = collections.defaultdict(lambda: [0, 0])
    fehlschlaege = []
    for stoerung in stoerungen(unsere):
        lauf.anlegen()
        antwort = lauf.starten(["strace", "-f", "-qq", "-o", "/dev/null", "-e", stoerung.strace()])
        fehler = urteil(lauf, stoerung, antwort, sauber)
        eintrag = tabelle[(stoerung.aufruf, stoerung.art)]
        eintrag[0] += 1
        if fehler:
            eintrag[1] += 1
            fehlschlaege.append(f"{stoerung}: {'; '.join(fehler)}")
    laeufe = sum(e[0] for e in tabelle.values())
    print(f"\n{name}: {laeufe} Läufe, {laeufe - len(fehlschlaege)} gehalten, {len(fehlschlaege)} nicht")
    for (aufruf, art), (anzahl, schlecht) in sorted(tabelle.items()):
        print(f"  {aufruf:16} {art:8} {anzahl:4} Läufe {schlecht:4} nicht gehalten")
    return fehlschlaege


@pytest.fixture
def strace():
    if ohne("strace"):
        ueberspringen("Störung je Aufruf: strace fehlt")


@pytest.mark.parametrize("xlsx", [False, True], ids=["xls", "xlsx"])
def test_jeder_aufruf_gestoert(xlsx, deutsch, strace):
    with tempfile.TemporaryDirectory(prefix="cdb2xls-stoerung.") as basis:
        fehlschlaege = durchlaufen(Lauf(basis, xlsx, deutsch), "xlsx" if xlsx else "xls")
    assert not fehlschlaege, "\n".join(fehlschlaege)


@pytest.mark.parametrize("xlsx", [False, True], ids=["xls", "xlsx"])
def test_jeder_aufruf_gestoert_auf_exfat(xlsx, deutsch, exfat, strace):
    basis = tempfile.mkdtemp(dir=exfat)
    try:
        fehlschlaege = durchlaufen(Lauf(basis, xlsx, deutsch), "exFAT, " + ("xlsx" if xlsx else "xls"))
    finally:
        shutil.rmtree(basis, ignore_errors=True)
    assert not fehlschlaege, "\n".join(fehlschlaege)


@pytest.mark.parametrize("xlsx", [False, True], ids=["xls", "xlsx"])
def test_eingabe_beim_lesen_gekuerzt(xlsx, deutsch, strace):
    """Another program cuts the input short while the run reads it: the run
    fails and the earlier output stays, rather than a table that ends in the
    middle of a row. The moment is the run's own: strace stops it as it
    reads the input's third block, the input is cut, and it goes on."""
    with tempfile.TemporaryDirectory(prefix="cdb2xls-kuerzer.") as basis:
        lauf = Lauf(basis, xlsx, deutsch)
        lauf.liste = b"<LIST>\r\n" + b"".join(b"A=Interpret %d\r\nT=Album\r\n1:0,0,0,Lied\r\n$\r\n" % i
                                              for i in range(30000)) + b"\r\n"
        assert len(lauf.liste) > 3 * 256 * 1024
        lauf.anlegen()
        with tempfile.NamedTemporaryFile("r", suffix=".strace") as protokoll:
            lauf.starten(["strace", "-f", "-qq", "-e", "trace=openat,read", "-o", protokoll.name])
            zeilen = protokoll.read().splitlines()
        # The number of the read() that takes the third block: reads are
        # counted from the start, the input's from its openat on.
        reads, eingabe, bloecke = 0, None, []
        for zeile in zeilen:
            aufruf = zeile.split(None, 1)[-1]
            if aufruf.startswith("openat(") and '"CDs.cdb"' in aufruf:
                eingabe = re.search(r"= (\d+)$", aufruf).group(1)
            elif aufruf.startswith("read("):
                reads += 1
                if eingabe is not None and aufruf.startswith(f"read({eingabe},"):
                    bloecke.append(reads)
        dritter = bloecke[2]

        lauf.anlegen()
        programm = subprocess.Popen(["strace", "-f", "-qq", "-e", "trace=read", "-e",
                                     f"inject=read:signal=SIGSTOP:when={dritter}", "-o", "/dev/stdout",
                                     *lauf.befehl()], cwd=lauf.aus, env=lauf.umgebung,
                                    stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        for zeile in programm.stdout:
            if b"--- stopped by SIGSTOP ---" in zeile:
                os.truncate(lauf.eingabe, 100000)
                os.kill(int(zeile.split()[0]), signal.SIGCONT)
                break
        _, stderr = programm.communicate(timeout=300)
        assert (programm.returncode, stderr.decode()) == \
            (1, "cdb2xls: cdb-Datei nicht lesbar: CDs.cdb: die Datei wurde während des Lesens kürzer\n")
        assert lauf.inhalt() == FRUEHER
        assert lauf.uebrig() == []

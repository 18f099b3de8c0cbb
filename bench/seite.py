#!/usr/bin/python3
"""The page beside the native program: converts a generated file of MIB MiB
once with cdb2xls and once in cdb2xls.html in headless Chromium (picked with
the file button once the page's converter is ready, as a user's drop comes,
until the download is complete), and prints each one's time and peak
memory: the program's maximum resident set; the largest memory of the
renderers (the page and its worker) and of all the browser's processes
together (their proportional set sizes, sampled every 50 ms) beside what
they held before the run. Both tables must be the same; with --xlsx the
same for workbooks of the sizes after it (both workbooks the same parts).
Last, a realistic collection (5 MiB) from the page's load to the download.

Usage: bench/seite.py SEITE PROGRAMM CDB_ERZEUGEN [MIB...] [--xlsx MIB...]
       (default 50 1024 --xlsx 50)"""

import io
import os
import subprocess
import sys
import tempfile
import threading
import time
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from chromium import browser  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402


def nachfahren(pid):
    """The process and all below it."""
    kinder = {}
    for eintrag in os.listdir("/proc"):
        if eintrag.isdigit():
            try:
                with open(f"/proc/{eintrag}/stat") as datei:
                    eltern = int(datei.read().rsplit(")", 1)[1].split()[1])
                kinder.setdefault(eltern, []).append(int(eintrag))
            except OSError:
                pass
    alle, offen = [], [pid]
    while offen:
        p = offen.pop()
        alle.append(p)
        offen.extend(kinder.get(p, []))
    return alle


def speicher(pid, nur_renderer=False):
    """The memory of a process tree: its proportional set sizes added up, so
    that pages the processes share count once; with `nur_renderer`, of the
    renderers alone (where the page and its worker run, not the browser's
    own process, which keeps the Blobs)."""
    summe = 0
    for p in nachfahren(pid):
        try:
            if nur_renderer:
                with open(f"/proc/{p}/cmdline", "rb") as datei:
                    if b"--type=renderer" not in datei.read():
                        continue
            with open(f"/proc/{p}/smaps_rollup") as datei:
                for zeile in datei:
                    if zeile.startswith("Pss:"):
                        summe += int(zeile.split()[1]) * 1024
        except OSError:
            pass
    return summe


class Messung:
    """The peak memory of the browser (all its processes, and the renderers
    alone) while a run goes, beside what it held before."""

    def __init__(self, treiber_pid):
        self.pid = treiber_pid
        self.vorher = [speicher(self.pid), speicher(self.pid, True)]
        self.spitze = list(self.vorher)
        self.fertig = threading.Event()
        self.messer = threading.Thread(target=self.messen)
        self.messer.start()

    def messen(self):
        while not self.fertig.is_set():
            self.spitze[0] = max(self.spitze[0], speicher(self.pid))
            self.spitze[1] = max(self.spitze[1], speicher(self.pid, True))
            time.sleep(0.05)

    def ende(self):
        self.fertig.set()
        self.messer.join()
        return (f"Renderer {self.vorher[1] / 2**20:.0f} MiB vorher, höchstens {self.spitze[1] / 2**20:.0f} MiB; "
                f"Browser ganz {self.vorher[0] / 2**20:.0f} MiB vorher, höchstens {self.spitze[0] / 2**20:.0f} MiB")


def inhalt(pfad, xlsx):
    """A table's bytes; a workbook's parts but the one that holds the time
    it was made."""
    with open(pfad, "rb") as datei:
        daten = datei.read()
    if not xlsx:
        return daten
    with zipfile.ZipFile(io.BytesIO(daten)) as mappe:
        return {name: mappe.read(name) for name in mappe.namelist() if name != "docProps/core.xml"}


def main():
    seite, programm, erzeugen = (os.path.abspath(a) for a in sys.argv[1:4])
    argumente = sys.argv[4:] or ["50", "1024", "--xlsx", "50"]
    trenner = argumente.index("--xlsx") if "--xlsx" in argumente else len(argumente)
    laeufe = [(int(a), False) for a in argumente[:trenner]] + [(int(a), True) for a in argumente[trenner + 1:]]
    with tempfile.TemporaryDirectory(prefix="cdb2xls-seite-bench.") as ordner:
        treiber = browser(ordner)
        treiber_pid = treiber.service.process.pid

        def seitenlauf(eingabe, xlsx, ziel, vorher_laden):
            """The page converts `eingabe` into the folder `ziel`: the seconds
            from the pick (or from the page's load) to the download."""
            os.mkdir(ziel)
            treiber.execute_cdp_cmd("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": ziel})
            if vorher_laden:
                treiber.get("file://" + seite)
                # As a user's drop comes: the page loaded, its converter ready.
                WebDriverWait(treiber, 60).until(lambda t: t.execute_script("return document.body.dataset.umwandler"))
            beginn = time.monotonic()
            if not vorher_laden:
                treiber.get("file://" + seite)
                WebDriverWait(treiber, 60).until(lambda t: t.execute_script("return document.body.dataset.zustand"))
            if xlsx:
                treiber.find_element(By.ID, "xlsx").click()
            treiber.find_element(By.ID, "waehlen").send_keys(eingabe)
            name = os.path.basename(eingabe) + (".xlsx" if xlsx else ".xls")
            WebDriverWait(treiber, 3600, poll_frequency=0.02).until(
                lambda _: os.path.exists(os.path.join(ziel, name)))
            return time.monotonic() - beginn, os.path.join(ziel, name)

        def erzeugt(mib):
            eingabe = os.path.join(ordner, f"liste{mib}.cdb")
            if not os.path.exists(eingabe):
                with open(eingabe, "wb") as datei:
                    subprocess.run([erzeugen, str(mib)], stdout=datei, check=True)
            return eingabe

        for nummer, (mib, xlsx) in enumerate(laeufe):
            eingabe = erzeugt(mib)
            endung = ".xlsx" if xlsx else ".xls"
            beginn = time.monotonic()
            lauf = subprocess.run(["/usr/bin/time", "-f", "%M", programm, eingabe, eingabe + ".nativ"]
                                  + (["--xlsx"] if xlsx else []), capture_output=True, text=True, check=True)
            nativ_zeit = time.monotonic() - beginn
            nativ_kib = int(lauf.stderr.strip().splitlines()[-1])
            messung = Messung(treiber_pid)
            seite_zeit, heruntergeladen = seitenlauf(eingabe, xlsx, os.path.join(ordner, f"download{nummer}"), True)
            speicherzeile = messung.ende()
            gleich = inhalt(heruntergeladen, xlsx) == inhalt(eingabe + ".nativ" + endung, xlsx)
            print(f"{mib} MiB {endung}: cdb2xls {nativ_zeit:.2f} s, {nativ_kib / 1024:.1f} MiB; "
                  f"Seite {seite_zeit:.2f} s ({seite_zeit / nativ_zeit:.1f} ×); {speicherzeile}; "
                  f"{'gleich' if gleich else 'VERSCHIEDEN'}", flush=True)
            for pfad in (eingabe + ".nativ" + endung, heruntergeladen):
                os.remove(pfad)

        eingabe = erzeugt(5)
        zeit, _ = seitenlauf(eingabe, False, os.path.join(ordner, "sammlung"), False)
        print(f"5 MiB .xls ab dem Laden der Seite: {zeit:.2f} s")
        treiber.quit()


if __name__ == "__main__":
    main()

"""End-to-end for the page cdb2xls.html in a real browser (Debian's
Chromium, headless, through chromedriver): opened from disk, it converts
each fixture and a generated 50 MiB file, dropped onto the label (a drop
event with a DataTransfer) and picked with the file button, into a download
named as the program names its table and byte for byte the table the native
program writes; with "als Excel-Arbeitsmappe" every part of the workbook
the program writes with --xlsx, and its warnings. Several dropped files:
the first. A file without a <LIST> line: the program's warning. A file that
cannot be read any more: the program's notice. A long run shows its
progress and can be cancelled. Nothing is cut at a phone's, a window's and
a desktop's width. The page makes no network request. With CDB2XLS_AXE
naming axe-core's axe.min.js (tools/axe-core), the page is checked against
WCAG 2.2 AA at 360 and 1400 px in each of its states: ready, running,
finished, a notice.

Environment: CDB2XLS_SEITE (the page), CDB2XLS_PROGRAMM (the native
program), CDB2XLS_FIXTURES (the sample cdb files), CDB2XLS_ERZEUGEN
(bench/cdb_erzeugen), CDB2XLS_BILD (optional: a screenshot of the page is
saved there, and one for each width beside it)."""

import glob
import io
import json
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile

import openpyxl
import pytest
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import Select, WebDriverWait

from chromium import browser

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from zeichen_faelle import FAELLE  # noqa: E402

SEITE = os.environ.get("CDB2XLS_SEITE", "")
PROGRAMM = os.environ.get("CDB2XLS_PROGRAMM", "")
FIXTURES = os.environ.get("CDB2XLS_FIXTURES", "")
BILD = os.environ.get("CDB2XLS_BILD", "")
BEISPIEL = os.path.join(FIXTURES, "beispiel.cdb")
# The inputs by name: the sample files and the large list.
FIXTURE_NAMEN = sorted(os.path.basename(p) for p in glob.glob(os.path.join(FIXTURES, "*.cdb")))
NAMEN = FIXTURE_NAMEN + ["gross.cdb"]

# A guard against a page that hangs, not a measure of speed.
FRIST = 300

AXE = os.environ.get("CDB2XLS_AXE", "")
AXE_REGELN = ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa", "wcag22a", "wcag22aa"]
AXE_LAUF = """
const fertig = arguments[arguments.length - 1];
axe.run({ exclude: [["#testeingabe"]] }, { runOnly: { type: "tag", values: arguments[0] } })
    .then(r => fertig(r.violations.map(v => v.id + ": " + v.nodes.map(n => n.target.join(" ")).join(", "))))
    .catch(e => fertig(["axe-core: " + e]));
"""

TESTEINGABE = """
// Every text the status region announces, in order.
window.angesagt = [];
new MutationObserver(() => window.angesagt.push(document.getElementById("ergebnis").textContent))
    .observe(document.getElementById("ergebnis"), { childList: true, characterData: true, subtree: true });
const eingabe = document.createElement("input");
eingabe.type = "file";
eingabe.multiple = true;
eingabe.id = "testeingabe";
eingabe.style.opacity = "0";
document.body.append(eingabe);
"""

ABLEGEN = """
const dateien = document.getElementById("testeingabe").files;
const uebergabe = new DataTransfer();
for (const datei of dateien) uebergabe.items.add(datei);
const label = document.getElementById("label1");
for (const art of ["dragenter", "dragover", "drop"]) {
    label.dispatchEvent(new DragEvent(art, { dataTransfer: uebergabe, bubbles: true, cancelable: true }));
}
"""


class Seite:
    """The page in the browser, and what a test does with it."""

    def __init__(self, ordner):
        self.ordner = ordner
        self.runde = 0
        self.treiber = browser(ordner)
        self.treiber.set_script_timeout(FRIST)

    def laden(self):
        self.treiber.get("file://" + SEITE)
        self.treiber.execute_script(TESTEINGABE)
        WebDriverWait(self.treiber, FRIST).until(
            lambda t: t.execute_script("return document.body.dataset.zustand") == "bereit")

    def neuer_download(self):
        """A folder of its own for the next download, so its name is the page's."""
        self.runde += 1
        ziel = os.path.join(self.ordner, f"download{self.runde}")
        os.mkdir(ziel)
        self.treiber.execute_cdp_cmd("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": ziel})
        return ziel

    def warten_auf_ende(self):
        WebDriverWait(self.treiber, FRIST).until(
            lambda t: t.execute_script("return document.body.dataset.zustand") == "bereit" and
            t.execute_script("return document.body.dataset.status") is not None)
        return self.treiber.execute_script("return document.body.dataset.status")

    def download(self, ziel):
        """The downloaded file's name and bytes, once complete."""
        def fertig(_):
            namen = os.listdir(ziel)
            return namen if namen and not any(n.endswith(".crdownload") for n in namen) else False
        namen = WebDriverWait(self.treiber, FRIST).until(fertig)
        with open(os.path.join(ziel, namen[0]), "rb") as datei:
            return namen, datei.read()

    def umwandeln(self, pfade, weg, xlsx=False, zeichensatz=None):
        """Hands the files to the page (`weg`: "ablegen" or "waehlen"), with
        `xlsx` for a workbook, its text in `zeichensatz`; status and download folder."""
        self.laden()
        ziel = self.neuer_download()
        if xlsx:
            self.treiber.find_element(By.ID, "xlsx").click()
        if zeichensatz:
            Select(self.treiber.find_element(By.ID, "zeichensatz")).select_by_value(zeichensatz)
        if weg == "ablegen":
            self.treiber.find_element(By.ID, "testeingabe").send_keys("\n".join(pfade))
            self.treiber.execute_script(ABLEGEN)
        else:
            self.treiber.find_element(By.ID, "waehlen").send_keys(pfade[0])
        return self.warten_auf_ende(), ziel

    def meldung(self):
        return self.treiber.find_element(By.ID, "meldung").text

    def angesagt(self):
        return self.treiber.execute_script("return window.angesagt.filter(t => t)")

    def barrierefrei(self, zustand):
        """No violation of WCAG 2.2 AA that axe-core finds in the page as it is now."""
        if not AXE:
            print("übersprungen: axe-core (CDB2XLS_AXE nicht gesetzt)")
            return
        with open(AXE, encoding="utf-8") as datei:
            self.treiber.execute_script(datei.read())
        verstoesse = self.treiber.execute_async_script(AXE_LAUF, AXE_REGELN)
        assert verstoesse == [], f"axe-core, {zustand}: Verstöße gegen WCAG 2.2 AA"


@pytest.fixture(scope="module")
def ordner():
    with tempfile.TemporaryDirectory(prefix="cdb2xls-seite.") as ordner:
        os.mkdir(os.path.join(ordner, "dateien"))
        yield ordner


@pytest.fixture(scope="module")
def seite(ordner):
    seite = Seite(ordner)
    yield seite
    seite.treiber.quit()


def erzeugt(ordner, name, mib):
    """A generated list of `mib` MiB in the test's folder, made once."""
    pfad = os.path.join(ordner, "dateien", name)
    if not os.path.exists(pfad):
        with open(pfad, "wb") as datei:
            subprocess.run([os.environ["CDB2XLS_ERZEUGEN"], str(mib)], stdout=datei, check=True)
    return pfad


def eingabe(ordner, name):
    return erzeugt(ordner, name, 50) if name == "gross.cdb" else os.path.join(FIXTURES, name)


def nativ(ordner, eingabe, *optionen):
    """The table (or with --xlsx the workbook) the native program writes
    for `eingabe`, and its stderr."""
    kopie = os.path.join(ordner, "nativ", os.path.basename(eingabe))
    os.makedirs(os.path.dirname(kopie), exist_ok=True)
    shutil.copy(eingabe, kopie)
    lauf = subprocess.run([PROGRAMM, *optionen, os.path.basename(kopie)], cwd=os.path.dirname(kopie),
                          capture_output=True)
    with open(kopie + (".xlsx" if optionen else ".xls"), "rb") as datei:
        return datei.read(), lauf.stderr.decode().strip()


def angesagt_fertig(name, tabelle):
    """What the status region says when `name` is offered: its rows as a
    spreadsheet shows them, a CR after each, the last perhaps without."""
    zeilen = tabelle.count(b"\r") + (1 if tabelle and not tabelle.endswith(b"\r") else 0)
    return f"fertig: {name} ({zeilen} {'Zeile' if zeilen == 1 else 'Zeilen'})"


@pytest.mark.parametrize("weg", ["ablegen", "waehlen"])
@pytest.mark.parametrize("name", NAMEN)
def test_download_wie_vom_programm(name, weg, seite, ordner):
    """The download is named as the program names its table and holds its
    bytes; dropped, the page says what the program says, and its status
    region announces the rows."""
    pfad = eingabe(ordner, name)
    soll, warnung = nativ(ordner, pfad)
    status, ziel = seite.umwandeln([pfad], weg)
    namen, haben = seite.download(ziel)
    assert (status, namen) == ("0", [name + ".xls"])
    assert haben == soll, f"{len(haben)} statt {len(soll)} Bytes"
    if weg == "ablegen":
        assert seite.meldung() == warnung, "Meldung wie vom Programm"
        assert seite.angesagt() == [angesagt_fertig(name + ".xls", soll)], "der Statusbereich sagt fertig an"
        if name == NAMEN[0]:
            seite.barrierefrei("fertig")


@pytest.fixture(scope="module")
def mit_arbeitsmappe(seite):
    seite.laden()
    if not seite.treiber.find_elements(By.ID, "xlsx"):
        pytest.skip("Arbeitsmappen in der Seite: ohne zlib und libxlsxwriter gebaut")


def grenzen(ordner):
    pfad = os.path.join(ordner, "dateien", "grenzen.cdb")
    with open(pfad, "wb") as datei:
        datei.write(b"<LIST>\r\n" + b"\r\n".join([
            b"T=" + b"x" * 40000, b"16378:0,0,0,zu weit", b"1:0,0,0,=SUMME(A1)", b"$",
            b"A=" + b"\x00" * 6000, b"X=" + b"_x" * 20000, b"C=\x84Zugabe\x93\x01", b"$"]) + b"\r\n\r\n")
    return pfad


@pytest.mark.parametrize("name", FIXTURE_NAMEN + ["grenzen.cdb", "gross.cdb"])
def test_arbeitsmappe_wie_vom_programm(name, seite, ordner, mit_arbeitsmappe):
    """Every part as the program writes it with --xlsx (but the time it was
    made, in docProps/core.xml), and the same warnings. The large list: its
    rows, its sheet and the packed workbook pass the size at which the
    worker's files go into Blobs, and the zip's headers are filled in after
    their parts went there; while it is packed, the page says so."""
    pfad = grenzen(ordner) if name == "grenzen.cdb" else eingabe(ordner, name)
    soll, warnung = nativ(ordner, pfad, "--xlsx")
    status, ziel = seite.umwandeln([pfad], "ablegen", xlsx=True)
    assert status == "0", seite.meldung()
    namen, haben = seite.download(ziel)

    def teile(daten):
        with zipfile.ZipFile(io.BytesIO(daten)) as mappe:
            return {n: mappe.read(n) for n in mappe.namelist() if n != "docProps/core.xml"}
    assert namen == [name + ".xlsx"]
    assert teile(haben) == teile(soll)
    assert seite.meldung() == warnung
    if name == "gross.cdb":
        tabelle, _ = nativ(ordner, pfad)
        assert seite.angesagt()[-2:] == ["Arbeitsmappe wird gepackt …", angesagt_fertig(name + ".xlsx", tabelle)]


@pytest.mark.parametrize("fall", FAELLE, ids=lambda f: f.name)
def test_zeichensatz_der_liste(fall, seite, ordner, mit_arbeitsmappe):
    """Lists in UTF-8 and in code pages: read as chosen ("automatisch": UTF-8
    where a cell is, else Windows-1252), as the program reads them with
    --zeichensatz, with its warning."""
    liste = os.path.join(ordner, "dateien", "liste.cdb")
    with open(liste, "wb") as datei:
        datei.write(fall.liste())
    status, ziel = seite.umwandeln([liste], "ablegen", xlsx=True, zeichensatz=fall.wahl)
    assert status == "0", seite.meldung()
    _, haben = seite.download(ziel)
    zeilen = [tuple(c.value for c in r) for r in openpyxl.load_workbook(io.BytesIO(haben)).active.iter_rows()]
    assert zeilen == list(fall.zeilen)
    assert seite.meldung() == (f"cdb2xls: Warnung: liste.cdb.xlsx: {fall.warnung}" if fall.warnung else "")


def test_zeichensatz_nur_mit_arbeitsmappe_waehlbar(seite, mit_arbeitsmappe):
    """The choice matters only for a workbook: the .xls keeps the bytes."""
    seite.laden()
    wahl = seite.treiber.find_element(By.ID, "zeichensatz")
    freigaben = [wahl.is_enabled()]
    seite.treiber.find_element(By.ID, "xlsx").click()
    freigaben.append(wahl.is_enabled())
    seite.treiber.find_element(By.ID, "xlsx").click()
    freigaben.append(wahl.is_enabled())
    assert freigaben == [False, True, False]
    assert Select(wahl).first_selected_option.get_attribute("value") == "", "„automatisch“ vorgewählt"


def test_zwei_dateien_abgelegt_die_erste(seite, ordner):
    status, ziel = seite.umwandeln([BEISPIEL, os.path.join(FIXTURES, "achtbit.cdb")], "ablegen")
    namen, haben = seite.download(ziel)
    assert (status, namen) == ("0", ["beispiel.cdb.xls"])
    assert haben == nativ(ordner, BEISPIEL)[0]


NICHT_MEHR_LESBAR = ("cdb-Datei nicht lesbar:\n\nweg.cdb\n\ndie Datei ist nicht mehr zu lesen (entfernt, umbenannt "
                     "oder geändert, seit sie gewählt wurde)")


def nicht_lesbar(seite, ziel):
    """The program's notice in the page's box, in German, and no download."""
    status = seite.warten_auf_ende()
    treiber = seite.treiber
    assert status == "1"
    assert treiber.execute_script("return document.getElementById('hinweis').open")
    assert treiber.find_element(By.ID, "hinweisTitel").text == "Häää?"
    assert treiber.find_element(By.ID, "hinweisText").get_attribute("textContent") == NICHT_MEHR_LESBAR
    assert os.listdir(ziel) == [], "kein Download"


def test_geaenderte_datei_nicht_mehr_lesbar(seite, ordner):
    """A file changed on disk after it was picked, which the browser refuses to read."""
    weg = os.path.join(ordner, "dateien", "weg.cdb")
    shutil.copy(BEISPIEL, weg)
    seite.laden()
    ziel = seite.neuer_download()
    seite.treiber.find_element(By.ID, "testeingabe").send_keys(weg)
    vorher = os.stat(weg).st_mtime
    with open(weg, "ab") as datei:
        datei.write(b"A=danach\r\n")
    os.utime(weg, (vorher + 10, vorher + 10))  # a modification time the browser can tell apart
    seite.treiber.execute_script(ABLEGEN)
    nicht_lesbar(seite, ziel)
    seite.barrierefrei("ein Hinweis offen")


def test_langer_lauf_fortschritt_abbrechen_und_die_naechste(seite, ordner):
    """A long run shows its progress, and the cancel button ends it. A file
    dropped meanwhile is said to come next, and does."""
    riesig = erzeugt(ordner, "riesig.cdb", 400)
    seite.laden()
    ziel = seite.neuer_download()
    treiber = seite.treiber
    treiber.find_element(By.ID, "waehlen").send_keys(riesig)
    abbrechen = treiber.find_element(By.ID, "abbrechen")
    WebDriverWait(treiber, FRIST).until(lambda t: abbrechen.is_displayed() or
                                        t.execute_script("return document.body.dataset.status") is not None)
    sichtbar = treiber.find_element(By.ID, "fortschritt").is_displayed()
    treiber.find_element(By.ID, "testeingabe").send_keys(BEISPIEL)
    # Checked and dropped in one script: no message of the worker comes between.
    danach = treiber.execute_script('if (document.body.dataset.zustand !== "laeuft") return "kein Lauf";' +
                                    ABLEGEN + 'return document.getElementById("meldung").textContent;')
    assert danach == "Es läuft noch eine Umwandlung; danach kommt „beispiel.cdb“ an die Reihe."
    seite.barrierefrei("während eines Laufs")
    abbrechen.click()
    status = seite.warten_auf_ende()
    namen, haben = seite.download(ziel)
    assert sichtbar, "Fortschritt sichtbar"
    assert (status, namen) == ("0", ["beispiel.cdb.xls"])
    assert haben == nativ(ordner, BEISPIEL)[0]


def test_waehrend_eines_laufs_entfernte_datei_nicht_mehr_lesbar(seite, ordner):
    """A file picked with the button while a run is going, and removed
    before its turn: the page's file still has its size, the browser finds
    nothing to read."""
    riesig = erzeugt(ordner, "riesig.cdb", 400)
    weg = os.path.join(ordner, "dateien", "weg.cdb")
    seite.laden()
    ziel = seite.neuer_download()
    treiber = seite.treiber
    treiber.find_element(By.ID, "waehlen").send_keys(riesig)
    abbrechen = treiber.find_element(By.ID, "abbrechen")
    WebDriverWait(treiber, FRIST).until(lambda t: abbrechen.is_displayed())
    shutil.copy(BEISPIEL, weg)
    treiber.find_element(By.ID, "waehlen").send_keys(weg)
    os.remove(weg)
    abbrechen.click()
    nicht_lesbar(seite, ziel)
    os.remove(riesig)


SCHNITT = """
const schnitt = [];
for (const el of document.querySelectorAll("#titel, #label1, #bedienung > :not(#waehlen), #meldung")) {
    if (el.hidden || el.getClientRects().length === 0) continue;
    const r = el.getBoundingClientRect();
    if (el.scrollWidth > el.clientWidth + 1 || el.scrollHeight > el.clientHeight + 1 ||
        r.right > document.documentElement.clientWidth + 1) schnitt.push(el.id || el.textContent.trim().slice(0, 30));
}
if (document.documentElement.scrollWidth > document.documentElement.clientWidth + 1) schnitt.push("Seite");
return schnitt;"""

ZU_KLEIN = """
return ["#waehlenKnopf", "#xlsx", "label:has(#xlsx)", "#zeichensatz"]
    .map(s => [s, document.querySelector(s)]).filter(([s, e]) => e)
    .map(([s, e]) => [s, e.getBoundingClientRect()])
    .filter(([s, r]) => r.width < 24 || r.height < 24)
    .map(([s, r]) => `${s} ${r.width}x${r.height}`);"""


@pytest.mark.parametrize("breite", [360, 900, 1400])
def test_breite(breite, seite):
    """At a phone's width, a small window's and a desktop's: no text is cut
    (each element's content fits its box, in both directions, and the page
    needs no sideways scrolling), the file button speaks German, and every
    target is large enough to tap (WCAG 2.2, 2.5.8: 24 x 24 CSS px)."""
    treiber = seite.treiber
    treiber.set_window_size(breite, 800)
    try:
        seite.laden()
        assert treiber.execute_script(SCHNITT) == [], "nichts abgeschnitten"
        knopf = treiber.find_element(By.ID, "waehlenKnopf")
        assert knopf.is_displayed() and knopf.text == "cdb-Datei wählen …"
        assert treiber.execute_script(ZU_KLEIN) == [], "jedes Ziel mindestens 24 x 24 px"
        if breite != 900:
            seite.barrierefrei(f"bereit, {breite} px")
            if treiber.find_elements(By.ID, "xlsx"):
                treiber.find_element(By.ID, "xlsx").click()
                seite.barrierefrei(f"Arbeitsmappe gewählt, {breite} px")
        if BILD:
            treiber.save_screenshot(BILD.replace(".png", f"-{breite}.png"))
    finally:
        treiber.set_window_size(900, 700)


def test_keine_anfrage_ins_netz(seite):
    """Nothing went over the network, in this test file's whole session:
    every request was for the page itself (file:) or for what it made
    (blob:, data:). Last, so that it sees every other test's requests."""
    seite.laden()
    anfragen = []
    for eintrag in seite.treiber.get_log("performance"):
        nachricht = json.loads(eintrag["message"])["message"]
        if nachricht["method"] == "Network.requestWillBeSent":
            anfragen.append(nachricht["params"]["request"]["url"])
    assert anfragen, "keine Anfrage gesehen"
    fremd = [a for a in anfragen if not a.startswith(("file:", "blob:", "data:"))]
    assert fremd == [], f"{len(anfragen)} Anfragen, fremd: {fremd[:3]}"
    if BILD:
        seite.treiber.set_window_size(520, 480)
        seite.treiber.save_screenshot(BILD)
        seite.treiber.set_window_size(900, 700)

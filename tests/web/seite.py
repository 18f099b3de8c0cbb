#!/usr/bin/python3
"""End-to-end for the page cdb2xls.html in a real browser (Debian's
Chromium, headless, through chromedriver): opened from disk, it converts
each fixture and a generated 50 MiB file, dropped onto the label (a drop
event with a DataTransfer) and picked with the file button, into a download
named as the program names its table and byte for byte the table the native
program writes; with "als Excel-Arbeitsmappe" every part of the workbook
the program writes with --xlsx, and its warnings. Several dropped files:
the first. A file without a <LIST> line: the program's warning. A file that cannot be read any more: the
program's notice. A long run shows its progress and can be cancelled. The
page makes no network request. With a third argument, a screenshot of the
page is saved there. With CDB2XLS_AXE naming axe-core's axe.min.js
(tools/axe-core), the page is checked against WCAG 2.2 AA at 360 and 1400
px in each of its states: ready, running, finished, a notice.

Usage: seite.py SEITE PROGRAMM FIXTURES-ORDNER CDB_ERZEUGEN [BILD]"""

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

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import Select, WebDriverWait

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from pruefung import ergebnis, pruefe  # noqa: E402
from zeichen_faelle import FAELLE  # noqa: E402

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


def browser(downloads):
    optionen = Options()
    optionen.binary_location = "/usr/bin/chromium"
    for argument in ("--headless=new", "--no-sandbox", "--disable-dev-shm-usage", "--window-size=900,700"):
        optionen.add_argument(argument)
    optionen.add_experimental_option("prefs", {"download.default_directory": downloads,
                                               "download.prompt_for_download": False})
    optionen.set_capability("goog:loggingPrefs", {"performance": "ALL", "browser": "ALL"})
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=optionen)


def main():
    seite, programm, fixtures, erzeugen = (os.path.abspath(a) for a in sys.argv[1:5])
    bild = sys.argv[5] if len(sys.argv) > 5 else None
    with tempfile.TemporaryDirectory(prefix="cdb2xls-seite.") as ordner:
        dateien = os.path.join(ordner, "dateien")
        os.mkdir(dateien)
        eingaben = sorted(glob.glob(os.path.join(fixtures, "*.cdb")))
        gross = os.path.join(dateien, "gross.cdb")
        with open(gross, "wb") as datei:
            subprocess.run([erzeugen, "50"], stdout=datei, check=True)
        eingaben.append(gross)

        def nativ(eingabe, *optionen):
            """The table (or with --xlsx the workbook) the native program
            writes for `eingabe`, and its stderr."""
            kopie = os.path.join(ordner, "nativ", os.path.basename(eingabe))
            os.makedirs(os.path.dirname(kopie), exist_ok=True)
            shutil.copy(eingabe, kopie)
            lauf = subprocess.run([programm, *optionen, os.path.basename(kopie)], cwd=os.path.dirname(kopie),
                                  capture_output=True)
            with open(kopie + (".xlsx" if optionen else ".xls"), "rb") as datei:
                return datei.read(), lauf.stderr.decode().strip()

        runde = [0]
        treiber = browser(ordner)
        treiber.set_script_timeout(FRIST)
        axe_quelle = open(AXE, encoding="utf-8").read() if AXE else ""
        if not AXE:
            print("übersprungen: axe-core (CDB2XLS_AXE nicht gesetzt)")

        def barrierefrei(zustand):
            """No violation of WCAG 2.2 AA that axe-core finds in the page as it is now."""
            if not AXE:
                return
            treiber.execute_script(axe_quelle)
            verstoesse = treiber.execute_async_script(AXE_LAUF, AXE_REGELN)
            pruefe(verstoesse == [], f"axe-core, {zustand}: kein Verstoß gegen WCAG 2.2 AA", str(verstoesse))

        def neuer_download():
            """A folder of its own for the next download, so its name is the page's."""
            runde[0] += 1
            ziel = os.path.join(ordner, f"download{runde[0]}")
            os.mkdir(ziel)
            treiber.execute_cdp_cmd("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": ziel})
            return ziel

        def laden():
            treiber.get("file://" + seite)
            treiber.execute_script(TESTEINGABE)
            WebDriverWait(treiber, FRIST).until(
                lambda t: t.execute_script("return document.body.dataset.zustand") == "bereit")

        def warten_auf_ende():
            WebDriverWait(treiber, FRIST).until(
                lambda t: t.execute_script("return document.body.dataset.zustand") == "bereit" and
                t.execute_script("return document.body.dataset.status") is not None)
            return treiber.execute_script("return document.body.dataset.status")

        def download(ziel):
            """The downloaded file's name and bytes, once complete."""
            def fertig(_):
                namen = os.listdir(ziel)
                return namen if namen and not any(n.endswith(".crdownload") for n in namen) else False
            namen = WebDriverWait(treiber, FRIST).until(fertig)
            with open(os.path.join(ziel, namen[0]), "rb") as datei:
                return namen, datei.read()

        def umwandeln(pfade, weg, xlsx=False, zeichensatz=None):
            """Hands the files to the page (`weg`: "ablegen" or "waehlen"),
            with `xlsx` for a workbook, its text in `zeichensatz`; status and
            download folder."""
            laden()
            ziel = neuer_download()
            if xlsx:
                treiber.find_element(By.ID, "xlsx").click()
            if zeichensatz:
                Select(treiber.find_element(By.ID, "zeichensatz")).select_by_value(zeichensatz)
            if weg == "ablegen":
                treiber.find_element(By.ID, "testeingabe").send_keys("\n".join(pfade))
                treiber.execute_script(ABLEGEN)
            else:
                treiber.find_element(By.ID, "waehlen").send_keys(pfade[0])
            return warten_auf_ende(), ziel

        def angesagt_fertig(name, tabelle):
            """What the status region says when `name` is offered: its rows
            as a spreadsheet shows them, a CR after each, the last perhaps
            without."""
            zeilen = tabelle.count(b"\r") + (1 if tabelle and not tabelle.endswith(b"\r") else 0)
            return f"fertig: {name} ({zeilen} {'Zeile' if zeilen == 1 else 'Zeilen'})"

        tabellen = {}
        for eingabe in eingaben:
            name = os.path.basename(eingabe)
            soll, warnung = nativ(eingabe)
            tabellen[name] = soll
            for weg in ("ablegen", "waehlen"):
                status, ziel = umwandeln([eingabe], weg)
                namen, haben = download(ziel)
                pruefe(status == "0" and namen == [name + ".xls"] and haben == soll,
                       f"{name} ({weg}): Download {name}.xls wie vom Programm",
                       f"Status {status}, {namen}, {len(haben)} statt {len(soll)} Bytes")
                if weg == "ablegen":
                    meldung = treiber.find_element(By.ID, "meldung").text
                    pruefe(meldung == warnung, f"{name}: Meldung wie vom Programm", f"«{meldung}» statt «{warnung}»")
                    angesagt = treiber.execute_script("return window.angesagt.filter(t => t)")
                    pruefe(angesagt == [angesagt_fertig(name + ".xls", soll)],
                           f"{name}: der Statusbereich sagt fertig an, mit den Zeilen", str(angesagt))
                    if eingabe == eingaben[0]:
                        barrierefrei("fertig")

        # Workbooks, where the page has the writer: every part as the program
        # writes it (but the time it was made, in docProps/core.xml), and the
        # same warnings.
        laden()
        if treiber.find_elements(By.ID, "xlsx"):
            grenzen = os.path.join(dateien, "grenzen.cdb")
            with open(grenzen, "wb") as datei:
                datei.write(b"<LIST>\r\n" + b"\r\n".join([
                    b"T=" + b"x" * 40000, b"16378:0,0,0,zu weit", b"1:0,0,0,=SUMME(A1)", b"$",
                    b"A=" + b"\x00" * 6000, b"X=" + b"_x" * 20000, b"C=\x84Zugabe\x93\x01", b"$"]) + b"\r\n\r\n")
            # The large list: its rows, its sheet and the packed workbook
            # pass the size at which the worker's files go into Blobs, and
            # the zip's headers are filled in after their parts went there.
            for eingabe in sorted(glob.glob(os.path.join(fixtures, "*.cdb"))) + [grenzen, gross]:
                name = os.path.basename(eingabe)
                soll, warnung = nativ(eingabe, "--xlsx")
                status, ziel = umwandeln([eingabe], "ablegen", xlsx=True)
                namen, haben = download(ziel) if status == "0" else ([], b"")
                teile = lambda daten: {n: z.read(n) for z in [zipfile.ZipFile(io.BytesIO(daten))]
                                       for n in z.namelist() if n != "docProps/core.xml"}
                gleich = namen == [name + ".xlsx"] and teile(haben) == teile(soll)
                meldung = treiber.find_element(By.ID, "meldung").text
                pruefe(status == "0" and gleich and meldung == warnung,
                       f"{name}: Arbeitsmappe wie vom Programm, mit seinen Warnungen",
                       f"Status {status}, {namen}, gleich {gleich}, «{meldung}» statt «{warnung}»")
                if eingabe == gross:
                    # The bar stands full while the workbook is packed: it says so.
                    angesagt = treiber.execute_script("return window.angesagt.filter(t => t)")
                    pruefe(angesagt[-2:] == ["Arbeitsmappe wird gepackt …", angesagt_fertig(name + ".xlsx", tabellen[name])],
                           f"{name}: angesagt, während die Arbeitsmappe gepackt wird, und fertig", str(angesagt[-3:]))
            # Lists in UTF-8 and in code pages: read as chosen ("automatisch":
            # UTF-8 where a cell is, else Windows-1252), as the program reads
            # them with --zeichensatz, with its warning.
            liste = os.path.join(dateien, "liste.cdb")
            for fall in FAELLE:
                with open(liste, "wb") as datei:
                    datei.write(fall.liste())
                status, ziel = umwandeln([liste], "ablegen", xlsx=True, zeichensatz=fall.wahl)
                namen, haben = download(ziel) if status == "0" else ([], b"")
                zeilen = ([tuple(c.value for c in r) for r in openpyxl.load_workbook(io.BytesIO(haben)).active.iter_rows()]
                          if haben else [])
                meldung = treiber.find_element(By.ID, "meldung").text
                warnung = f"cdb2xls: Warnung: liste.cdb.xlsx: {fall.warnung}" if fall.warnung else ""
                pruefe(status == "0" and zeilen == list(fall.zeilen) and meldung == warnung,
                       f"Zeichensatz {fall.name} ({fall.wahl or 'automatisch'}): Arbeitsmappe und Warnung",
                       f"Status {status}, {zeilen}, «{meldung}»")
            # The choice matters only for a workbook: the .xls keeps the bytes.
            laden()
            wahl = treiber.find_element(By.ID, "zeichensatz")
            freigaben = [wahl.is_enabled()]
            treiber.find_element(By.ID, "xlsx").click()
            freigaben.append(wahl.is_enabled())
            treiber.find_element(By.ID, "xlsx").click()
            freigaben.append(wahl.is_enabled())
            pruefe(freigaben == [False, True, False] and Select(wahl).first_selected_option.get_attribute("value") == "",
                   "Zeichensatz: nur mit Arbeitsmappe wählbar, „automatisch“ vorgewählt", str(freigaben))
        else:
            print("übersprungen: Arbeitsmappen in der Seite (ohne zlib und libxlsxwriter gebaut)")

        # Several files dropped at once: the first is converted.
        status, ziel = umwandeln([os.path.join(fixtures, "beispiel.cdb"), os.path.join(fixtures, "achtbit.cdb")],
                                 "ablegen")
        namen, haben = download(ziel)
        pruefe(status == "0" and namen == ["beispiel.cdb.xls"] and haben == nativ(os.path.join(fixtures, "beispiel.cdb"))[0],
               "zwei Dateien abgelegt: die erste", str(namen))

        # A file that cannot be read any more (changed on disk after it was
        # picked, which the browser refuses to read): the program's notice in
        # the page's box, in German, and no download.
        NICHT_MEHR_LESBAR = ("cdb-Datei nicht lesbar:\n\nweg.cdb\n\ndie Datei ist nicht mehr zu lesen (entfernt, umbenannt "
                             "oder geändert, seit sie gewählt wurde)")

        def nicht_lesbar(art, ziel):
            status = warten_auf_ende()
            titel = treiber.find_element(By.ID, "hinweisTitel").text
            text = treiber.find_element(By.ID, "hinweisText").get_attribute("textContent")
            offen = treiber.execute_script("return document.getElementById('hinweis').open")
            pruefe(status == "1" and offen and titel == "Häää?" and text == NICHT_MEHR_LESBAR and os.listdir(ziel) == [],
                   f"nicht lesbare Datei ({art}): deutscher Hinweis, kein Download", f"{status} {titel} {text!r}")
            if art == "geändert":
                barrierefrei("ein Hinweis offen")

        weg = os.path.join(dateien, "weg.cdb")
        shutil.copy(os.path.join(fixtures, "beispiel.cdb"), weg)
        laden()
        ziel = neuer_download()
        treiber.find_element(By.ID, "testeingabe").send_keys(weg)
        vorher = os.stat(weg).st_mtime
        with open(weg, "ab") as datei:
            datei.write(b"A=danach\r\n")
        os.utime(weg, (vorher + 10, vorher + 10))  # a modification time the browser can tell apart
        treiber.execute_script(ABLEGEN)
        nicht_lesbar("geändert", ziel)

        # A long run shows its progress, and the cancel button ends it. A file
        # dropped meanwhile is said to come next, and does.
        riesig = os.path.join(dateien, "riesig.cdb")
        with open(riesig, "wb") as datei:
            subprocess.run([erzeugen, "400"], stdout=datei, check=True)
        laden()
        ziel = neuer_download()
        treiber.find_element(By.ID, "waehlen").send_keys(riesig)
        abbrechen = treiber.find_element(By.ID, "abbrechen")
        WebDriverWait(treiber, FRIST).until(lambda t: abbrechen.is_displayed() or
                                            t.execute_script("return document.body.dataset.status") is not None)
        sichtbar = treiber.find_element(By.ID, "fortschritt").is_displayed()
        treiber.find_element(By.ID, "testeingabe").send_keys(os.path.join(fixtures, "beispiel.cdb"))
        # Checked and dropped in one script: no message of the worker comes between.
        danach = treiber.execute_script('if (document.body.dataset.zustand !== "laeuft") return "kein Lauf";' +
                                        ABLEGEN + 'return document.getElementById("meldung").textContent;')
        pruefe(danach == "Es läuft noch eine Umwandlung; danach kommt „beispiel.cdb“ an die Reihe.",
               "während eines Laufs abgelegt: das sagt die Seite", danach)
        barrierefrei("während eines Laufs")
        abbrechen.click()
        status = warten_auf_ende()
        namen, haben = download(ziel)
        pruefe(sichtbar and status == "0" and namen == ["beispiel.cdb.xls"] and
               haben == nativ(os.path.join(fixtures, "beispiel.cdb"))[0],
               "langer Lauf: Fortschritt, abgebrochen; die abgelegte Datei danach", f"{sichtbar} {status} {namen}")

        # A file picked with the button while a run is going, and removed
        # before its turn: the page's file still has its size, the browser
        # finds nothing to read.
        laden()
        ziel = neuer_download()
        treiber.find_element(By.ID, "waehlen").send_keys(riesig)
        abbrechen = treiber.find_element(By.ID, "abbrechen")
        WebDriverWait(treiber, FRIST).until(lambda t: abbrechen.is_displayed())
        shutil.copy(os.path.join(fixtures, "beispiel.cdb"), weg)
        treiber.find_element(By.ID, "waehlen").send_keys(weg)
        os.remove(weg)
        abbrechen.click()
        nicht_lesbar("entfernt, während ein anderer Lauf ging", ziel)
        os.remove(riesig)

        # At a phone's width, a small window's and a desktop's: no text is cut
        # (each element's content fits its box, in both directions, and the
        # page needs no sideways scrolling), the file button speaks German.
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
        for breite in (360, 900, 1400):
            treiber.set_window_size(breite, 800)
            laden()
            geschnitten = treiber.execute_script(SCHNITT)
            knopf = treiber.find_element(By.ID, "waehlenKnopf")
            pruefe(geschnitten == [] and knopf.is_displayed() and knopf.text == "cdb-Datei wählen …",
                   f"{breite} px: nichts abgeschnitten, deutscher Knopf", f"{geschnitten} «{knopf.text}»")
            # Targets large enough to tap (WCAG 2.2, 2.5.8): 24 x 24 CSS px at least.
            klein = treiber.execute_script("""
                return ["#waehlenKnopf", "#xlsx", "label:has(#xlsx)", "#zeichensatz"]
                    .map(s => [s, document.querySelector(s)]).filter(([s, e]) => e)
                    .map(([s, e]) => [s, e.getBoundingClientRect()])
                    .filter(([s, r]) => r.width < 24 || r.height < 24)
                    .map(([s, r]) => `${s} ${r.width}x${r.height}`);""")
            pruefe(klein == [], f"{breite} px: jedes Ziel mindestens 24 x 24 px", str(klein))
            if breite != 900:
                barrierefrei(f"bereit, {breite} px")
                treiber.find_element(By.ID, "xlsx").click()
                barrierefrei(f"Arbeitsmappe gewählt, {breite} px")
            if bild:
                treiber.save_screenshot(bild.replace(".png", f"-{breite}.png"))
        treiber.set_window_size(900, 700)

        # Nothing went over the network: every request was for the page
        # itself (file:) or for what it made (blob:, data:).
        anfragen = []
        for eintrag in treiber.get_log("performance"):
            nachricht = json.loads(eintrag["message"])["message"]
            if nachricht["method"] == "Network.requestWillBeSent":
                anfragen.append(nachricht["params"]["request"]["url"])
        fremd = [a for a in anfragen if not a.startswith(("file:", "blob:", "data:"))]
        pruefe(anfragen and fremd == [], "keine Anfrage ins Netz", f"{len(anfragen)} Anfragen, fremd: {fremd[:3]}")

        if bild:
            laden()
            treiber.set_window_size(520, 480)
            treiber.save_screenshot(bild)
        treiber.quit()
    return ergebnis()


if __name__ == "__main__":
    sys.exit(main())

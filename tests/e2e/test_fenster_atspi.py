"""The drop window as a screen reader meets it: its accessible tree through
AT-SPI (the label's role, name, description and action), and a file chosen
and converted through that tree alone, as Orca's user would.

The tests share a private X server (Xvfb) and a session bus of their own,
on which at-spi2-core's bus launcher starts the accessibility bus; each
starts the program anew.
Environment: CDB2XLS_PROGRAMM (the program, with its window module beside
it), CDB2XLS_BEISPIEL (a cdb file), CDB2XLS_BEISPIEL_XLS (its table).
"""
import filecmp
import os
import shutil
import signal
import subprocess
import time

import pytest

FENSTER = "QUORBs Tromil CDDB-Exporteur"
BESCHRIFTUNG = "Bitte einfach die cdb-Datei in dieses Fenster ziehen!"
WAEHLER = "cdb-Datei öffnen"

for werkzeug in ("Xvfb", "openbox", "xprop", "xdotool", "dbus-daemon"):
    if shutil.which(werkzeug) is None:
        pytest.skip(f"{werkzeug} fehlt", allow_module_level=True)
pytest.importorskip("pyatspi", reason="python3-pyatspi fehlt")
# pyatspi still calls libatspi's older names; that is its own affair.
pytestmark = pytest.mark.filterwarnings("ignore:Atspi.*is deprecated:DeprecationWarning")
# Imported once the session bus is there: libatspi keeps the first bus it
# finds for the rest of the process.
pyatspi = None


def warte_auf(was, bedingung, prozess):
    """Asks again until bedingung() gives something, as long as the program
    runs: a start slowed down by load only takes longer. The overall limit
    is the test's timeout."""
    while True:
        ergebnis = bedingung()
        if ergebnis:
            return ergebnis
        if prozess.poll() is not None:
            ergebnis = bedingung()
            if ergebnis:
                return ergebnis
            pytest.fail(f"{was}: das Programm endete vorher mit Status {prozess.returncode}")
        time.sleep(0.1)


@pytest.fixture(scope="module")
def sitzung(tmp_path_factory):
    """A private X server and session bus; the environment points at both."""
    global pyatspi
    tmp_path = tmp_path_factory.mktemp("sitzung")
    laufzeit = tmp_path / "laufzeit"
    laufzeit.mkdir(mode=0o700)
    lesen, schreiben = os.pipe()
    # -noreset: a server resetting as its last client goes refuses the next one for a moment.
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(schreiben), "-dpi", "96", "-screen", "0", "800x600x24",
                             "-nolisten", "tcp", "-noreset"], pass_fds=(schreiben,), stderr=subprocess.DEVNULL)
    os.close(schreiben)
    with os.fdopen(lesen) as anzeige:
        nummer = anzeige.readline().strip()
    anzeige_name = ":" + nummer
    # A window manager, which gives a shown window the input focus.
    wm = subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                          env=dict(os.environ, DISPLAY=anzeige_name, XDG_CONFIG_HOME=str(tmp_path / "konfiguration"),
                                   XDG_CACHE_HOME=str(tmp_path / "zwischenspeicher")))
    warte_auf("Fenstermanager", lambda: "window id" in subprocess.run(
        ["xprop", "-display", anzeige_name, "-root", "_NET_SUPPORTING_WM_CHECK"],
        capture_output=True, text=True).stdout, wm)
    bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    adresse = bus.stdout.readline().strip()
    bus.stdout.close()
    with pytest.MonkeyPatch.context() as umgebung:
        umgebung.setenv("DISPLAY", anzeige_name)
        umgebung.setenv("DBUS_SESSION_BUS_ADDRESS", adresse)
        umgebung.setenv("XDG_RUNTIME_DIR", str(laufzeit))
        umgebung.setenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1")
        umgebung.delenv("WAYLAND_DISPLAY", raising=False)
        umgebung.delenv("QT_QPA_PLATFORM", raising=False)
        umgebung.setenv("LSAN_OPTIONS", "suppressions=" + os.path.join(os.path.dirname(__file__), "..", "lsan.supp"))
        import pyatspi as modul
        pyatspi = modul
        yield tmp_path
    # The accessibility bus and its registry were started by the session
    # bus; they end when it does.
    for prozess in (bus, wm, xvfb):
        prozess.terminate()
        prozess.wait()


@pytest.fixture
def fenster(sitzung, tmp_path):
    """The program started without arguments in a folder of the test's own,
    and its application in the accessibility tree once its window is there."""
    programm = subprocess.Popen([os.environ["CDB2XLS_PROGRAMM"]], cwd=tmp_path,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)

    def anwendung():
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            kind = desktop.getChildAtIndex(i)
            if kind is not None and kind.get_process_id() == programm.pid and kind.childCount:
                return kind
        return None

    try:
        yield programm, warte_auf("Fenster im Baum", anwendung, programm)
    finally:
        if programm.poll() is None:
            programm.send_signal(signal.SIGTERM)
        programm.communicate()


def kinder(objekt):
    """The children there are; one that closes meanwhile is None."""
    return [kind for kind in (objekt.getChildAtIndex(i) for i in range(objekt.childCount)) if kind is not None]


def finde(objekt, rolle, name):
    """The first object below objekt (itself included) with that role and name."""
    if objekt.getRoleName() == rolle and objekt.name == name:
        return objekt
    for kind in kinder(objekt):
        treffer = finde(kind, rolle, name)
        if treffer is not None:
            return treffer
    return None


def handlungen(objekt):
    try:
        aktion = objekt.queryAction()
    except NotImplementedError:
        return {}
    return {aktion.getName(i): i for i in range(aktion.nActions)}


def druecke(objekt):
    objekt.queryAction().doAction(handlungen(objekt)["Press"])


def waehler(anwendung):
    return next((kind for kind in kinder(anwendung) if kind.name == WAEHLER), None)


def test_baum_des_fensters(fenster):
    _, anwendung = fenster
    hauptfenster = kinder(anwendung)
    assert [(f.getRoleName(), f.name) for f in hauptfenster] == [("frame", FENSTER)]
    beschriftung = kinder(hauptfenster[0])
    assert [(b.getRoleName(), b.name) for b in beschriftung] == [("label", BESCHRIFTUNG)]
    label = beschriftung[0]
    assert label.description == ("Eingabetaste, Leertaste, Strg+O oder ein Klick öffnen die Dateiauswahl; "
                                 "Esc schließt das Fenster.")
    assert label.getState().contains(pyatspi.STATE_FOCUSABLE)
    assert "Press" in handlungen(label)


def test_datei_ueber_den_baum_gewaehlt_und_umgewandelt(fenster, tmp_path):
    programm, anwendung = fenster
    eingabe = tmp_path / "gewaehlt.cdb"
    shutil.copyfile(os.environ["CDB2XLS_BEISPIEL"], eingabe)
    druecke(finde(anwendung, "label", BESCHRIFTUNG))
    dialog = warte_auf("Dateiauswahl im Baum", lambda: waehler(anwendung), programm)
    assert dialog.getRoleName() == "dialog"
    # The file name field, as a screen reader's user types into it.
    feld = finde(dialog, "text", "File name:")
    feld.queryEditableText().setTextContents(str(eingabe))
    oeffnen = finde(dialog, "push button", "Open")
    warte_auf("Öffnen wird möglich", lambda: "Press" in handlungen(oeffnen), programm)
    druecke(oeffnen)
    ausgabe, fehler = programm.communicate()
    assert (programm.returncode, fehler) == (0, "")
    assert filecmp.cmp(str(eingabe) + ".xls", os.environ["CDB2XLS_BEISPIEL_XLS"], shallow=False)


def test_abbrechen_fuehrt_zurueck_und_esc_schliesst(fenster, tmp_path):
    programm, anwendung = fenster
    druecke(finde(anwendung, "label", BESCHRIFTUNG))
    dialog = warte_auf("Dateiauswahl im Baum", lambda: waehler(anwendung), programm)
    druecke(finde(dialog, "push button", "Cancel"))
    warte_auf("Dateiauswahl geschlossen", lambda: waehler(anwendung) is None, programm)
    assert programm.poll() is None, "das Fenster bleibt nach Abbrechen"
    label = finde(anwendung, "label", BESCHRIFTUNG)
    warte_auf("Fokus zurück auf der Beschriftung", lambda: label.getState().contains(pyatspi.STATE_FOCUSED), programm)
    # Esc through XTEST, as a keyboard sends it, to the window with the focus.
    subprocess.run(["xdotool", "key", "Escape"], check=True)
    ausgabe, fehler = programm.communicate()
    assert (programm.returncode, fehler) == (0, "")
    assert [datei.name for datei in tmp_path.iterdir() if datei.name.endswith(".xls")] == []

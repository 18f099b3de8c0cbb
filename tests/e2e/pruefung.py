"""Checks for the Python end-to-end scripts, as lib.sh has them for the
shell ones: each check prints a line, ergebnis() the closing
"N passed, N failed" and the exit status; and Calc's reading of files."""
import os
import subprocess

bestanden = 0
fehlgeschlagen = 0


def pruefe(ok, name, genauer=""):
    global bestanden, fehlgeschlagen
    if ok:
        bestanden += 1
        print(f"ok: {name}")
    else:
        fehlgeschlagen += 1
        print(f"FEHLER: {name} {genauer}")


def ergebnis():
    print(f"{bestanden} passed, {fehlgeschlagen} failed")
    return 0 if fehlgeschlagen == 0 else 1


def calc_umwandeln(soffice, ordner, argumente, timeout):
    """Calc (headless) converts as `argumente` say, with its profile and its
    temporary files in `ordner`. LibreOffice removes the folder it keeps its
    temporary files in when it ends, and where it cannot make one of its own
    in $TMPDIR (a full disk, say), that folder is $TMPDIR itself, with all
    the other tests' files in it: so it gets a $TMPDIR of its own."""
    zwischen = os.path.join(ordner, "calc-tmp")
    os.makedirs(zwischen, exist_ok=True)
    return subprocess.run(
        [soffice, "--headless", "--norestore", f"-env:UserInstallation=file://{ordner}/profil", *argumente],
        capture_output=True, timeout=timeout, env={**os.environ, "HOME": ordner, "TMPDIR": zwischen})

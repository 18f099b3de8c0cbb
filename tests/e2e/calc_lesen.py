"""Calc's reading of files, for the checks that hold a reader against the
program's tables and workbooks."""
import os
import subprocess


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

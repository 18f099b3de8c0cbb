"""The $TMPDIR of a check, which every run must leave empty."""
import os
import shutil


def leeren(ordner):
    """What lies in `ordner`, by name, removed, so that the next test
    starts clean."""
    reste = sorted(os.listdir(ordner))
    for rest in reste:
        pfad = os.path.join(ordner, rest)
        if os.path.isdir(pfad) and not os.path.islink(pfad):
            shutil.rmtree(pfad)
        else:
            os.remove(pfad)
    return reste

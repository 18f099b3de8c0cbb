#!/usr/bin/python3
"""Builds the MSI with wixl from the files laid out in a folder, so that the
same files give the same bytes.

wixl (msitools 0.101) takes three things from chance or the clock: the
product code (Product/@Id="*"), the package code (the summary's revision
number, whatever Package/@Id says) and the summary's times; and its
cabinet keeps each file's modification time. Here both codes are derived
from the files (so a rebuild with other files still replaces the installed
one as a new product, and the same files are the same package), and with
SOURCE_DATE_EPOCH set the times are that: the cabinet's through the files'
times, the summary's through msitools' own library (libmsi), after wixl.

Usage: msi_bauen.py WIXL ORDNER WXS AUSGABE
"""
import hashlib
import os
import subprocess
import sys
import uuid

import gi

gi.require_version("Libmsi", "1.0")
from gi.repository import Libmsi  # noqa: E402

# The upgrade code, the namespace of both codes.
NAMENSRAUM = uuid.UUID("cb953080-438e-429e-abb8-8bc2b5a3b74f")
UNIX_SEIT_1601 = 11_644_473_600  # seconds from 1601-01-01 to 1970-01-01


def fingerabdruck(ordner):
    """The SHA-256 of every file in the folder, names and bytes, in order."""
    summe = hashlib.sha256()
    for name in sorted(os.listdir(ordner)):
        with open(os.path.join(ordner, name), "rb") as datei:
            inhalt = datei.read()
        summe.update(b"%d:%s%d:" % (len(name.encode()), name.encode(), len(inhalt)))
        summe.update(inhalt)
    return summe.hexdigest()


def code(art, abdruck):
    return "{" + str(uuid.uuid5(NAMENSRAUM, f"{art} {abdruck}")).upper() + "}"


def main():
    wixl, ordner, wxs, ausgabe = sys.argv[1:]
    zeit = os.environ.get("SOURCE_DATE_EPOCH")
    abdruck = fingerabdruck(ordner)
    if zeit is not None:
        for name in os.listdir(ordner):
            os.utime(os.path.join(ordner, name), (int(zeit), int(zeit)))
    subprocess.run([wixl, "-a", "x64", "-D", "Produktcode=" + code("Produkt", abdruck), "-o", ausgabe, wxs],
                   cwd=ordner, check=True)
    datenbank = Libmsi.Database.new(ausgabe, Libmsi.DbFlags.TRANSACT, None)
    zusammenfassung = Libmsi.SummaryInfo.new(datenbank, 3)
    zusammenfassung.set_string(Libmsi.Property.UUID, code("Paket", abdruck))
    if zeit is not None:
        # A FILETIME: tenths of a microsecond since 1601.
        filetime = (int(zeit) + UNIX_SEIT_1601) * 10_000_000
        for eigenschaft in (Libmsi.Property.CREATED_TM, Libmsi.Property.LASTSAVED_TM):
            zusammenfassung.set_filetime(eigenschaft, filetime)
    zusammenfassung.persist()
    datenbank.commit()


if __name__ == "__main__":
    main()

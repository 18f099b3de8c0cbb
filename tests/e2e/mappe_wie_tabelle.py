#!/usr/bin/python3
"""mappe_wie_tabelle.py MAPPE.xlsx TABELLE.xls: the workbook check of the
shell tests. The workbook must open in openpyxl and hold the grid of the
.xls table, cell for cell (as test_xlsx.py reads both). Exit status 0 when it
does; otherwise 1 and the first difference."""

import sys

from gitter import gitter_der_tabelle, gitter_von_openpyxl, unterschied

mappe, tabelle = sys.argv[1:3]
try:
    gitter, _ = gitter_von_openpyxl(mappe)
except Exception as fehler:  # whatever keeps openpyxl from reading it
    sys.exit(f"{mappe}: nicht zu lesen: {fehler}")
erwartet = gitter_der_tabelle(tabelle)
if gitter != erwartet:
    sys.exit(f"{mappe}: anders als {tabelle}:{unterschied(gitter, erwartet)}")

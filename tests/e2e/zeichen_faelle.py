"""Lists in the character sets our users' lists come in, as one table for the
program on Linux, the Windows program under wine and the page: what each
list's workbook holds, the warning it gives, how each platform chooses the
reading (an option on Linux, the system's language under wine, the page's
choice).

The expected cells are written out here as text, never taken from a run."""

import dataclasses


@dataclasses.dataclass(frozen=True)
class Fall:
    name: str
    zeilen: tuple          # each row's cells, as the workbook must hold them
    kodierung: str         # how the list's bytes are made from them (Python's codec)
    option: tuple = ()     # Linux: the options that choose the reading
    sprache: str = "de_DE.UTF-8"  # wine: the language, and with it the ANSI code page; None: not on Windows
    wahl: str = ""         # the page's choice of character set ("": automatisch)
    warnung: str = ""      # after "cdb2xls: Warnung: NAME.xlsx: "
    bom: bool = False      # the file begins with a byte order mark
    roh: tuple = ()        # rows given as bytes where no codec makes them (bytes a code page leaves open)

    def liste(self):
        """The cdb file: a header, then <LIST> with one CD a row (artist, title, medium: the first three columns)."""
        kopf = b"\xef\xbb\xbf" if self.bom else b""
        kopf += b"[CD]\r\nVersion=2.1\r\n\r\n<LIST>\r\n"
        zeilen = self.roh or tuple(tuple(z.encode(self.kodierung) for z in zeile) for zeile in self.zeilen)
        rumpf = b""
        for zeile in zeilen:
            for schluessel, zelle in zip((b"A=", b"T=", b"X="), zeile):
                rumpf += schluessel + zelle + b"\r\n"
            rumpf += b"$\r\n"
        return kopf + rumpf + b"\r\n"


# Tiếng Việt, Hà Nội, Nhạc as Windows-1258 writes them: ê and a combining
# acute accent (the code page has no precomposed ế), likewise ệ, ộ, ạ.
VIETNAMESISCH = ("Ti\u00ea\u0301ng Vi\u00ea\u0323t", "Hà N\u00f4\u0323i", "Nha\u0323c")

FAELLE = (
    Fall("Windows-1252", (("Die Ärzte", "„Zugabe“ – Live", "Café"),), "cp1252"),
    Fall("UTF-8", (("Günther Öhlschläger", "Ça va – „Zugabe“", "€ 5"), ("Ærø", "Ελλάδα", "Москва")), "utf-8"),
    Fall("UTF-8 mit BOM", (("Björk", "Jóga", "Ísland"),), "utf-8", bom=True),
    # The name as the next argument, blanks around it (as a script may quote it).
    Fall("UTF-8 gewählt", (("Mötley Crüe", "Dr. Feelgood", "Hard Rock"),), "utf-8",
         option=("--zeichensatz", " utf-8 "), sprache=None, wahl="UTF-8"),
    Fall("Windows-1250", (("Antonín Dvořák", "Łódź", "Klasika"),), "cp1250",
         option=("--zeichensatz=CP1250",), sprache="pl_PL.UTF-8", wahl="WINDOWS-1250"),
    Fall("Windows-1251", (("Чайковский", "Лебединое озеро", "Балет"),), "cp1251",
         option=("--zeichensatz=WINDOWS-1251",), sprache="ru_RU.UTF-8", wahl="WINDOWS-1251"),
    Fall("Windows-1255", (("שלמה ארצי", "שִׁיר", "פופ"),), "cp1255",
         option=("--zeichensatz=CP1255",), sprache="he_IL.UTF-8", wahl="WINDOWS-1255"),
    Fall("Windows-1256", (("فيروز", "نسم علينا الهوى", "طرب"),), "cp1256",
         option=("--zeichensatz=CP1256",), sprache="ar_SA.UTF-8", wahl="WINDOWS-1256"),
    Fall("Windows-1258", (VIETNAMESISCH,), "cp1258",
         option=("--zeichensatz=CP1258",), sprache="vi_VN.UTF-8", wahl="WINDOWS-1258"),
    # No Windows has KOI8-R as its code page.
    Fall("KOI8-R", (("Кино", "Группа крови", "Рок"),), "koi8-r",
         option=("--zeichensatz=KOI8-R",), sprache=None, wahl="KOI8-R"),
    Fall("offene Bytes", (("Abc\x81def\x8d", "\x90", "Pop"),), "cp1252",
         warnung="Zeile 1, Spalte 1: Byte 0x81 kommt in Windows-1252 nicht vor (und 2 weitere)",
         roh=((b"Abc\x81def\x8d", b"\x90", b"Pop"),)),
    Fall("offenes Byte in Windows-1253", (("\uf8f9\u0391\u0392", "Γ", "Δ"),), "cp1253",
         option=("--zeichensatz=CP1253",), sprache="el_GR.UTF-8", wahl="WINDOWS-1253",
         warnung="Zeile 1, Spalte 1: Byte 0xAA kommt in Windows-1253 nicht vor",
         roh=((b"\xaa\xc1\xc2", b"\xc3", b"\xc4"),)),
    Fall("keine UTF-8-Bytes, UTF-8 gewählt", (("Die \ufffdrzte", "ok", "x"),), "cp1252",
         option=("--zeichensatz=UTF-8",), sprache=None, wahl="UTF-8",
         warnung="Zeile 1, Spalte 1: Byte 0xC4 gehört zu keinem UTF-8-Zeichen",
         roh=((b"Die \xc4rzte", b"ok", b"x"),)),
    Fall("ASCII", (("ABBA", "Gold", "Pop"),), "ascii"),
)

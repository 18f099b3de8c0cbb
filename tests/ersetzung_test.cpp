// How a table replaces an earlier file: what it keeps, what it refuses, and
// where it writes when the folder takes no new file.
#include "convert/ersetzung.h"
#include "convert/lauf.h"
#include "speicher_dateien.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace cdb2xls::test {
namespace {

// One record whose A field is "neu": converted, it gives the table "neu\r" the tests compare
// against.
const std::string kEingabe = "<LIST>\r\nA=neu\r\n$\r\n\r\n";

// Keeps the text of the last notice and the input's name for a run that found no list; lfAllein is
// ignored.
struct Gemerkt final : Meldestelle {
    void melden(const Hinweis& h) override { text = h.text(); }
    void ohneListe(const std::string& eingabe, bool lfAllein) override {
        ohne = eingabe;
        (void)lfAllein;
    }
    std::string text, ohne;
};

class ErsetzungTest : public testing::Test {
protected:
    // Only CDs.cdb exists at the start of each test; any other file is one the test adds.
    void SetUp() override { dateien.dateien["CDs.cdb"] = kEingabe; }
    // Converts CDs.cdb into `ausgabe`.xls; the notice's text, empty on success.
    std::string lauf(const std::string& ausgabe = "CDs.cdb") {
        Gemerkt meldung;
        // The Ausgang is dropped here: success shows as an empty notice text. The output name gets
        // ".xls", so the default writes CDs.cdb.xls.
        umwandeln(dateien, meldung, "CDs.cdb", ausgabe);
        return meldung.text;
    }
    SpeicherDateien dateien;
};

// An earlier table with mode 0600 is replaced, and the new one keeps 0600.
TEST_F(ErsetzungTest, BehaeltDieRechteDerFrueherenTabelle) {
    dateien.dateien["CDs.cdb.xls"] = "alt";
    dateien.rechte["CDs.cdb.xls"] = 0600;
    EXPECT_EQ(lauf(), "");
    EXPECT_EQ(dateien.dateien["CDs.cdb.xls"], "neu\r");
    EXPECT_EQ(dateien.rechte["CDs.cdb.xls"], 0600);
}

// With no earlier table, the result must end with the usual 0644.
TEST_F(ErsetzungTest, NeueTabelleMitGewoehnlichenRechten) {
    EXPECT_EQ(lauf(), "");
    EXPECT_EQ(dateien.rechte["CDs.cdb.xls"], 0644) << "not the owner-only bits it was written with";
}

// A write-protected table is refused with a notice of heading, path and the system's reason, each
// part after two CRs, and stays "alt".
TEST_F(ErsetzungTest, SchreibgeschuetzteTabelleWirdAbgelehnt) {
    dateien.dateien["CDs.cdb.xls"] = "alt";
    dateien.schreibgeschuetzt.insert("CDs.cdb.xls");
    EXPECT_EQ(lauf(), "Ausgabe-Datei nicht schreibbar:\r\rCDs.cdb.xls\r\rKeine Berechtigung");
    EXPECT_EQ(dateien.dateien["CDs.cdb.xls"], "alt");
    EXPECT_TRUE(dateien.zwischennamen.empty()) << "refused before anything is written";
}

// The folder takes no new file, so the table is written over the earlier one: the longer old text
// leaves no tail behind "neu\r", and mode 0640 stays.
TEST_F(ErsetzungTest, OrdnerOhneNeueDateienSchreibtDieTabelleAnIhremPlatz) {
    dateien.ordnerVerweigert = true;
    dateien.dateien["CDs.cdb.xls"] = "eine längere frühere Tabelle";
    dateien.rechte["CDs.cdb.xls"] = 0640;
    EXPECT_EQ(lauf(), "");
    EXPECT_EQ(dateien.dateien["CDs.cdb.xls"], "neu\r");
    EXPECT_EQ(dateien.rechte["CDs.cdb.xls"], 0640);
}

// A table that cannot be replaced is also written in place, keeping mode 0666, and no temporary
// name is ever taken.
TEST_F(ErsetzungTest, NichtErsetzbareTabelleWirdAnIhremPlatzGeschrieben) {
    dateien.nichtErsetzbar.insert("CDs.cdb.xls");
    dateien.dateien["CDs.cdb.xls"] = "eine längere frühere Tabelle";
    dateien.rechte["CDs.cdb.xls"] = 0666;
    EXPECT_EQ(lauf(), "");
    EXPECT_EQ(dateien.dateien["CDs.cdb.xls"], "neu\r");
    EXPECT_EQ(dateien.rechte["CDs.cdb.xls"], 0666);
    EXPECT_TRUE(dateien.zwischennamen.empty()) << "no file beside the target";
}

// With no new file allowed and no earlier table to write over, nothing can be written: a notice,
// and no table.
TEST_F(ErsetzungTest, OrdnerOhneNeueDateienUndOhneTabelle) {
    dateien.ordnerVerweigert = true;
    EXPECT_EQ(lauf(), "Ausgabe-Datei nicht schreibbar:\r\rCDs.cdb.xls\r\rKeine Berechtigung");
    EXPECT_EQ(dateien.dateien.count("CDs.cdb.xls"), 0u);
}

// geraet.xls leads to a device: the table goes straight to the device, with no temporary file.
TEST_F(ErsetzungTest, GeraetWirdDirektBeschrieben) {
    dateien.geraete.insert("/dev/gerät");
    dateien.verweise["geraet.xls"] = "/dev/gerät";
    EXPECT_EQ(lauf("geraet"), "");
    EXPECT_EQ(dateien.dateien["/dev/gerät"], "neu\r");
    EXPECT_TRUE(dateien.zwischennamen.empty());
}

// The table goes to the link's target; the link itself is kept.
TEST_F(ErsetzungTest, VerweisBleibtUndSeinZielBekommtDieTabelle) {
    dateien.dateien["ziel.xls"] = "alt";
    dateien.verweise["verweis.xls"] = "ziel.xls";
    EXPECT_EQ(lauf("verweis"), "");
    EXPECT_EQ(dateien.dateien["ziel.xls"], "neu\r");
    EXPECT_EQ(dateien.verweise["verweis.xls"], "ziel.xls");
}

// However the output's path comes to lead to the input, the input stays.
TEST_F(ErsetzungTest, NieUeberDieEingabe) {
    // A link from the output to the input is refused before anything is written.
    dateien.verweise["o.xls"] = "CDs.cdb";
    EXPECT_EQ(lauf("o"), "Ausgabe-Datei wäre die cdb-Datei selbst:\r\ro.xls");

    // The path becomes a second name of the input while the table is written.
    dateien.verweise.clear();
    // The hook adds a hard link to the input only as the file is closed; the notice still comes,
    // so the run looks again after that point, the input keeps its bytes and no spaeter.xls is
    // left.
    dateien.beimSchliessen = [this] { dateien.harteVerweise["spaeter.xls"] = "CDs.cdb"; };
    EXPECT_EQ(lauf("spaeter"), "Ausgabe-Datei wäre die cdb-Datei selbst:\r\rspaeter.xls");
    EXPECT_EQ(dateien.dateien["CDs.cdb"], kEingabe);
    EXPECT_EQ(dateien.dateien.count("spaeter.xls"), 0u);
}

// A FUSE mount of the input's folder (bindfs, sshfs) shows the input under
// another device and inode, and sshfs its last change in whole seconds: its
// size and its bytes still tell it.
struct Einhaengefall {
    const char* name;
    std::string inhalt;  // of the file on the other device
    // The file's last change, compared with the input's.
    std::int64_t geaendert;
    // Whether the run must take this file for its own input and refuse it.
    bool istEingabe;
};
// Shows each case by its name in test listings.
void PrintTo(const Einhaengefall& fall, std::ostream* aus) { *aus << fall.name; }

class EinhaengungTest : public testing::TestWithParam<Einhaengefall> {};

// The file on the other device is refused and left untouched where it counts as the input;
// otherwise it is overwritten with "neu\r". The input never changes.
TEST_P(EinhaengungTest, DieEingabeAufEinemAnderenGeraet) {
    const Einhaengefall& fall = GetParam();
    SpeicherDateien dateien;
    dateien.dateien["CDs.cdb"] = kEingabe;
    dateien.geaendert["CDs.cdb"] = 1700000000123456789;
    dateien.dateien["m/liste.xls"] = fall.inhalt;
    dateien.geaendert["m/liste.xls"] = fall.geaendert;
    dateien.andererDatentraeger.insert("m/liste.xls");
    Gemerkt meldung;
    umwandeln(dateien, meldung, "CDs.cdb", "m/liste");
    if (fall.istEingabe) {
        EXPECT_EQ(meldung.text, "Ausgabe-Datei wäre die cdb-Datei selbst:\r\rm/liste.xls");
        EXPECT_EQ(dateien.dateien["m/liste.xls"], fall.inhalt);
    } else {
        EXPECT_EQ(meldung.text, "");
        EXPECT_EQ(dateien.dateien["m/liste.xls"], "neu\r");
    }
    EXPECT_EQ(dateien.dateien["CDs.cdb"], kEingabe);
}

// "<LIST>\r\n" is eight bytes, so "andere_bytes" puts "alt" over "A=n": the same size but other
// bytes. "andere_groesse" adds a CR LF: the same bytes at the start but a larger size.
// "sekunden_wie_sshfs" is the input's time with its last nine digits zero and still counts as the
// input.
INSTANTIATE_TEST_SUITE_P(
    Faelle, EinhaengungTest,
    testing::Values(Einhaengefall{"alles_gleich", kEingabe, 1700000000123456789, true},
                    Einhaengefall{"sekunden_wie_sshfs", kEingabe, 1700000000000000000, true},
                    Einhaengefall{"andere_bytes", std::string(kEingabe).replace(8, 3, "alt"), 1700000000123456789, false},
                    Einhaengefall{"andere_groesse", kEingabe + "\r\n", 1700000000123456789, false}),
    [](const testing::TestParamInfo<Einhaengefall>& info) { return std::string(info.param.name); });

// Written in place, a table is emptied only when the first bytes of the new
// one come: a run that fails before leaves it as it was.
TEST_F(ErsetzungTest, AnIhremPlatzErstGeleertWennDieTabelleKommt) {
    // The fixture's files carry over: the second pass has ordnerVerweigert false and CDs.cdb.xls
    // marked as not replaceable.
    for (const bool ersetzbar : {true, false}) {
        SCOPED_TRACE(ersetzbar ? "Ordner ohne neue Dateien" : "klebriger Ordner");
        dateien.ordnerVerweigert = ersetzbar;
        if (!ersetzbar) dateien.nichtErsetzbar.insert("CDs.cdb.xls");
        dateien.dateien["CDs.cdb.xls"] = "eine frühere Tabelle";
        // A read error at the very start: the run fails before a byte of the new table exists, so
        // the earlier table must still be whole.
        dateien.leseFehlerNach = 0;
        EXPECT_EQ(lauf(), "cdb-Datei nicht lesbar:\r\rCDs.cdb\r\rEingabe/Ausgabefehler");
        EXPECT_EQ(dateien.dateien["CDs.cdb.xls"], "eine frühere Tabelle");
        // Reads work again, and the same route now writes the table in place.
        dateien.leseFehlerNach = SpeicherDateien::kNie;
        EXPECT_EQ(lauf(), "");
        EXPECT_EQ(dateien.dateien["CDs.cdb.xls"], "neu\r");
    }
}

struct Namensfall {
    const char* name;
    bool unbenannt;  // the platform has files without a name
    // How many names are taken before a free one comes.
    int belegt;      // names taken before one is free
    // Whether the run must succeed.
    bool gelingt;
};
void PrintTo(const Namensfall& fall, std::ostream* aus) { *aus << fall.name; }

class NamenTest : public testing::TestWithParam<Namensfall> {};

// Three taken names are skipped, while 1000 make the run give up with a notice and no table, with
// or without files without a name.
TEST_P(NamenTest, BelegteNamenWerdenUebersprungen) {
    const Namensfall& fall = GetParam();
    SpeicherDateien dateien;
    dateien.dateien["CDs.cdb"] = kEingabe;
    dateien.mitUnbenannten = fall.unbenannt;
    dateien.belegteNamen = fall.belegt;
    Gemerkt meldung;
    const Ausgang ausgang = umwandeln(dateien, meldung, "CDs.cdb", "CDs.cdb");
    EXPECT_EQ(ausgang.erfolgreich(), fall.gelingt);
    if (fall.gelingt) {
        EXPECT_EQ(dateien.dateien["CDs.cdb.xls"], "neu\r");
    } else {
        EXPECT_EQ(meldung.text, "Ausgabe-Datei nicht schreibbar:\r\rCDs.cdb.xls\r\rkein freier Name für eine Zwischendatei");
        EXPECT_EQ(dateien.dateien.count("CDs.cdb.xls"), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Namen, NamenTest,
                         testing::Values(Namensfall{"UnbenanntFrei", true, 0, true},
                                         Namensfall{"UnbenanntDreiBelegt", true, 3, true},
                                         Namensfall{"BenanntDreiBelegt", false, 3, true},
                                         Namensfall{"UnbenanntAlleBelegt", true, 1000, false},
                                         Namensfall{"BenanntAlleBelegt", false, 1000, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Six numbers, spread up to past 32 bits, give six different names of 21 characters, with no blank
// and no character a path or a shell treats specially, each accepted as a leftover name.
TEST(Zwischenname, KurzGleichLangUndVerschieden) {
    std::set<std::string> namen;
    for (std::uint64_t z : {0ULL, 1ULL, 31ULL, 32ULL, 0x3FFFFFFFULL, 0x123456789ULL}) {
        const std::string name = zwischenname(z);
        EXPECT_EQ(name.size(), 21u) << name;
        EXPECT_EQ(name.find_first_of("/\\:*?\"<>| "), std::string::npos) << name;
        EXPECT_TRUE(istZwischenname(name)) << name;
        namen.insert(name);
    }
    EXPECT_EQ(namen.size(), 6u);
}

// Only names of that form, with their check digits, are taken for a
// leftover of ours: "abcdef" checks as "o8" (1*10 + 2*11 + ... + 6*15 = 280).
TEST(Zwischenname, FremdeNamen) {
    EXPECT_TRUE(istZwischenname(".cdb2xls-abcdefo8.tmp"));
    // Rejected: wrong check digits ("gh", "o9"), a cut or lengthened suffix, an extra character,
    // no leading dot, capitals, a trailing tilde, and the empty name.
    for (const char* name : {".cdb2xls-abcdefgh.tmp", ".cdb2xls-abcdefo9.tmp", ".cdb2xls-abcdefo8.tm",
                             ".cdb2xls-abcdefo8x.tmp", "cdb2xls-abcdefo8.tmp", ".cdb2xls-ABCDEFO8.tmp",
                             ".cdb2xls-abcdefo8.tmp~", ""}) {
        EXPECT_FALSE(istZwischenname(name)) << name;
    }
}

// An input without "<LIST>" still succeeds; the run reports the input's name through ohneListe and
// gives no notice.
TEST(Lauf, MeldetOhneListe) {
    SpeicherDateien dateien;
    dateien.dateien["CDs.cdb"] = "nichts\r\n";
    Gemerkt meldung;
    EXPECT_TRUE(umwandeln(dateien, meldung, "CDs.cdb", "CDs.cdb").erfolgreich());
    EXPECT_EQ(meldung.ohne, "CDs.cdb");
    EXPECT_EQ(meldung.text, "");
}

}  // namespace
}  // namespace cdb2xls::test

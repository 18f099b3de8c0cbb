// The check of a packed workbook before it replaces anything: a whole one
// passes; one byte changed inside a part, the part's length and its closing
// tag as they were, fails on the part's CRC-32; a part cut short, or a
// worksheet without all its rows, fails.
// mappe_ungepackt.xlsx: a small workbook whose parts are stored, not
// deflated (Python's zipfile, ZIP_STORED), so a changed byte changes no
// length and no structure, only the content.
#include "convert/dateien.h"
#include "xlsx/mappenpruefung.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

namespace cdb2xls::test {
namespace {

std::string mappe() {
    std::ifstream datei(CDB2XLS_FIXTURES "/mappe_ungepackt.xlsx", std::ios::binary);
    return {std::istreambuf_iterator<char>(datei), {}};
}

// Checks `daten`; the error's text, empty when it passes.
std::string pruefen(const std::string& daten, std::uint64_t blattMindestens = 0, std::uint64_t blattZeilen = 1) {
    const Mappenleser lesen = [&daten](std::uint64_t stelle, char* puffer, std::size_t anzahl) {
        if (stelle >= daten.size()) return std::size_t{0};
        const std::size_t n = std::min<std::size_t>(anzahl, daten.size() - stelle);
        std::copy_n(daten.data() + stelle, n, puffer);
        return n;
    };
    try {
        mappePruefen(lesen, daten.size(), "xl/worksheets/sheet1.xml", blattMindestens, blattZeilen);
        return "";
    } catch (const SchreibFehler& f) {
        return f.what();
    }
}

TEST(Mappenpruefung, GanzeMappe) {
    const std::string daten = mappe();
    ASSERT_GT(daten.size(), 400u);
    EXPECT_EQ(pruefen(daten), "");
}

TEST(Mappenpruefung, EinBytImTeilGeaendert) {
    std::string daten = mappe();
    const auto stelle = daten.find("Die \xc3\x84rzte");
    ASSERT_NE(stelle, std::string::npos);
    daten[stelle] = 'd';  // same length, same closing tag
    EXPECT_EQ(pruefen(daten), "Arbeitsmappe unvollständig (xl/worksheets/sheet1.xml: Prüfsumme falsch)");
}

TEST(Mappenpruefung, BlattKleinerAlsSeineZeilen) {
    EXPECT_EQ(pruefen(mappe(), 100000), "Arbeitsmappe unvollständig (xl/worksheets/sheet1.xml)");
}

// The worksheet whole and as long as its bytes, but a row short: as when
// the library's last write, in its close, failed.
TEST(Mappenpruefung, BlattOhneLetzteZeile) {
    EXPECT_EQ(pruefen(mappe(), 0, 2), "Arbeitsmappe unvollständig (xl/worksheets/sheet1.xml: 1 von 2 Zeilen)");
}

TEST(Mappenpruefung, AbgeschnitteneMappe) {
    const std::string daten = mappe();
    EXPECT_EQ(pruefen(daten.substr(0, daten.size() - 30)), "Arbeitsmappe unvollständig (kein Inhaltsverzeichnis)");
}

}  // namespace
}  // namespace cdb2xls::test

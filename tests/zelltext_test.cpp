// The text of a workbook cell: UTF-8 or a code page to UTF-8, Excel's
// escapes where a reader would otherwise lose or change a character, and the
// length limit.
#include "xlsx/zelltext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cdb2xls::test {
namespace {

using Lesart = Zeichensatz::Lesart;

std::string zelle(const std::string& bytes, Lesart lesart = Lesart::codepage) {
    const Zeichensatz satz = windows1252(lesart);
    Zelltext z(satz);
    z.anhaengen(bytes.data(), bytes.size());
    return z.text();
}

// The same bytes handed over one at a time: a "_" at the end of one piece
// and an "x" at the start of the next must still be seen together, and so
// must the bytes of one UTF-8 character.
std::string zelleStueckweise(const std::string& bytes, Lesart lesart = Lesart::codepage) {
    const Zeichensatz satz = windows1252(lesart);
    Zelltext z(satz);
    for (const char c : bytes) z.anhaengen(&c, 1);
    return z.text();
}

struct Fall {
    std::string bytes;
    std::string text;
};

TEST(Zelltext, KodiertUndMaskiert) {
    const std::vector<Fall> faelle = {
        {"Album", "Album"},
        {"Die \xc4rzte \xf6\xfc\xdf", "Die Ärzte öüß"},
        {"\x84Zugabe\x93", "„Zugabe“"},
        {"\x80\x8a\x9e\x9f", "€ŠžŸ"},
        {"\x81\x8d\x8f\x90\x9d", "\u0081\u008d\u008f\u0090\u009d"},  // open in the code page
        {"\xa0\xff", "\u00a0ÿ"},
        {std::string("a\0b", 3), "a_x0000_b"},
        {"a\x01\x1a\x1f", "a\x01\x1a\x1f"},  // the library escapes these itself
        {"eins\nzwei", "eins\nzwei"},
        {"_x0041_", "_x005F_x0041_"},
        {"_xyz", "_x005F_xyz"},
        {"a_b _", "a_b _"},
        {"__x", "__x005F_x"},
        {"", ""},
    };
    for (const auto& fall : faelle) {
        EXPECT_EQ(zelle(fall.bytes), fall.text) << "«" << fall.bytes << "»";
        EXPECT_EQ(zelleStueckweise(fall.bytes), fall.text) << "«" << fall.bytes << "», stückweise";
    }
}

// Without a choice, a cell that is valid UTF-8 beyond ASCII is read as
// UTF-8, any other in the code page; a choice reads every cell as it says.
TEST(Zelltext, Utf8OderCodepage) {
    struct Lesefall {
        Lesart lesart;
        std::string bytes;
        std::string text;
        bool alsUtf8;
        std::size_t unlesbar;
        unsigned char erstes;
    };
    const std::vector<Lesefall> faelle = {
        {Lesart::automatisch, "G\xc3\xbcnther \xc3\x96hlschl\xc3\xa4ger", "Günther Öhlschläger", true, 0, 0},
        {Lesart::automatisch, "\xef\xbb\xbf\xe2\x82\xac \xf0\x9f\x8e\xb5", "\ufeff€ 🎵", true, 0, 0},
        {Lesart::automatisch, "_x\xc3\xa4", "_x005F_xä", true, 0, 0},
        {Lesart::automatisch, "Die \xc4rzte", "Die Ärzte", false, 0, 0},
        {Lesart::automatisch, "Album", "Album", false, 0, 0},
        {Lesart::automatisch, "\xc0\xaf", "À¯", false, 0, 0},              // overlong
        {Lesart::automatisch, "\xed\xa0\x80", "í\u00a0€", false, 0, 0},   // a surrogate
        {Lesart::automatisch, "\xf4\x90\x80\x80", "ô\u0090€€", false, 1, 0x90},  // beyond U+10FFFF
        {Lesart::automatisch, "\xc3\xa4\xc3", "Ã¤Ã", false, 0, 0},     // broken off at the end
        {Lesart::automatisch, "\xc3\xa4 \x81", "Ã¤ \u0081", false, 1, 0x81},
        {Lesart::codepage, "G\xc3\xbcnther", "GÃ¼nther", false, 0, 0},
        {Lesart::codepage, "\x81\x8d\x8f\x90\x9d", "\u0081\u008d\u008f\u0090\u009d", false, 5, 0x81},
        {Lesart::utf8, "G\xc3\xbcnther", "Günther", true, 0, 0},
        {Lesart::utf8, "a\xe4" "b", "a\ufffdb", true, 1, 0xe4},
        {Lesart::utf8, "\xe2\x82x\xc3", "\ufffdx\ufffd", true, 2, 0xe2},
        {Lesart::utf8, "\xf0\x9f\x8e\xb5\xbf", "🎵\ufffd", true, 1, 0xbf},
    };
    for (const auto& fall : faelle) {
        const Zeichensatz satz = windows1252(fall.lesart);
        for (const bool stueckweise : {false, true}) {
            Zelltext z(satz);
            if (stueckweise) {
                for (const char c : fall.bytes) z.anhaengen(&c, 1);
            } else {
                z.anhaengen(fall.bytes.data(), fall.bytes.size());
            }
            EXPECT_EQ(z.text(), fall.text) << "«" << fall.bytes << "»" << (stueckweise ? ", stückweise" : "");
            EXPECT_EQ(z.alsUtf8(), fall.alsUtf8) << "«" << fall.bytes << "»";
            EXPECT_EQ(z.unlesbar(), fall.unlesbar) << "«" << fall.bytes << "»";
            EXPECT_EQ(z.erstesUnlesbares(), fall.erstes) << "«" << fall.bytes << "»";
        }
    }
}

// A column is as wide as its longest line: a LF in a cell begins a new one;
// an escape made here is one character of the text.
TEST(Zelltext, BreiteIstLaengsteZeile) {
    const std::vector<std::pair<std::string, std::size_t>> faelle = {
        {"", 0}, {"Nena", 4}, {"Die \xc3\x84rzte", 9}, {"eins\nzweiundzwanzig\ndrei", 14},
        {"zweiundzwanzig\n", 14}, {"_x_x", 4}, {std::string("a\0b", 3), 3},
    };
    const Zeichensatz satz = windows1252();
    for (const auto& [bytes, breite] : faelle) {
        Zelltext z(satz);
        z.anhaengen(bytes.data(), bytes.size());
        z.text();
        EXPECT_EQ(z.breite(), breite) << "«" << bytes << "»";
    }
}

TEST(Zelltext, LeerNurOhneZeichen) {
    const Zeichensatz satz = windows1252();
    Zelltext z(satz);
    EXPECT_TRUE(z.leer());
    z.anhaengen("_", 1);
    EXPECT_FALSE(z.leer());
    EXPECT_EQ(z.text(), "_");
    z.leeren();
    EXPECT_TRUE(z.leer());
    EXPECT_EQ(z.text(), "");
}

TEST(Zelltext, SchneidetNachHoechstlaengeAb) {
    const std::size_t n = Zelltext::kHoechstlaenge;
    std::string paare;  // "_x" again and again: each "_" escaped, so 8 to the library for 2 characters
    for (int i = 0; i < 20000; ++i) paare += "_x";
    struct Grenzfall {
        std::string bytes;
        std::size_t laenge;   // of the text, in bytes
        std::size_t zeichen;  // of the cell's own text that it holds
        bool gekuerzt;
        Lesart lesart = Lesart::automatisch;
    };
    std::string noten;  // 🎵: one character, four UTF-8 bytes, two UTF-16 units as Excel counts
    for (std::size_t i = 0; i < n / 2 + 5; ++i) noten += "\xf0\x9f\x8e\xb5";
    const std::vector<Grenzfall> faelle = {
        {std::string(n, 'x'), n, n, false},
        {std::string(n + 1, 'x'), n, n, true},
        {std::string(n, '\xe4'), 2 * n, n, false},  // ä: one character, two UTF-8 bytes
        {std::string(n + 5, '\xe4'), 2 * n, n, true},
        {std::string(n - 1, 'x') + "_", n, n, false},
        {std::string(n - 1, 'x') + "_x", n - 1, n - 1, true},  // the escaped "_" no longer fits
        {std::string(n, '\x01'), n, n, false},  // the library escapes a control character, counting it once
        {std::string(n + 1, '\x1f'), n, n, true},
        {std::string(n, '\0'), (n / 7) * 7, n / 7, true},  // a NUL is escaped here, counting 7
        {paare, 4095 * 8 + 7, 4095 * 2 + 1, true},
        {noten.substr(0, 4 * (n / 2)), 4 * (n / 2), n / 2, false},
        {noten.substr(0, 4 * (n / 2) + 4), 4 * (n / 2), n / 2, true},
        {"x" + noten, 4 * (n / 2) + 1, n / 2 + 1, true},
        {std::string(n, '\xe4'), 2 * n, n, false, Lesart::codepage},
    };
    for (const auto& fall : faelle) {
        const Zeichensatz satz = windows1252(fall.lesart);
        Zelltext z(satz);
        z.anhaengen(fall.bytes.data(), fall.bytes.size());
        EXPECT_EQ(z.text().size(), fall.laenge) << fall.bytes.size() << " Bytes";
        EXPECT_EQ(z.zeichen(), fall.zeichen) << fall.bytes.size() << " Bytes";
        EXPECT_EQ(z.gekuerzt(), fall.gekuerzt) << fall.bytes.size() << " Bytes";
    }
}

}  // namespace
}  // namespace cdb2xls::test

#include "zeichensatz.h"

#include <cctype>
#include <utility>

namespace cdb2xls {
namespace {

// 0x80 to 0x9F of Windows-1252; the rest of the upper half is Latin-1.
constexpr std::array<char32_t, 32> kObereSteuerzeichen = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr Zeichentabelle windows1252Tabelle() {
    Zeichentabelle tabelle{};
    for (std::size_t byte = 0; byte < tabelle.size(); ++byte) {
        tabelle[byte] = byte >= 0x80 && byte <= 0x9F ? kObereSteuerzeichen[byte - 0x80] : static_cast<char32_t>(byte);
    }
    return tabelle;
}

constexpr Zeichentabelle kWindows1252 = windows1252Tabelle();

// Invisible in a cell: C1 control characters, the private use area, and the
// replacement character.
bool unsichtbar(char32_t c) {
    return (c >= 0x80 && c <= 0x9F) || (c >= 0xE000 && c <= 0xF8FF) || c == 0xFFFD;
}

// A run of bytes that Windows reads as consecutive characters.
struct Strecke {
    unsigned nummer;
    unsigned char von, bis;
    char32_t erstes;
};

// The upper bytes iconv leaves open and Windows does not (Microsoft's
// best-fit tables, as wine has them too).
constexpr Strecke kWindowsStrecken[] = {
    {874, 0xDB, 0xDE, 0xF8C1},  {874, 0xFC, 0xFF, 0xF8C5},  {1253, 0xAA, 0xAA, 0xF8F9}, {1253, 0xD2, 0xD2, 0xF8FA},
    {1253, 0xFF, 0xFF, 0xF8FB}, {1255, 0xCA, 0xCA, 0x05BA}, {1255, 0xD9, 0xDF, 0xF88D}, {1255, 0xFB, 0xFC, 0xF894},
    {1255, 0xFF, 0xFF, 0xF896}, {1257, 0xA1, 0xA1, 0xF8FC}, {1257, 0xA5, 0xA5, 0xF8FD},
};

}  // namespace

Zeichensatz windows1252(Zeichensatz::Lesart lesart) { return codepage("Windows-1252", kWindows1252, lesart); }

Zeichensatz codepage(std::string name, const Zeichentabelle& tabelle, Zeichensatz::Lesart lesart) {
    Zeichensatz satz;
    satz.lesart = lesart;
    satz.name = std::move(name);
    satz.tabelle = tabelle;
    for (std::size_t byte = 0x80; byte < tabelle.size(); ++byte) satz.offen[byte] = unsichtbar(tabelle[byte]);
    return satz;
}

char32_t windowsZeichen(unsigned nummer, unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0) return byte;
    for (const Strecke& s : kWindowsStrecken) {
        if (s.nummer == nummer && byte >= s.von && byte <= s.bis) return s.erstes + (byte - s.von);
    }
    return 0xFFFD;
}

std::string ohneRaender(const std::string& name) {
    constexpr char kLeer[] = " \t\n\v\f\r";
    const std::size_t anfang = name.find_first_not_of(kLeer);
    if (anfang == std::string::npos) return {};
    return name.substr(anfang, name.find_last_not_of(kLeer) - anfang + 1);
}

bool istUtf8Name(const std::string& name) {
    std::string kern;
    for (const char c : name) {
        if (c != '-' && c != '_') kern += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return kern == "UTF8";
}

}  // namespace cdb2xls

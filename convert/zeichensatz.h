// How the bytes of a cdb file are read as characters. A cdb file is text in
// a code page of one byte a character, the system's: Windows-1252 in western
// Europe, 1250 in central Europe, 1251 for Cyrillic, ... Lists saved by
// today's editors, or converted on Linux, are in UTF-8. The text table
// copies the bytes as they are, so the spreadsheet reads them in its
// system's code page; a workbook holds Unicode, so it reads them through
// a Zeichensatz.
#pragma once

#include <array>
#include <bitset>
#include <string>

namespace cdb2xls {

// The character of each byte.
using Zeichentabelle = std::array<char32_t, 256>;

struct Zeichensatz {
    enum class Lesart {
        automatisch,  // UTF-8 where a cell is valid UTF-8 beyond ASCII, else the code page
        utf8,         // UTF-8 always
        codepage,     // the code page always
    };
    Lesart lesart = Lesart::automatisch;
    // The code page's name, as warnings give it.
    std::string name;
    // Each byte as Windows reads it in that code page.
    Zeichentabelle tabelle{};
    // The bytes the code page leaves open (or reads as an invisible control
    // character): said once in a warning.
    std::bitset<256> offen;
};

// Windows-1252, read as chosen.
Zeichensatz windows1252(Zeichensatz::Lesart lesart = Zeichensatz::Lesart::automatisch);

// The code page whose bytes read as `tabelle`, with its open bytes marked:
// a byte is open where the table holds a C1 control character, a character
// of the private use area or U+FFFD (what Windows and iconv make of the
// bytes a code page does not define).
Zeichensatz codepage(std::string name, const Zeichentabelle& tabelle,
                     Zeichensatz::Lesart lesart = Zeichensatz::Lesart::automatisch);

// What Windows makes of `byte` in its code page `nummer` (874, 1250 to
// 1258) where iconv finds no character: the C1 control character of the same
// number below 0xA0, a character of the private use area (or, for 0xCA in
// 1255, the point Windows added later) above; U+FFFD where Windows has
// nothing either.
char32_t windowsZeichen(unsigned nummer, unsigned char byte);

// The Windows code pages windowsZeichen knows, to find which one a table is.
inline constexpr std::array<unsigned, 10> kWindowsCodepages = {874,  1250, 1251, 1252, 1253,
                                                              1254, 1255, 1256, 1257, 1258};

// The name of a character set as given, without blanks around it: iconv
// ignores them, and takes a blank name for the locale's character set.
std::string ohneRaender(const std::string& name);

// True when `name` names UTF-8 ("UTF-8", "utf8", ...).
bool istUtf8Name(const std::string& name);

}  // namespace cdb2xls

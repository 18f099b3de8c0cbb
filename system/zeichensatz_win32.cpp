// The system's code page through Windows: each of the 256 bytes as the code
// page reads it alone.
#include "system/zeichensatz.h"

#include <windows.h>

namespace cdb2xls {
namespace {

// The table of code page `seite`, where it has one byte a character and
// ASCII below; empty otherwise. A byte the code page does not define reads
// as Windows reads it (a C1 control character, a private-use character):
// the core marks those as open.
std::optional<Zeichentabelle> tabelleVon(UINT seite) {
    CPINFO info{};
    if (!GetCPInfo(seite, &info) || info.MaxCharSize != 1) return std::nullopt;
    Zeichentabelle tabelle{};
    for (std::size_t byte = 0; byte < tabelle.size(); ++byte) {
        const char ein = static_cast<char>(byte);
        wchar_t aus[2] = {};
        const int n = MultiByteToWideChar(seite, 0, &ein, 1, aus, 2);
        tabelle[byte] = n == 1 ? static_cast<char32_t>(aus[0]) : char32_t{0xFFFD};
        if (byte < 0x80 && tabelle[byte] != byte) return std::nullopt;
    }
    return tabelle;
}

}  // namespace

Zeichensatz systemZeichensatz() {
    const UINT seite = GetACP();
    // Windows-1252 as it always was, where the system's code page is one of
    // several bytes a character, which a table cannot hold; so also on a
    // system set to UTF-8 for every program, whose lists are UTF-8 (read as
    // such, cell by cell) or come from an older Windows.
    const auto tabelle = tabelleVon(seite);
    if (!tabelle) return windows1252();
    return codepage("Windows-" + std::to_string(seite), *tabelle);
}

}  // namespace cdb2xls

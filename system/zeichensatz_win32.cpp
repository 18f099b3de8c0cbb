// Code pages through Windows: each of the 256 bytes as the code page reads
// it alone.
#include "system/zeichensatz.h"

#include <windows.h>

#include <cstdlib>

namespace cdb2xls {
namespace {

// The table of code page `seite`, where it has one byte a character and
// ASCII below; empty otherwise.
std::optional<Zeichentabelle> tabelleVon(UINT seite) {
    CPINFO info{};
    if (!GetCPInfo(seite, &info) || info.MaxCharSize != 1) return std::nullopt;
    Zeichentabelle tabelle{};
    for (std::size_t byte = 0; byte < tabelle.size(); ++byte) {
        const char ein = static_cast<char>(byte);
        wchar_t aus[2] = {};
        const int n = MultiByteToWideChar(seite, MB_ERR_INVALID_CHARS, &ein, 1, aus, 2);
        tabelle[byte] = n == 1 ? static_cast<char32_t>(aus[0]) : static_cast<char32_t>(byte);
        if (byte < 0x80 && tabelle[byte] != byte) return std::nullopt;
    }
    return tabelle;
}

}  // namespace

std::optional<Zeichentabelle> zeichensatz(const std::string& name, std::string& grund) {
    // "CP1250", "WINDOWS-1250": the number of the code page.
    const std::size_t ziffern = name.find_first_of("0123456789");
    const UINT seite = ziffern == std::string::npos ? 0 : static_cast<UINT>(std::strtoul(name.c_str() + ziffern, nullptr, 10));
    CPINFO info{};
    if (seite == 0 || !GetCPInfo(seite, &info)) {
        grund = "unbekannter Zeichensatz";
        return std::nullopt;
    }
    auto tabelle = tabelleVon(seite);
    if (!tabelle) grund = "kein Zeichensatz mit einem Byte je Zeichen";
    return tabelle;
}

const Zeichentabelle& systemZeichensatz() {
    // Windows-1252 as it always was, where the system's code page is that
    // or one of several bytes a character, which a table cannot hold.
    static const Zeichentabelle tabelle = tabelleVon(GetACP()).value_or(windows1252());
    return tabelle;
}

}  // namespace cdb2xls

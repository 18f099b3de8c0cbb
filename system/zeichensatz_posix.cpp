// Code pages through iconv (glibc's on Linux, musl's in the page): each of
// the 256 bytes is converted on its own, which also shows a code page of
// more than one byte a character (its lead bytes are incomplete alone).
#include "system/zeichensatz.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

namespace cdb2xls {

std::optional<Zeichentabelle> zeichensatz(const std::string& name, std::string& grund) {
    const iconv_t wandler = ::iconv_open("UTF-32LE", name.c_str());
    if (wandler == reinterpret_cast<iconv_t>(-1)) {
        grund = "unbekannter Zeichensatz";
        return std::nullopt;
    }
    Zeichentabelle tabelle{};
    for (std::size_t byte = 0; byte < tabelle.size(); ++byte) {
        char ein = static_cast<char>(byte);
        unsigned char aus[16] = {};
        char* von = &ein;
        char* nach = reinterpret_cast<char*>(aus);
        std::size_t einLinks = 1, ausLinks = sizeof aus;
        ::iconv(wandler, nullptr, nullptr, nullptr, nullptr);  // the initial state for each byte
        const std::size_t ergebnis = ::iconv(wandler, &von, &einLinks, &nach, &ausLinks);
        const std::size_t geschrieben = sizeof aus - ausLinks;
        if (ergebnis == static_cast<std::size_t>(-1) && errno == EILSEQ) {
            tabelle[byte] = static_cast<char32_t>(byte);  // a byte the code page leaves open: its control character
        } else if (ergebnis == static_cast<std::size_t>(-1) || geschrieben != 4) {
            grund = "kein Zeichensatz mit einem Byte je Zeichen";
            break;
        } else {
            tabelle[byte] = static_cast<char32_t>(aus[0] | aus[1] << 8 | aus[2] << 16 | static_cast<char32_t>(aus[3]) << 24);
        }
        if (byte < 0x80 && tabelle[byte] != byte) {
            grund = "kein Zeichensatz mit ASCII in der unteren Hälfte";
            break;
        }
    }
    ::iconv_close(wandler);
    if (!grund.empty()) return std::nullopt;
    return tabelle;
}

const Zeichentabelle& systemZeichensatz() { return windows1252(); }

}  // namespace cdb2xls

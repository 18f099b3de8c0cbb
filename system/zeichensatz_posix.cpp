// Code pages through iconv (glibc's on Linux, musl's in the page): each of
// the 256 bytes is converted on its own, which also shows a code page of
// more than one byte a character (its lead bytes are incomplete alone).
#include "system/zeichensatz.h"

#include <iconv.h>

#include <cerrno>
#include <bitset>

namespace cdb2xls {
namespace {

// Each byte's character in the code page `name`, with the bytes iconv finds
// no character for in `ohne`; nothing, with the reason, where the name is
// unknown or the code page not one of one byte a character.
std::optional<Zeichentabelle> iconvTabelle(const std::string& name, std::bitset<256>& ohne, std::string& grund) {
    const iconv_t wandler = ::iconv_open("UTF-32LE", name.c_str());
    if (wandler == reinterpret_cast<iconv_t>(-1)) {
        grund = "unbekannter Zeichensatz";
        return std::nullopt;
    }
    Zeichentabelle tabelle{};
    for (std::size_t byte = 0; byte < tabelle.size() && grund.empty(); ++byte) {
        char ein = static_cast<char>(byte);
        unsigned char aus[16] = {};
        char* von = &ein;
        char* nach = reinterpret_cast<char*>(aus);
        std::size_t einLinks = 1, ausLinks = sizeof aus;
        ::iconv(wandler, nullptr, nullptr, nullptr, nullptr);  // the initial state for each byte
        std::size_t ergebnis = ::iconv(wandler, &von, &einLinks, &nach, &ausLinks);
        const bool ungueltig = ergebnis == static_cast<std::size_t>(-1) && errno == EILSEQ;
        // glibc holds back a letter of Windows-1255 and 1258 that a
        // following accent could join; alone, it comes out here. A byte is
        // one character, as Windows reads these code pages.
        if (ergebnis != static_cast<std::size_t>(-1)) ergebnis = ::iconv(wandler, nullptr, nullptr, &nach, &ausLinks);
        const std::size_t geschrieben = sizeof aus - ausLinks;
        if (ungueltig) {
            ohne[byte] = true;
        } else if (ergebnis == static_cast<std::size_t>(-1) || geschrieben != 4) {
            grund = "kein Zeichensatz mit einem Byte je Zeichen";
        } else {
            tabelle[byte] = static_cast<char32_t>(aus[0] | aus[1] << 8 | aus[2] << 16 | static_cast<char32_t>(aus[3]) << 24);
        }
    }
    ::iconv_close(wandler);
    if (!grund.empty()) return std::nullopt;
    return tabelle;
}

// The number of the Windows code page whose table this is, whatever name
// iconv knows it by (CP1253, WINDOWS-1253, MS-GREEK); 0 for any other.
unsigned windowsNummer(const Zeichentabelle& tabelle, const std::bitset<256>& ohne) {
    for (const unsigned nummer : kWindowsCodepages) {
        std::bitset<256> ohneBeiWindows;
        std::string grund;
        const auto vergleich = iconvTabelle("WINDOWS-" + std::to_string(nummer), ohneBeiWindows, grund);
        if (vergleich && *vergleich == tabelle && ohneBeiWindows == ohne) return nummer;
    }
    return 0;
}

}  // namespace

std::optional<Zeichensatz> zeichensatz(const std::string& name, std::string& grund) {
    if (istUtf8Name(name)) {
        Zeichensatz satz = systemZeichensatz();
        satz.lesart = Zeichensatz::Lesart::utf8;
        return satz;
    }
    // iconv would take "CP1252//TRANSLIT" and "//IGNORE", but neither does
    // here what it says: a byte is one character, and an open one is kept.
    if (name.find('/') != std::string::npos) {
        grund = "nur der Name eines Zeichensatzes, ohne Zusatz wie „//TRANSLIT“ oder „//IGNORE“";
        return std::nullopt;
    }
    std::bitset<256> ohne;
    auto tabelle = iconvTabelle(name, ohne, grund);
    if (!tabelle) return std::nullopt;
    for (std::size_t byte = 0; byte < 0x80; ++byte) {
        if (ohne[byte] || (*tabelle)[byte] != byte) {
            grund = "kein Zeichensatz mit ASCII in der unteren Hälfte";
            return std::nullopt;
        }
    }
    // Where iconv has no character, the workbook holds what Windows makes of
    // the byte, so it holds the same cells as the Windows program's; and a
    // warning names the code page as the Windows program does.
    const unsigned nummer = windowsNummer(*tabelle, ohne);
    for (std::size_t byte = 0x80; byte < tabelle->size(); ++byte) {
        if (ohne[byte]) (*tabelle)[byte] = windowsZeichen(nummer, static_cast<unsigned char>(byte));
    }
    Zeichensatz satz = codepage(nummer != 0 ? "Windows-" + std::to_string(nummer) : name, *tabelle,
                                Zeichensatz::Lesart::codepage);
    if (satz.offen.count() == 0x80) {
        grund = "keine Zeichen über 0x7F (wie ASCII); eine Liste nur in ASCII liest cdb2xls ohne --zeichensatz ebenso";
        return std::nullopt;
    }
    return satz;
}

Zeichensatz systemZeichensatz() { return windows1252(); }

}  // namespace cdb2xls

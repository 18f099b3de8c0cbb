#include "zeichensatz.h"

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

}  // namespace

const Zeichentabelle& windows1252() { return kWindows1252; }

}  // namespace cdb2xls

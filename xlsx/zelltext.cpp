#include "xlsx/zelltext.h"

#include <algorithm>

namespace cdb2xls {
namespace {

constexpr char kMaskierterUnterstrich[] = "_x005F_";
constexpr char kMaskiertesNul[] = "_x0000_";
constexpr std::size_t kMaskenlaenge = 7;
constexpr char32_t kErsatzzeichen = 0xFFFD;

// The most bytes a cell's text can come from: every character of it takes
// at most 4 (UTF-8), so a cell cut short has been cut before their end.
constexpr std::size_t kRohgrenze = 4 * (Zelltext::kHoechstlaenge + 1);

// The UTF-8 form of one character.
std::string utf8(char32_t c) {
    std::string text;
    if (c < 0x80) {
        text += static_cast<char>(c);
    } else if (c < 0x800) {
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        text += static_cast<char>(0xE0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (c >> 18));
        text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
    return text;
}

// What may follow the lead byte `byte` of a UTF-8 character (Unicode's table
// of well-formed sequences: no overlong forms, no surrogates, nothing beyond
// U+10FFFF): how many bytes and the range of the first; false for a byte
// that starts no character.
bool folgeVon(unsigned char byte, int& anzahl, unsigned char& von, unsigned char& bis) {
    von = 0x80;
    bis = 0xBF;
    if (byte >= 0xC2 && byte <= 0xDF) {
        anzahl = 1;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
        anzahl = 2;
        if (byte == 0xE0) von = 0xA0;
        if (byte == 0xED) bis = 0x9F;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
        anzahl = 3;
        if (byte == 0xF0) von = 0x90;
        if (byte == 0xF4) bis = 0x8F;
    } else {
        return false;
    }
    return true;
}

}  // namespace

void Zelltext::pruefeUtf8(unsigned char byte) {
    if (folgebytes_ > 0) {
        if (byte < folgeVon_ || byte > folgeBis_) utf8Gueltig_ = false;
        --folgebytes_;
        folgeVon_ = 0x80;
        folgeBis_ = 0xBF;
        return;
    }
    if (byte < 0x80) return;
    ueberAscii_ = true;
    if (!folgeVon(byte, folgebytes_, folgeVon_, folgeBis_)) utf8Gueltig_ = false;
}

void Zelltext::anhaengen(const char* daten, std::size_t anzahl) {
    gelesen_ = false;
    if (satz_->lesart == Zeichensatz::Lesart::automatisch && utf8Gueltig_) {
        for (std::size_t i = 0; i < anzahl && utf8Gueltig_; ++i) pruefeUtf8(static_cast<unsigned char>(daten[i]));
    }
    if (roh_.size() < kRohgrenze) roh_.append(daten, std::min(anzahl, kRohgrenze - roh_.size()));
}

void Zelltext::anfuegen(const char* utf8, std::size_t laenge, std::size_t gezaehlt) {
    if (gekuerzt_) return;
    if (gezaehlt_ + gezaehlt > kHoechstlaenge) {
        gekuerzt_ = true;
        return;
    }
    text_.append(utf8, laenge);
    gezaehlt_ += gezaehlt;
    ++zeichen_;
    if (laenge == 1 && *utf8 == '\n') {
        zeile_ = 0;
    } else {
        breite_ = std::max(breite_, ++zeile_);
    }
}

void Zelltext::zeichen(char32_t c) {
    if (unterstrich_) {
        unterstrich_ = false;
        // "_x" could be read as the start of an escape: its "_" is escaped.
        if (c == 'x') {
            anfuegen(kMaskierterUnterstrich, kMaskenlaenge, kMaskenlaenge);
        } else {
            anfuegen("_", 1, 1);
        }
    }
    if (c == '_') {
        unterstrich_ = true;
    } else if (c == 0) {
        anfuegen(kMaskiertesNul, kMaskenlaenge, kMaskenlaenge);
    } else if (c < 0x80) {
        const char ascii = static_cast<char>(c);
        anfuegen(&ascii, 1, 1);
    } else {
        const std::string folge = utf8(c);
        anfuegen(folge.data(), folge.size(), c > 0xFFFF ? 2 : 1);
    }
}

void Zelltext::unlesbaresByte(unsigned char byte) {
    if (gekuerzt_) return;  // not in the cell
    if (unlesbar_ == 0) erstesUnlesbares_ = byte;
    ++unlesbar_;
}

// Bytes that make no UTF-8 character (only where UTF-8 was chosen) stand
// as U+FFFD, each run of them that starts a character but breaks off once,
// as Windows reads them too.
void Zelltext::lesenUtf8() {
    for (std::size_t i = 0; i < roh_.size() && !gekuerzt_;) {
        const auto byte = static_cast<unsigned char>(roh_[i]);
        int anzahl = 0;
        unsigned char von = 0, bis = 0;
        if (byte < 0x80) {
            zeichen(byte);
            ++i;
            continue;
        }
        if (!folgeVon(byte, anzahl, von, bis)) {
            zeichen(kErsatzzeichen);
            unlesbaresByte(byte);
            ++i;
            continue;
        }
        char32_t c = byte & (anzahl == 1 ? 0x1F : anzahl == 2 ? 0x0F : 0x07);
        std::size_t k = 1;
        for (; k <= static_cast<std::size_t>(anzahl) && i + k < roh_.size(); ++k) {
            const auto folge = static_cast<unsigned char>(roh_[i + k]);
            if (folge < von || folge > bis) break;
            c = c << 6 | (folge & 0x3F);
            von = 0x80;
            bis = 0xBF;
        }
        if (k <= static_cast<std::size_t>(anzahl)) {
            zeichen(kErsatzzeichen);
            unlesbaresByte(byte);
        } else {
            zeichen(c);
        }
        i += k;
    }
}

void Zelltext::lesenCodepage() {
    for (std::size_t i = 0; i < roh_.size() && !gekuerzt_; ++i) {
        const auto byte = static_cast<unsigned char>(roh_[i]);
        zeichen(byte < 0x80 ? char32_t{byte} : satz_->tabelle[byte]);
        if (satz_->offen[byte]) unlesbaresByte(byte);
    }
}

void Zelltext::ergebnisLeeren() {
    text_.clear();
    gezaehlt_ = 0;
    zeichen_ = 0;
    zeile_ = 0;
    breite_ = 0;
    unterstrich_ = false;
    gekuerzt_ = false;
    alsUtf8_ = false;
    unlesbar_ = 0;
    erstesUnlesbares_ = 0;
}

void Zelltext::lesen() {
    ergebnisLeeren();
    // Decided for each cell, not for the whole list: the workbook is written
    // while the list streams past, and a list that gained entries from
    // another program may hold both. A cell in a code page that happens to
    // be valid UTF-8 beyond ASCII needs a capital letter (0xC2-0xF4 in
    // Windows-1252: Â to ô) followed only by symbols or punctuation
    // (0x80-0xBF: € „ … ™ ¡ « »), no name or title is written so.
    switch (satz_->lesart) {
        case Zeichensatz::Lesart::utf8: alsUtf8_ = true; break;
        case Zeichensatz::Lesart::codepage: alsUtf8_ = false; break;
        case Zeichensatz::Lesart::automatisch: alsUtf8_ = ueberAscii_ && utf8Gueltig_ && folgebytes_ == 0; break;
    }
    if (alsUtf8_) {
        lesenUtf8();
    } else {
        lesenCodepage();
    }
    if (unterstrich_) {  // the cell ends with "_"
        unterstrich_ = false;
        anfuegen("_", 1, 1);
    }
    gelesen_ = true;
}

const std::string& Zelltext::text() {
    if (!gelesen_) lesen();
    return text_;
}

void Zelltext::leeren() {
    roh_.clear();
    gelesen_ = false;
    folgebytes_ = 0;
    folgeVon_ = 0x80;
    folgeBis_ = 0xBF;
    utf8Gueltig_ = true;
    ueberAscii_ = false;
    ergebnisLeeren();
}

}  // namespace cdb2xls

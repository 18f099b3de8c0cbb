#include "xlsx/zelltext.h"

#include <array>
#include <cstdint>

namespace cdb2xls {
namespace {

constexpr char kMaskierterUnterstrich[] = "_x005F_";
constexpr char kMaskiertesNul[] = "_x0000_";
constexpr std::size_t kMaskenlaenge = 7;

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

}  // namespace

void Zelltext::anfuegen(const char* utf8, std::size_t laenge, std::size_t gezaehlt) {
    if (gekuerzt_) return;
    if (gezaehlt_ + gezaehlt > kHoechstlaenge) {
        gekuerzt_ = true;
        return;
    }
    text_.append(utf8, laenge);
    gezaehlt_ += gezaehlt;
    ++zeichen_;
}

void Zelltext::zeichen(unsigned char byte) {
    if (unterstrich_) {
        unterstrich_ = false;
        // "_x" could be read as the start of an escape: its "_" is escaped.
        if (byte == 'x') {
            anfuegen(kMaskierterUnterstrich, kMaskenlaenge, kMaskenlaenge);
        } else {
            anfuegen("_", 1, 1);
        }
    }
    if (byte == '_') {
        unterstrich_ = true;
    } else if (byte == '\0') {
        anfuegen(kMaskiertesNul, kMaskenlaenge, kMaskenlaenge);
    } else if (byte < 0x80) {
        const char c = static_cast<char>(byte);
        anfuegen(&c, 1, 1);
    } else {
        const std::string zeichen = utf8((*tabelle_)[byte]);
        anfuegen(zeichen.data(), zeichen.size(), 1);
    }
}

void Zelltext::anhaengen(const char* daten, std::size_t anzahl) {
    for (std::size_t i = 0; i < anzahl && !gekuerzt_; ++i) zeichen(static_cast<unsigned char>(daten[i]));
}

const std::string& Zelltext::text() {
    if (unterstrich_) {  // the cell ends with "_"
        unterstrich_ = false;
        anfuegen("_", 1, 1);
    }
    return text_;
}

void Zelltext::leeren() {
    text_.clear();
    gezaehlt_ = 0;
    zeichen_ = 0;
    unterstrich_ = false;
    gekuerzt_ = false;
}

}  // namespace cdb2xls

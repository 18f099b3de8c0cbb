// The text of one cell as a workbook holds it. The table's bytes are read
// through the run's Zeichensatz (convert/zeichensatz.h): as UTF-8 or in a
// code page. A workbook holds UTF-8 in XML, where a few characters need
// Excel's escape "_xHHHH_": the writing library escapes the control
// characters, and NUL (which cannot pass it in a C string) and a literal
// "_x" (which a reader would take for the start of an escape) are escaped
// here. A cell holds at most 32,767 characters as Excel counts them (in
// UTF-16): a character of the text the library is given is one, two beyond
// U+FFFF (which the library would count once), so an escape made here counts
// as its 7, a control character the library escapes itself as 1. The rest
// is cut off.
#pragma once

#include "convert/zeichensatz.h"

#include <cstddef>
#include <string>

namespace cdb2xls {

class Zelltext {
public:
    static constexpr std::size_t kHoechstlaenge = 32767;

    // The bytes are read as `satz` says; it must outlive the cell.
    explicit Zelltext(const Zeichensatz& satz) : satz_(&satz) {}

    // Appends the next bytes of the cell's text.
    void anhaengen(const char* daten, std::size_t anzahl);
    bool leer() const { return roh_.empty(); }
    // The text, UTF-8 and escaped; at most kHoechstlaenge characters as
    // Excel counts them. The cell is read when it is complete:
    // whether it is UTF-8 shows only at its end.
    const std::string& text();

    // What text() found:
    // how many characters of the cell's own text it holds (an escape made
    // here stands for one);
    std::size_t zeichen() const { return zeichen_; }
    // how many characters its longest line holds (a LF in a cell breaks it);
    std::size_t breite() const { return breite_; }
    // whether characters were cut off;
    bool gekuerzt() const { return gekuerzt_; }
    // how many of its bytes stand for no character (bytes the code page
    // leaves open, or no UTF-8 where the cell was read as UTF-8), and the
    // first of them;
    std::size_t unlesbar() const { return unlesbar_; }
    unsigned char erstesUnlesbares() const { return erstesUnlesbares_; }
    // whether it was read as UTF-8.
    bool alsUtf8() const { return alsUtf8_; }

    void leeren();

private:
    void lesen();
    void ergebnisLeeren();  // what lesen() finds, as before it
    void lesenUtf8();
    void lesenCodepage();
    void zeichen(char32_t c);
    void anfuegen(const char* utf8, std::size_t laenge, std::size_t gezaehlt);
    void unlesbaresByte(unsigned char byte);
    void pruefeUtf8(unsigned char byte);

    const Zeichensatz* satz_;
    std::string roh_;   // the cell's bytes, as many as its text can hold
    std::string text_;
    bool gelesen_ = false;
    // The UTF-8 check runs over every byte of the cell, also those beyond roh_.
    int folgebytes_ = 0;              // continuation bytes still expected
    unsigned char folgeVon_ = 0x80;   // the range of the next continuation byte
    unsigned char folgeBis_ = 0xBF;
    bool utf8Gueltig_ = true;
    bool ueberAscii_ = false;
    std::size_t gezaehlt_ = 0;  // characters as the writing library counts them
    std::size_t zeichen_ = 0;   // characters of the cell's own text
    std::size_t zeile_ = 0;     // characters of its line so far
    std::size_t breite_ = 0;
    bool unterstrich_ = false;  // a "_" waits for the next character
    bool gekuerzt_ = false;
    bool alsUtf8_ = false;
    std::size_t unlesbar_ = 0;
    unsigned char erstesUnlesbares_ = 0;
};

}  // namespace cdb2xls

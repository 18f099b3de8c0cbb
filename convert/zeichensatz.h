// How the bytes of a cdb file are read as characters. A cdb file is text in
// a code page of one byte a character, the system's: Windows-1252 in western
// Europe, 1250 in central Europe, 1251 for Cyrillic, ... The text table
// copies the bytes as they are, so the spreadsheet reads them in its
// system's code page; a workbook holds Unicode, so it reads them through
// such a table.
#pragma once

#include <array>

namespace cdb2xls {

// The character of each byte.
using Zeichentabelle = std::array<char32_t, 256>;

// Windows-1252; the five bytes it leaves open stand for the control
// characters of the same number.
const Zeichentabelle& windows1252();

}  // namespace cdb2xls

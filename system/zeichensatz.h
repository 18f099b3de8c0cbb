// The code pages the system knows, for the workbook (convert/zeichensatz.h):
// through iconv on Linux and in the page (zeichensatz_posix.cpp), through
// the code pages of Windows there (zeichensatz_win32.cpp).
#pragma once

#include "convert/zeichensatz.h"

#include <optional>
#include <string>

namespace cdb2xls {

// What --zeichensatz=NAME chooses (Linux and the page; the Windows program
// reads the system's code page): "UTF-8" reads every cell as UTF-8; a code
// page's name ("CP1250", "WINDOWS-1251", as the system names them) reads
// every cell in that code page. Nothing, with the reason in `grund`, for a
// name the system does not know, a name with a suffix ("//TRANSLIT"), a
// code page of more than one byte a character or without ASCII in its lower
// half, and one with no characters above it (ASCII).
std::optional<Zeichensatz> zeichensatz(const std::string& name, std::string& grund);

// What a run chooses without the option: a cell in UTF-8 as UTF-8, any other
// in the code page a cdb file of this system is in: on Windows the system's
// ANSI code page, where it has one byte a character; elsewhere Windows-1252.
Zeichensatz systemZeichensatz();

}  // namespace cdb2xls

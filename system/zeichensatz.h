// The code pages the system knows, as tables for the workbook
// (convert/zeichensatz.h): through iconv on Linux and in the page
// (zeichensatz_posix.cpp), through the code pages of Windows there
// (zeichensatz_win32.cpp).
#pragma once

#include "convert/zeichensatz.h"

#include <optional>
#include <string>

namespace cdb2xls {

// The table of the code page `name` ("CP1250", "WINDOWS-1251", as the
// system names them); nothing, with the reason in `grund`, for a name the
// system does not know, or a code page that is not one of one byte a
// character with ASCII in its lower half, as a cdb file's is.
std::optional<Zeichentabelle> zeichensatz(const std::string& name, std::string& grund);

// The code page a cdb file of this system is in: on Windows the system's
// ANSI code page, where it has one byte a character; elsewhere Windows-1252.
const Zeichentabelle& systemZeichensatz();

}  // namespace cdb2xls

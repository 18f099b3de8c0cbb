// How a table takes the place of an earlier file of its name: it is written
// into a file of its own beside the target and moved over the target only
// when complete, with the earlier file's permissions and owner, and never
// over the input it is made from. One protocol for every platform; the
// platform supplies the system calls (dateien.h).
#pragma once

#include "dateien.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace cdb2xls {

// The table would replace the input it is made from.
struct AusgabeIstEingabe : SchreibFehler {
    AusgabeIstEingabe() : SchreibFehler("Ausgabe wäre die Eingabe") {}
};

// An output file being written. Until abschliessen() succeeds nothing of it
// replaces an earlier file of the same name; destroying an Ausgabe that was
// not finished discards what was written.
class Ausgabe {
public:
    virtual ~Ausgabe() = default;
    // Writes all `anzahl` bytes or throws SchreibFehler.
    virtual void schreibe(const char* daten, std::size_t anzahl) = 0;
    // Makes the written bytes the file's content. Throws SchreibFehler,
    // AusgabeIstEingabe.
    virtual void abschliessen() = 0;
    // A numbered entry was left out: its column lies beyond the columns a
    // row can have. A format that counts what it cannot hold counts it too.
    virtual void jenseitsDerSpalten() {}
};

// The output for a table at `pfad`, made from the open input `eingabe`.
// - A file there that is the input, by whatever path, is refused.
// - An existing file there that may not be written is refused, as opening
//   it for writing would be; a device or a FIFO is written straight into.
// - Otherwise the table goes into a file beside the target, unnamed where
//   the platform allows, and replaces the target when complete.
// - Where the folder takes no new file, or the system would not let a new
//   file replace the existing one, but that file may be written, it is
//   written in place; it is emptied only when the first bytes of the table
//   come, so a run that fails before that leaves it as it was (a workbook
//   comes whole, once packed and checked), one that fails later incomplete.
// Throws AusgabeIstEingabe, SchreibFehler.
std::unique_ptr<Ausgabe> ausgabeErstellen(Dateien& dateien, const std::string& pfad, Eingabe& eingabe);

// The name of a file beside the target while the table is written: short
// and always of the same length, so any name the target may have leaves
// room for it. `zahl` makes it unique; two digits at its end check it.
std::string zwischenname(std::uint64_t zahl);
// Whether `name` is one that zwischenname() gives, its check digits too.
bool istZwischenname(const std::string& name);

}  // namespace cdb2xls

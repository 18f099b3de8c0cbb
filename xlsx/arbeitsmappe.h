// The table as an Office Open XML workbook (.xlsx), for --xlsx: one
// worksheet with the grid of the TAB-separated table, every cell text.
// The writer (arbeitsmappe_xlsx.cpp, with libxlsxwriter) is a module of its
// own on Linux, loaded only by a run that writes a workbook
// (arbeitsmappe_laden.cpp), and linked in where there are no modules
// (arbeitsmappe_fest.cpp: cdb2xls.exe and the page); a build without the
// library says so at a run that asks for it (arbeitsmappe_ohne.cpp).
#pragma once

#include "convert/format.h"
#include "convert/zeichensatz.h"

#include <functional>
#include <memory>
#include <string>

namespace cdb2xls {

// A warning about what the workbook could not hold (an item cut off,
// columns left out); the run still succeeds.
using Warnung = std::function<void(const std::string& text)>;

// The workbook format, which reads the table's bytes through `satz`;
// null where it cannot be had, with the reason in `grund`.
std::unique_ptr<Tabellenformat> arbeitsmappenFormat(Warnung warnen, std::string& grund,
                                                    const Zeichensatz& satz = windows1252());

}  // namespace cdb2xls

#ifdef _WIN32
#define CDB2XLS_MODULFUNKTION  // linked in: nothing to export
#else
#define CDB2XLS_MODULFUNKTION __attribute__((visibility("default")))
#endif

// The module's function is found by this name. Its number goes up whenever
// what the function takes changes (2: a Zeichensatz, where 1 took a table of
// 256 characters): a program beside a module of another build, or finding
// an installed one of another version, finds no such function there and
// says the module is not available, instead of handing it objects it reads
// otherwise.
#define CDB2XLS_ARBEITSMAPPE_FUNKTION cdb2xls_arbeitsmappe_2
#define CDB2XLS_TEXT(name) CDB2XLS_TEXT_(name)
#define CDB2XLS_TEXT_(name) #name

extern "C" {
// The module's one function: the output that turns the table's bytes, read
// through `satz`, into a workbook written into `datei` (which it takes
// over), for the path `pfad`. Throws SchreibFehler.
CDB2XLS_MODULFUNKTION cdb2xls::Ausgabe* CDB2XLS_ARBEITSMAPPE_FUNKTION(cdb2xls::Ausgabe* datei,
                                                                      const std::string* pfad,
                                                                      const cdb2xls::Warnung* warnen,
                                                                      const cdb2xls::Zeichensatz* satz);
using Cdb2xlsArbeitsmappe = cdb2xls::Ausgabe* (*)(cdb2xls::Ausgabe*, const std::string*, const cdb2xls::Warnung*,
                                                  const cdb2xls::Zeichensatz*);
}

namespace cdb2xls {
// The workbook format whose outputs come from the writer's function `neu`.
std::unique_ptr<Tabellenformat> arbeitsmappenFormatMit(Cdb2xlsArbeitsmappe neu, Warnung warnen,
                                                      const Zeichensatz& satz);
}  // namespace cdb2xls

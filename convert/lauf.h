// One conversion run as every front end starts it: the command line, the
// Windows command line and both drop windows.
#pragma once

#include "ausgang.h"
#include "dateien.h"
#include "format.h"
#include "pfad.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace cdb2xls {

// Where a run's notices go: a message box, a line on stderr, or both.
class Meldestelle {
public:
    virtual ~Meldestelle() = default;
    // The run failed; `hinweis` says why.
    virtual void melden(const Hinweis& hinweis) = 0;
    // The run succeeded, but the input `eingabe` has no "<LIST>" line, so
    // the table is empty; `lfAllein`: its lines end in LF alone, which
    // makes the whole file one line. Nothing is said by default.
    virtual void ohneListe(const std::string& eingabe, bool lfAllein) {
        (void)eingabe;
        (void)lfAllein;
    }
};

// The output name of a run: `ausgabe`, or, when none is given (empty), the
// input's own name, so that the table lands beside the input and is named
// after it ("CDs.cdb" gives "CDs.cdb.xls").
std::string ausgabeName(const std::string& eingabe, const std::string& ausgabe);

// A second file name that is an existing cdb file is no output name: a
// shell's "cdb2xls *.cdb", or Explorer's "Senden an" with two files, would
// write the first one's table in place of the second one's. The notice for
// such a call (a wrong call: exit status 2), or nothing.
std::optional<Hinweis> ausgabeIstCdbDatei(Dateien& dateien, const std::string& ausgabe);

// A second file name that is a folder (an existing one, or a name ending in
// one of the platform's separators `trenner`) is no output name either: the
// table would be the hidden "ORDNER/.xls". The notice for such a call (exit
// status 2), which names what was probably meant, or nothing.
std::optional<Hinweis> ausgabeIstOrdner(Dateien& dateien, const std::string& eingabe, const std::string& ausgabe,
                                        std::string_view trenner = kPosixTrenner);

// What a window does with a dropped file: the front end's own call of
// umwandeln, with the window's Meldestelle; the program's exit status. The
// window hands the path back, so a drop starts a run as the command line does.
using Umwandlung = std::function<int(const std::string& pfad, Meldestelle& fenster)>;

// Converts the list section of `eingabe` into the table
// ausgabeName(eingabe, ausgabe) + ".xls" (or, with a `format`, + its ending,
// in its form) and hands a notice to `meldestelle`. The front end ends the
// program with the result's exit status.
Ausgang umwandeln(Dateien& dateien, Meldestelle& meldestelle, std::string eingabe, std::string ausgabe,
                  Tabellenformat* format = nullptr);

}  // namespace cdb2xls

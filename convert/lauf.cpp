/*
 * Fixes a run's output name, turns second names that are an existing cdb file or a folder into a
 * notice, and carries out one run: umwandeln builds a Form1 with the standard block size, names
 * the files, runs exportieren once and reports the result to the Meldestelle.
 */
#include "lauf.h"

#include "form1.h"

#include <string_view>
#include <utility>

namespace cdb2xls {

std::string ausgabeName(const std::string& eingabe, const std::string& ausgabe) {
    return ausgabe.empty() ? eingabe : ausgabe;
}

std::optional<Hinweis> ausgabeIstCdbDatei(Dateien& dateien, const std::string& ausgabe) {
    constexpr std::string_view kEndung = ".cdb";
    if (ausgabe.size() < kEndung.size()) return std::nullopt;
    std::string endung = ausgabe.substr(ausgabe.size() - kEndung.size());
    // Lower-cases ASCII letters only, so "CDs.CDB" counts as a cdb ending as well.
    for (char& c : endung) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (endung != kEndung || dateien.art(ausgabe) != Dateiart::Datei) return std::nullopt;
    return Hinweis{kHinweisTitel, "„" + ausgabe + "“ ist eine cdb-Datei, kein Ausgabename;",
                   "jede cdb-Datei wird für sich umgewandelt (" + std::string(kProgramm) + " DATEI.cdb)", {}};
}

std::optional<Hinweis> ausgabeIstOrdner(Dateien& dateien, const std::string& eingabe, const std::string& ausgabe,
                                        std::string_view trenner) {
    if (ausgabe.empty()) return std::nullopt;
    // A name ending in a separator counts as a folder without a look at the file system; an
    // existing folder "out" with trenner "/" becomes "out/", so input "a/CDs.cdb" gives the
    // suggestion "out/CDs.cdb".
    const bool endetMitTrenner = trenner.find(ausgabe.back()) != std::string_view::npos;
    if (!endetMitTrenner && dateien.art(ausgabe) != Dateiart::Ordner) return std::nullopt;
    const std::string ordner = endetMitTrenner ? ausgabe : ausgabe + std::string(1, trenner.front());
    return Hinweis{kHinweisTitel, "„" + ausgabe + "“ ist ein Ordner, kein Ausgabename;",
                   "gemeint ist wohl " + std::string(kProgramm) + " " + eingabe + " " + ordner + nameTeil(eingabe, trenner),
                   {}};
}

Ausgang umwandeln(Dateien& dateien, Meldestelle& meldestelle, std::string eingabe, std::string ausgabe,
                  Tabellenformat* format) {
    Form1 form(dateien, Form1::kBlockgroesse, format);
    std::string ziel = ausgabeName(eingabe, ausgabe);
    form.dateienNennen(std::move(eingabe), std::move(ziel));
    const Ausgang ausgang = form.exportieren();
    // A notice wins; the no-list message comes only from a run without one.
    if (ausgang.hinweis) {
        meldestelle.melden(*ausgang.hinweis);
    } else if (!ausgang.listeGefunden) {
        meldestelle.ohneListe(form.eingabedatei(), ausgang.lfAllein);
    }
    return ausgang;
}

}  // namespace cdb2xls

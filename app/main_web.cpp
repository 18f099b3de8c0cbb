// cdb2xls in the browser: the run the page's worker starts for a dropped
// file, with its notices handed to the worker's script, which shows them as
// the window does.
#include "convert/lauf.h"
#include "system/dateien_web.h"
#if CDB2XLS_SEITE_XLSX
#include "system/zeichensatz.h"
#include "xlsx/arbeitsmappe.h"
#endif

#include <emscripten.h>

#include <memory>

EM_JS(void, cdb2xls_hinweis, (const char* titel, const char* text, const char* zeile), {
    cdb2xlsArbeiter.hinweis(UTF8ToString(titel), UTF8ToString(text), UTF8ToString(zeile));
});
EM_JS(void, cdb2xls_warnung, (const char* zeile), {
    cdb2xlsArbeiter.warnung(UTF8ToString(zeile));
});
// The rows of the table written, for the page's status line.
EM_JS(void, cdb2xls_zeilen, (double anzahl), {
    cdb2xlsArbeiter.zeilen(anzahl);
});

namespace {

class Seitenmeldung final : public cdb2xls::Meldestelle {
public:
    void melden(const cdb2xls::Hinweis& hinweis) override {
        // As the message box lays it out, a line end for each CR.
        cdb2xls_hinweis(hinweis.Titel.c_str(), hinweis.text("\n\n").c_str(), hinweis.zeile().c_str());
    }
    void ohneListe(const std::string& eingabe, bool lfAllein) override {
        cdb2xls_warnung(cdb2xls::ohneListeZeile(eingabe, lfAllein).c_str());
    }
};

}  // namespace

// Converts the file the worker holds under `name` into the table
// `name` + ".xls", or with `xlsx` into the workbook `name` + ".xlsx" (where
// the page has the workbook writer), its text read in the code page
// `zeichensatz` (empty: automatically, UTF-8 where a cell is, else
// Windows-1252); the program's exit status.
extern "C" EMSCRIPTEN_KEEPALIVE int cdb2xls_umwandeln(const char* name, int xlsx, const char* zeichensatz) {
    cdb2xls::web::BrowserDateien dateien(name);
    Seitenmeldung meldung;
    std::unique_ptr<cdb2xls::Tabellenformat> format;
#if CDB2XLS_SEITE_XLSX
    if (xlsx != 0) {
        std::string grund;
        cdb2xls::Zeichensatz zeichen = cdb2xls::systemZeichensatz();
        const std::string name = cdb2xls::ohneRaender(zeichensatz);
        if (!name.empty()) {
            const auto gewaehlt = cdb2xls::zeichensatz(name, grund);
            if (!gewaehlt) {
                meldung.melden({cdb2xls::kHinweisTitel, "Zeichensatz nicht verfügbar:", name, grund});
                return 2;
            }
            zeichen = *gewaehlt;
        }
        format = cdb2xls::arbeitsmappenFormat(
            [](const std::string& text) {
                cdb2xls_warnung(cdb2xls::warnungZeile(text).c_str());
            },
            grund, zeichen);
    }
#else
    (void)xlsx;
    (void)zeichensatz;
#endif
    const cdb2xls::Ausgang ausgang = cdb2xls::umwandeln(dateien, meldung, name, {}, format.get());
    cdb2xls_zeilen(static_cast<double>(ausgang.zeilen));
    return ausgang.exitStatus();
}

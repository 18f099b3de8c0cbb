#include "ausgang.h"

namespace cdb2xls {

std::string Hinweis::zeile() const {
    std::string z = std::string(kProgramm) + ": " + Meldung + " " + Pfad;
    if (!Grund.empty()) z += ": " + Grund;
    return z;
}

std::string warnungZeile(const std::string& text) { return std::string(kProgramm) + ": Warnung: " + text; }

std::string ohneListeZeile(const std::string& eingabe, bool lfAllein) {
    std::string zeile = std::string(kProgramm) + ": " + eingabe + ": kein <LIST>-Abschnitt gefunden";
    if (lfAllein) zeile += "; die Zeilen enden mit LF allein, eine cdb-Datei trennt Zeilen mit CR LF";
    return zeile;
}

}  // namespace cdb2xls

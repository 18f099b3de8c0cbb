/*
 * Builds the one-line stderr forms of notices and warnings, each starting with the program name.
 */
#include "ausgang.h"

namespace cdb2xls {

std::string Hinweis::zeile() const {
    std::string z = std::string(kProgramm) + ": " + Meldung + " " + Pfad;
    // With an empty Grund the line ends at the path, with no trailing colon.
    if (!Grund.empty()) z += ": " + Grund;
    return z;
}

std::string warnungZeile(const std::string& text) { return std::string(kProgramm) + ": Warnung: " + text; }

std::string ohneListeZeile(const std::string& eingabe, bool lfAllein) {
    std::string zeile = std::string(kProgramm) + ": " + eingabe + ": " + kOhneListe;
    if (lfAllein) zeile += std::string("; ") + kLfAllein;
    return zeile;
}


}  // namespace cdb2xls

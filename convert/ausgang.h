// How a conversion run ended. The core never ends the process or shows
// anything itself: the front end turns an Ausgang into a message box or a
// line on stderr and into the program's exit status.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cdb2xls {

// The program's name, as every line it writes on stderr begins.
inline constexpr char kProgramm[] = "cdb2xls";
// The title of every notice.
inline constexpr char kHinweisTitel[] = "Häää?";

// A message for the user: a box with the stop icon in the window, a line on
// the command line.
struct Hinweis {
    std::string Titel;    // "Häää?"
    std::string Meldung;  // e.g. "cdb-Datei nicht gefunden:"
    std::string Pfad;     // the file it is about
    std::string Grund;    // the system's reason, may be empty

    // The paragraphs of the message box: Meldung, Pfad (and Grund). Inline:
    // the window module lays out its box with it and holds no core.
    std::vector<std::string> absaetze() const {
        std::vector<std::string> a{Meldung, Pfad};
        if (!Grund.empty()) a.push_back(Grund);
        return a;
    }
    // The message box text: the paragraphs, each as `darstellen` gives it,
    // `zwischen` between them. Inline, for the window module too.
    template <typename Text, typename Darstellen>
    Text verbunden(const Text& zwischen, Darstellen darstellen) const {
        Text t;
        bool erster = true;
        for (const std::string& absatz : absaetze()) {
            if (!erster) t += zwischen;
            t += darstellen(absatz);
            erster = false;
        }
        return t;
    }
    // The same as UTF-8, with two CRs between the paragraphs as the
    // window's box has them (two LFs in the page).
    std::string text(std::string_view zwischen = "\r\r") const {
        return verbunden(std::string(zwischen), [](const std::string& absatz) { return absatz; });
    }
    // One line for stderr: "cdb2xls: Meldung Pfad" (": Grund").
    std::string zeile() const;
};

// The warning for an input without a "<LIST>" line, one line for stderr:
// "cdb2xls: CDs.cdb: kein <LIST>-Abschnitt gefunden", and why, where its
// lines end in LF alone (`lfAllein`).
std::string ohneListeZeile(const std::string& eingabe, bool lfAllein = false);
inline constexpr char kOhneListe[] = "kein <LIST>-Abschnitt gefunden";
inline constexpr char kLfAllein[] = "die Zeilen enden mit LF allein, eine cdb-Datei trennt Zeilen mit CR LF";
// The same as a message box says it, where notices are boxes: a run on the
// desktop shows no stderr, and a photo dropped by mistake must not pass in
// silence. Inline: the window module holds no core.
inline Hinweis ohneListeHinweis(const std::string& eingabe, bool lfAllein = false) {
    return Hinweis{kHinweisTitel, std::string(kOhneListe) + ":", eingabe, lfAllein ? kLfAllein : ""};
}

// A warning of a run that still succeeds, one line for stderr:
// "cdb2xls: Warnung: TEXT".
std::string warnungZeile(const std::string& text);

// The reason a run cannot write a workbook (the build or the installation
// lacks the writer) goes after this: "--xlsx ist nicht verfügbar: GRUND".
inline constexpr char kXlsxNichtVerfuegbar[] = "--xlsx ist nicht verfügbar:";

struct Ausgang {
    std::optional<Hinweis> hinweis;  // set when the run failed
    bool listeGefunden = true;       // false: the input holds no "<LIST>" line
    bool lfAllein = false;           // and a line before it held a LF: lines end in LF alone
    std::uint64_t zeilen = 0;        // the rows of the table written

    bool erfolgreich() const { return !hinweis.has_value(); }
    // 0 for a run that ended normally, 1 after a notice.
    int exitStatus() const { return erfolgreich() ? 0 : 1; }
};

}  // namespace cdb2xls

#include "ersetzung.h"

#include <algorithm>
#include <chrono>
#include <random>
#include <string_view>
#include <utility>
#include <vector>

namespace cdb2xls {
namespace {

// Names are random, so a taken one is a rare accident; this many in a row
// means something else is wrong.
constexpr int kNamensversuche = 100;

std::uint64_t zufallszahl() {
    std::uint64_t zahl = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    try {
        std::random_device zufall;
        zahl ^= (static_cast<std::uint64_t>(zufall()) << 32) | zufall();
    } catch (const std::exception&) {
        // No source of randomness: the clock alone still varies.
    }
    return zahl;
}

// Tries fresh names until `versuch(name)` takes one.
template <typename Versuch>
void mitFreiemNamen(Versuch&& versuch) {
    std::mt19937_64 zahlen(zufallszahl());
    for (int i = 0; i < kNamensversuche; ++i) {
        if (versuch(zwischenname(zahlen()))) return;
    }
    throw SchreibFehler("kein freier Name für eine Zwischendatei");
}

void pruefeNichtEingabe(const Dateikennung& ziel, const Dateikennung& eingabe) {
    if (ziel == eingabe) throw AusgabeIstEingabe();
}

// Up to `max` bytes of the input from `stelle` on.
std::size_t liesEingabeAb(Eingabe& eingabe, std::uint64_t stelle, char* puffer, std::size_t max) {
    std::size_t gelesen = 0;
    while (gelesen < max) {
        const std::size_t n = eingabe.liesAb(stelle + gelesen, puffer + gelesen, max - gelesen);
        if (n == 0) break;
        gelesen += n;
    }
    return gelesen;
}

// Whether the file that stands at the target is the input. The system says
// so by its identity; but a FUSE mount of the input's folder (bindfs,
// sshfs) shows the same file under another device and inode, and not
// always with its last change to the nanosecond (sshfs keeps seconds). So a
// file on another device of the input's size is compared with the input,
// byte for byte, and taken for the input where they are the same, or where
// it cannot be read: refusing a table that would only have been in the way
// costs little, writing over the input costs the user's data.
bool istEingabe(VorhandeneDatei& ziel, Eingabe& eingabe) {
    const Dateikennung kennung = ziel.kennung();
    if (kennung == eingabe.kennung()) return true;
    if (kennung.datentraeger == eingabe.kennung().datentraeger) return false;
    const std::uint64_t groesse = eingabe.stand().groesse;
    if (ziel.stand().groesse != groesse) return false;
    constexpr std::size_t kStueck = 64 * 1024;
    std::vector<char> zielStueck(kStueck), eingabeStueck(kStueck);
    for (std::uint64_t stelle = 0; stelle < groesse;) {
        const std::size_t n =
            ziel.liesAb(stelle, zielStueck.data(), static_cast<std::size_t>(std::min<std::uint64_t>(kStueck, groesse - stelle)));
        if (n == 0) return true;  // not to be read (any more): nothing tells them apart
        if (liesEingabeAb(eingabe, stelle, eingabeStueck.data(), n) != n ||
            !std::equal(zielStueck.begin(), zielStueck.begin() + static_cast<std::ptrdiff_t>(n), eingabeStueck.begin())) {
            return false;
        }
        stelle += n;
    }
    return true;
}

// Writes straight into the file that is there: a device, a FIFO, or a table
// in a folder that takes no new file. A table is emptied only when its
// first bytes come (or the run finishes without any), so that a run that
// fails before it has anything to write leaves it as it was.
class DirekteAusgabe final : public Ausgabe {
public:
    DirekteAusgabe(std::unique_ptr<VorhandeneDatei> datei, bool leeren) : datei_(std::move(datei)), leeren_(leeren) {}
    void schreibe(const char* daten, std::size_t anzahl) override {
        erstLeeren();
        datei_->schreibe(daten, anzahl);
    }
    void abschliessen() override {
        erstLeeren();
        datei_->schliessen();
    }

private:
    void erstLeeren() {
        if (leeren_) datei_->leeren();
        leeren_ = false;
    }
    std::unique_ptr<VorhandeneDatei> datei_;
    bool leeren_;
};

// Writes into a file beside the target and moves it over the target when
// complete; until then the target stays as it was.
class ErsetzendeAusgabe final : public Ausgabe {
public:
    ErsetzendeAusgabe(Dateien& dateien, std::string ziel, const Dateikennung& eingabe,
                      std::unique_ptr<VorhandeneDatei> vorhandene, std::unique_ptr<Zwischendatei> neu)
        : dateien_(dateien), ziel_(std::move(ziel)), eingabe_(eingabe), vorhandene_(std::move(vorhandene)),
          neu_(std::move(neu)) {}

    void schreibe(const char* daten, std::size_t anzahl) override { neu_->schreibe(daten, anzahl); }

    void abschliessen() override {
        mitFreiemNamen([this](const std::string& name) { return neu_->benennen(name); });
        if (vorhandene_) {
            neu_->eigenschaftenVon(*vorhandene_);
            vorhandene_->schliessen();
            vorhandene_.reset();
        }
        neu_->schliessen();
        // What the replacement would replace is looked at once more right
        // before: a path may have come to lead to the input meanwhile.
        if (const auto jetzt = dateien_.kennung(ziel_)) pruefeNichtEingabe(*jetzt, eingabe_);
        neu_->ersetze(ziel_);
        neu_.reset();
    }

private:
    Dateien& dateien_;
    std::string ziel_;
    Dateikennung eingabe_;
    std::unique_ptr<VorhandeneDatei> vorhandene_;  // its permissions go over
    std::unique_ptr<Zwischendatei> neu_;
};

}  // namespace

namespace {
constexpr std::string_view kZwischenVorne = ".cdb2xls-";
constexpr std::string_view kZwischenHinten = ".tmp";
constexpr std::string_view kZwischenZiffern = "0123456789abcdefghijklmnopqrstuv";  // 5 bits each
constexpr std::size_t kZwischenStellen = 8;
constexpr std::size_t kZufallsstellen = 6;  // and two that check them

// The two digits that end a name of ours: the weighted sum of the six
// before them, as 10 bits. A file someone else named in our form passes
// for one of ours only by a chance of 1 in 1,024; only ours are ever
// taken for a dead run's leftover.
std::string pruefziffern(std::string_view zufall) {
    unsigned summe = 0;
    for (std::size_t i = 0; i < zufall.size(); ++i) {
        summe += static_cast<unsigned>(i + 1) * static_cast<unsigned>(kZwischenZiffern.find(zufall[i]));
    }
    summe %= 1024;
    return {kZwischenZiffern[summe & 31], kZwischenZiffern[summe >> 5]};
}
}  // namespace

std::string zwischenname(std::uint64_t zahl) {
    std::string zufall;
    for (std::size_t i = 0; i < kZufallsstellen; ++i, zahl >>= 5) zufall += kZwischenZiffern[zahl & 31];
    return std::string(kZwischenVorne) + zufall + pruefziffern(zufall) + std::string(kZwischenHinten);
}

bool istZwischenname(const std::string& name) {
    const std::string_view n = name;
    if (n.size() != kZwischenVorne.size() + kZwischenStellen + kZwischenHinten.size()) return false;
    if (n.substr(0, kZwischenVorne.size()) != kZwischenVorne || n.substr(n.size() - kZwischenHinten.size()) != kZwischenHinten) {
        return false;
    }
    const std::string_view ziffern = n.substr(kZwischenVorne.size(), kZwischenStellen);
    return ziffern.find_first_not_of(kZwischenZiffern) == std::string_view::npos &&
           ziffern.substr(kZufallsstellen) == pruefziffern(ziffern.substr(0, kZufallsstellen));
}

std::unique_ptr<Ausgabe> ausgabeErstellen(Dateien& dateien, const std::string& pfad, Eingabe& eingabe) {
    const std::string ziel = dateien.ersetzungsziel(pfad);
    std::unique_ptr<VorhandeneDatei> vorhandene = dateien.oeffneVorhandene(ziel);
    if (vorhandene) {
        if (istEingabe(*vorhandene, eingabe)) throw AusgabeIstEingabe();
        if (!vorhandene->regulaer()) return std::make_unique<DirekteAusgabe>(std::move(vorhandene), false);
    }
    const bool privat = vorhandene != nullptr;

    // As a plain program would: the table that is there is overwritten.
    const auto anOrtUndStelle = [&vorhandene]() -> std::unique_ptr<Ausgabe> {
        return std::make_unique<DirekteAusgabe>(std::move(vorhandene), true);
    };
    // Decided before any work: the rename at the end would be refused.
    if (vorhandene && !vorhandene->ersetzbar()) return anOrtUndStelle();

    std::unique_ptr<Zwischendatei> neu;
    try {
        neu = dateien.erstelleUnbenannte(ziel, privat);
        if (!neu) {
            mitFreiemNamen([&](const std::string& name) {
                neu = dateien.erstelleBenannte(ziel, name, privat);
                return neu != nullptr;
            });
        }
    } catch (const OrdnerVerweigert&) {
        if (!vorhandene) throw;
        return anOrtUndStelle();
    }
    // The earlier table goes once the new one is complete: its cached pages
    // are let go now, so that the new table's take their place, rather than
    // memory the system has to find (on a virtual machine, often memory the
    // host has taken back), and the two are not held at once.
    if (vorhandene) vorhandene->zwischenspeicherAufgeben();
    return std::make_unique<ErsetzendeAusgabe>(dateien, ziel, eingabe.kennung(), std::move(vorhandene),
                                               std::move(neu));
}

}  // namespace cdb2xls

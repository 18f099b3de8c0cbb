/*
 * Provides an in-memory file system for tests, with faults that can be switched on. Paths are
 * first resolved through `verweise` by `aufgeloest`, and `kennungVon`/`standVon` take identity and
 * state from the resolved path. Reads copy a file's content when it is opened and hand it out in
 * pieces of at most `lesestueck` bytes. Writes to an existing file or to a side file first collect
 * in an `Inhalt`, which throws once the total would pass `schreibFehlerNach`. They reach the
 * `dateien` map at set moments: each write for devices, on close after `leeren` for regular files,
 * and on `ersetze` for side files. `offeneEingaben`, `belegteNamen` and `zwischennamen` are shared
 * counters that tests inspect.
 */
#include "speicher_dateien.h"

#include "convert/pfad.h"

#include <algorithm>

namespace cdb2xls::test {
namespace {

std::string ordnerVon(const std::string& pfad) { return ordnerTeil(pfad, "/\\"); }

class SpeicherEingabe final : public Eingabe {
public:
    // The content is stored into a `std::string` member when the input is opened, so later changes
    // to `dateien` do not show in this input. The open-input counter rises here and falls in the
    // destructor, so a test can check that every input was destroyed.
    SpeicherEingabe(const std::string& inhalt, Dateikennung kennung, Dateistand stand, SpeicherDateien& dateien)
        : inhalt_(inhalt), kennung_(kennung), stand_(stand), dateien_(dateien) {
        ++dateien_.offeneEingaben;
    }
    ~SpeicherEingabe() override { --dateien_.offeneEingaben; }

    // Reads sequentially: it advances its own cursor by what `liesAb` returned, while `liesAb`
    // alone leaves the cursor where it was.
    std::size_t lies(char* puffer, std::size_t max) override {
        const std::size_t n = liesAb(stelle_, puffer, max);
        stelle_ += n;
        return n;
    }
    std::size_t liesAb(std::uint64_t stelle, char* puffer, std::size_t max) override {
        // A position at or past the end yields 0, which means end of data.
        if (stelle >= inhalt_.size()) return 0;
        // Takes the smallest of the request, the per-read limit and what is left. Example: with 10
        // bytes of content, position 4, max 100 and `lesestueck` 3, the result is n = 3.
        const std::size_t n = std::min({max, dateien_.lesestueck, inhalt_.size() - static_cast<std::size_t>(stelle)});
        // Compares the end of this read with the limit. With `leseFehlerNach` 5, position 4 and n
        // 3, the end is 7, which is past 5, so it throws. A read ending exactly at 5 passes.
        if (stelle + n > dateien_.leseFehlerNach) throw LeseFehler("Eingabe/Ausgabefehler");
        std::copy_n(inhalt_.data() + stelle, n, puffer);
        return n;
    }
    Dateikennung kennung() const override { return kennung_; }
    Dateistand stand() const override { return stand_; }

private:
    std::string inhalt_;
    std::size_t stelle_ = 0;
    Dateikennung kennung_;
    Dateistand stand_;
    SpeicherDateien& dateien_;
};

// Content being written, with the fault set up.
class Inhalt {
public:
    explicit Inhalt(SpeicherDateien& dateien) : dateien_(dateien) {}
    void anhaengen(const char* daten, std::size_t anzahl) {
        // The check runs before appending, so a failed write leaves `text` unchanged. Example:
        // with limit 8, 6 bytes held and 3 more written, the total would be 9, so it throws.
        if (text.size() + anzahl > dateien_.schreibFehlerNach) {
            throw SchreibFehler("Auf dem Gerät ist kein Speicherplatz mehr verfügbar");
        }
        text.append(daten, anzahl);
    }
    std::string text;

private:
    SpeicherDateien& dateien_;
};

// Writes collect in `inhalt_`. For a device path each write is mirrored into the map at once. For
// a regular file the map changes only in `schliessen`, and only if `leeren` ran first.
class SpeicherVorhandene final : public VorhandeneDatei {
public:
    SpeicherVorhandene(std::string pfad, SpeicherDateien& dateien)
        : pfad_(std::move(pfad)), dateien_(dateien), inhalt_(dateien) {}
    void schreibe(const char* daten, std::size_t anzahl) override {
        inhalt_.anhaengen(daten, anzahl);
        // For a device the whole text collected so far is stored again after each write.
        if (!regulaer()) dateien_.dateien[pfad_] = inhalt_.text;
    }
    void schliessen() override {
        // If a regular file was closed without `leeren`, its stored content stays as it was.
        if (regulaer() && geleert_) dateien_.dateien[pfad_] = inhalt_.text;
    }
    Dateikennung kennung() const override { return dateien_.kennungVon(pfad_); }
    Dateistand stand() const override { return dateien_.standVon(pfad_); }
    std::size_t liesAb(std::uint64_t stelle, char* puffer, std::size_t max) override {
        // Reads what the map holds now, not `inhalt_`. `operator[]` inserts an empty entry for a
        // path that is not there yet.
        const std::string& text = dateien_.dateien[pfad_];
        if (stelle >= text.size()) return 0;
        const std::size_t n = std::min<std::size_t>(max, text.size() - stelle);
        std::copy_n(text.data() + stelle, n, puffer);
        return n;
    }
    // `pfad_` is the resolved path handed over by `oeffneVorhandene`, so both checks test the file
    // the link leads to.
    bool regulaer() const override { return dateien_.geraete.count(pfad_) == 0; }
    bool ersetzbar() const override { return dateien_.nichtErsetzbar.count(pfad_) == 0; }
    void leeren() override {
        geleert_ = true;
        // Empties the stored content right away, before any new bytes arrive.
        dateien_.dateien[pfad_].clear();
    }
    void zwischenspeicherAufgeben() override {}
    const std::string& pfad() const { return pfad_; }

private:
    std::string pfad_;
    SpeicherDateien& dateien_;
    Inhalt inhalt_;
    bool geleert_ = false;
};

// The content stays private until `ersetze` copies it to the target. Permissions start at 0600 for
// a private file and 0644 otherwise.
class SpeicherZwischendatei final : public Zwischendatei {
public:
    SpeicherZwischendatei(std::string ordner, std::string name, bool privat, SpeicherDateien& dateien)
        : ordner_(std::move(ordner)), name_(std::move(name)), dateien_(dateien), inhalt_(dateien),
          rechte_(privat ? 0600 : 0644) {}
    void schreibe(const char* daten, std::size_t anzahl) override { inhalt_.anhaengen(daten, anzahl); }
    void schliessen() override {
        // Runs the test's hook, if one is set, so a test can change the files between closing and
        // replacing.
        if (dateien_.beimSchliessen) dateien_.beimSchliessen();
    }
    bool benennen(const std::string& name) override {
        // A file that already has a name counts as named.
        if (!name_.empty()) return true;
        // Each taken name uses up one from `belegteNamen` and fails, so the caller must try
        // another name. Example: with `belegteNamen` 2, the first two calls return false and the
        // third succeeds.
        if (dateien_.belegteNamen > 0) {
            --dateien_.belegteNamen;
            return false;
        }
        name_ = name;
        dateien_.zwischennamen.push_back(name);
        return true;
    }
    void eigenschaftenVon(const VorhandeneDatei& vorbild) override {
        // Only objects made by `oeffneVorhandene` here may be passed, because of the static
        // downcast.
        const auto& pfad = static_cast<const SpeicherVorhandene&>(vorbild).pfad();
        const auto r = dateien_.rechte.find(pfad);
        // Without recorded permissions for the model file the result is 0644, even for a file made
        // private.
        rechte_ = r == dateien_.rechte.end() ? 0644 : r->second;
    }
    void ersetze(const std::string& ziel) override {
        // A side file without a name cannot be moved into place.
        if (name_.empty()) throw SchreibFehler("Zwischendatei ohne Namen");
        dateien_.dateien[ziel] = inhalt_.text;
        dateien_.rechte[ziel] = rechte_;
        // Removing the link entry makes `ziel` a plain file, so `aufgeloest` no longer leads away
        // from it.
        dateien_.verweise.erase(ziel);
    }

private:
    std::string ordner_;
    std::string name_;  // empty while it has none
    SpeicherDateien& dateien_;
    Inhalt inhalt_;
    int rechte_;
};

}  // namespace

// Follows at most 40 links and returns whatever path it has reached then, so a cycle still ends.
// Example: with a→b and b→c, `aufgeloest("a")` gives c.
std::string SpeicherDateien::aufgeloest(const std::string& pfad) const {
    std::string p = pfad;
    for (int i = 0; i < 40; ++i) {
        const auto v = verweise.find(p);
        if (v == verweise.end()) break;
        p = v->second;
    }
    return p;
}

Dateikennung SpeicherDateien::kennungVon(const std::string& pfad) const {
    const std::string wohin = aufgeloest(pfad);
    // The device number is 2 for paths on the other volume and 1 otherwise. The second field is
    // the hash of the resolved path, so two links to one file share an identity.
    return Dateikennung{andererDatentraeger.count(wohin) != 0 ? 2u : 1u, std::hash<std::string>{}(wohin)};
}

Dateistand SpeicherDateien::standVon(const std::string& pfad) const {
    const std::string wohin = aufgeloest(pfad);
    const auto datei = dateien.find(wohin);
    const auto zeit = geaendert.find(wohin);
    // A missing file or a missing time gives size 0 and time 0.
    return {datei == dateien.end() ? 0 : datei->second.size(), zeit == geaendert.end() ? 0 : zeit->second};
}

Dateiart SpeicherDateien::art(const std::string& pfad) {
    const std::string ziel = aufgeloest(pfad);
    // A folder is checked before a device, and a device before a plain file.
    if (ordner.count(ziel) != 0) return Dateiart::Ordner;
    if (geraete.count(ziel) != 0) return Dateiart::Geraet;
    return dateien.count(ziel) != 0 ? Dateiart::Datei : Dateiart::Fehlt;
}

std::unique_ptr<Eingabe> SpeicherDateien::oeffneEingabe(const std::string& pfad) {
    const auto datei = dateien.find(aufgeloest(pfad));
    if (datei == dateien.end()) throw LeseFehler("Datei oder Verzeichnis nicht gefunden");
    // Identity and state are computed from the path as given; both resolve it again internally.
    return std::make_unique<SpeicherEingabe>(datei->second, kennungVon(pfad), standVon(pfad), *this);
}

std::string SpeicherDateien::ersetzungsziel(const std::string& pfad) {
    const std::string ziel = aufgeloest(pfad);
    // Returns the resolved path only when something exists there. A dangling link yields the
    // link's own path, so the link itself is replaced.
    return dateien.count(ziel) != 0 || ordner.count(ziel) != 0 || geraete.count(ziel) != 0 ? ziel : pfad;
}

std::unique_ptr<VorhandeneDatei> SpeicherDateien::oeffneVorhandene(const std::string& pfad) {
    const std::string ziel = aufgeloest(pfad);
    // The order of checks is folder (throws), missing (nullptr, so the caller makes a new file),
    // write-protected (throws), then an open writer.
    if (ordner.count(ziel) != 0) throw SchreibFehler("Ist ein Verzeichnis");
    if (dateien.count(ziel) == 0 && geraete.count(ziel) == 0) return nullptr;
    if (schreibgeschuetzt.count(ziel) != 0) throw SchreibFehler("Keine Berechtigung");
    return std::make_unique<SpeicherVorhandene>(ziel, *this);
}

std::optional<Dateikennung> SpeicherDateien::kennung(const std::string& pfad) {
    // A hard link reports the identity of the file it names. Soft links are not followed here: a
    // link path is hashed with a "->" prefix, so its identity differs from that of its target.
    if (const auto hart = harteVerweise.find(pfad); hart != harteVerweise.end()) return kennungVon(hart->second);
    if (dateien.count(pfad) == 0 && verweise.count(pfad) == 0) return std::nullopt;
    return Dateikennung{1, std::hash<std::string>{}(verweise.count(pfad) != 0 ? "->" + pfad : pfad)};
}

std::unique_ptr<Zwischendatei> SpeicherDateien::erstelleUnbenannte(const std::string& neben, bool privat) {
    // nullptr tells the caller the platform has no unnamed files. The folder refusal is checked
    // only after that.
    if (!mitUnbenannten) return nullptr;
    if (ordnerVerweigert) throw OrdnerVerweigert("Keine Berechtigung");
    return std::make_unique<SpeicherZwischendatei>(ordnerVon(neben), std::string(), privat, *this);
}

std::unique_ptr<Zwischendatei> SpeicherDateien::erstelleBenannte(const std::string& neben, const std::string& name,
                                                                 bool privat) {
    if (ordnerVerweigert) throw OrdnerVerweigert("Keine Berechtigung");
    // A taken name uses up one count and yields nullptr. Only names that succeed are recorded.
    if (belegteNamen > 0) {
        --belegteNamen;
        return nullptr;
    }
    zwischennamen.push_back(name);
    return std::make_unique<SpeicherZwischendatei>(ordnerVon(neben), name, privat, *this);
}

}  // namespace cdb2xls::test

/*
 * Checks a packed workbook before it is copied out: minizip reads it through the Mappenleser,
 * every part is unpacked once with its CRC-32 checked, and each part must unpack to the length its
 * directory entry gives and be XML that ends with its root's closing tag. The worksheet part must
 * also reach a minimum length and hold exactly the expected number of "<row " elements. An
 * exception from the reader is parked in Quelle while minizip runs and rethrown by Zip::pruefen
 * once it has returned. Every failure throws SchreibFehler.
 */
#include "xlsx/mappenpruefung.h"

#include "convert/dateien.h"

#include <unzip.h>

#include <algorithm>
#include <cctype>
#include <exception>
#include <string_view>
#include <utility>
#include <vector>

namespace cdb2xls {
namespace {

[[noreturn]] void kaputt(const std::string& was) { throw SchreibFehler("Arbeitsmappe unvollständig (" + was + ")"); }

// The packed workbook as minizip reads it: through the Mappenleser, at the
// position minizip seeks to. Nothing may unwind through minizip's C code, so
// a reader's exception waits here until minizip has returned.
struct Quelle {
    // Called for every read; it may return fewer bytes than asked, and 0 at the end.
    const Mappenleser* lesen;
    std::uint64_t groesse;
    // Where minizip's next read starts; only reads and seeks move it.
    std::uint64_t stelle = 0;
    std::exception_ptr fehler;
};

extern "C" {
// The Quelle itself becomes minizip's stream, so every other callback gets it as `strom`; the name
// and mode are ignored.
voidpf quelleOeffnen(voidpf quelle, const void*, int) { return quelle; }
uLong quelleLesen(voidpf, voidpf strom, void* puffer, uLong anzahl) {
    auto* q = static_cast<Quelle*>(strom);
    try {
        uLong gelesen = 0;
        // Loops because one call to the reader may return only part of what was asked; a return of
        // 0 ends the loop with a short count.
        while (gelesen < anzahl) {
            const std::size_t n = (*q->lesen)(q->stelle, static_cast<char*>(puffer) + gelesen, anzahl - gelesen);
            if (n == 0) break;
            gelesen += static_cast<uLong>(n);
            q->stelle += n;
        }
        return gelesen;
    } catch (...) {
        // Only the exception is kept, and 0 bytes are reported, so minizip stops; quelleFehler
        // then reports 1.
        q->fehler = std::current_exception();
        return 0;
    }
}
// The archive is only read; a write reports 0 bytes written.
uLong quelleSchreiben(voidpf, voidpf, const void*, uLong) { return 0; }
ZPOS64_T quelleStelle(voidpf, voidpf strom) { return static_cast<Quelle*>(strom)->stelle; }
long quelleSuchen(voidpf, voidpf strom, ZPOS64_T abstand, int ursprung) {
    auto* q = static_cast<Quelle*>(strom);
    switch (ursprung) {
        case ZLIB_FILEFUNC_SEEK_SET: q->stelle = abstand; break;
        case ZLIB_FILEFUNC_SEEK_CUR: q->stelle += abstand; break;
        case ZLIB_FILEFUNC_SEEK_END: q->stelle = q->groesse + abstand; break;
        // Any other origin fails with -1.
        default: return -1;
    }
    return 0;
}
int quelleSchliessen(voidpf, voidpf) { return 0; }
int quelleFehler(voidpf, voidpf strom) { return static_cast<Quelle*>(strom)->fehler ? 1 : 0; }
}

// What a part unpacks to, seen as it streams past: its length, the name of
// its root element, its last bytes, and how often `gesucht` occurs in it.
class Teilende {
public:
    // The default, empty `gesucht` turns the counting off.
    explicit Teilende(std::string_view gesucht = {}) : gesucht_(gesucht) {}

    void nimm(const unsigned char* daten, std::size_t anzahl) {
        zaehlen(std::string_view(reinterpret_cast<const char*>(daten), anzahl));
        laenge_ += anzahl;
        if (anfang_.size() < kAnfang) anfang_.append(reinterpret_cast<const char*>(daten), std::min(anzahl, kAnfang - anfang_.size()));
        ende_.append(reinterpret_cast<const char*>(daten), anzahl);
        // Trimming only once the tail passes 512 bytes keeps the erasing rare and still leaves at
        // least the last 256 bytes: after two pieces of 300 bytes, 600 > 512, so 256 remain.
        if (ende_.size() > 2 * kEnde) ende_.erase(0, ende_.size() - kEnde);
    }
    std::uint64_t laenge() const { return laenge_; }
    std::uint64_t gefunden() const { return gefunden_; }
    // The part is XML that ends with the closing tag of its root element.
    bool ganz() const {
        // Skips every "<?" and "<!" (declaration, comment, doctype) to the first start tag. If
        // that lies beyond the first 4096 bytes, the part does not count as whole.
        std::size_t p = 0;
        while ((p = anfang_.find('<', p)) != std::string::npos && p + 1 < anfang_.size() &&
               (anfang_[p + 1] == '?' || anfang_[p + 1] == '!')) {
            ++p;
        }
        if (p == std::string::npos) return false;
        // The name ends at whitespace, '/' or '>': for "<worksheet xmlns=…>" the closing tag
        // sought is "</worksheet>". A root that closes itself ("<a/>") never matches.
        const std::size_t nach = anfang_.find_first_of(" \t\r\n/>", p + 1);
        if (nach == std::string::npos) return false;
        const std::string schluss = "</" + anfang_.substr(p + 1, nach - p - 1) + ">";
        std::size_t e = ende_.size();
        while (e > 0 && std::isspace(static_cast<unsigned char>(ende_[e - 1]))) --e;
        return e >= schluss.size() && ende_.compare(e - schluss.size(), schluss.size(), schluss) == 0;
    }

private:
    // Also where an occurrence runs over from the last piece: `rest_` keeps
    // that piece's last bytes, fewer than `gesucht_` has.
    void zaehlen(std::string_view stueck) {
        if (gesucht_.empty()) return;
        // For "<row " the overhang is 4: `ueber` joins the last 4 bytes of the previous piece with
        // the first 4 of this one.
        const std::size_t ueberhang = gesucht_.size() - 1;
        std::string ueber = rest_;  // those that begin in the last piece
        ueber.append(stueck.substr(0, ueberhang));
        // Only matches that begin in `rest_` are counted here; those wholly inside `stueck` are
        // counted by the next loop, so none is counted twice. With `rest_` "x<ro" and a piece
        // starting "w r=", the match at 1 < 4 counts.
        for (std::size_t p = ueber.find(gesucht_); p < rest_.size(); p = ueber.find(gesucht_, p + 1)) ++gefunden_;
        for (std::size_t p = stueck.find(gesucht_); p != std::string_view::npos; p = stueck.find(gesucht_, p + 1)) {
            ++gefunden_;
        }
        if (stueck.size() >= ueberhang) {
            rest_.assign(stueck.substr(stueck.size() - ueberhang));
        } else {
            // A piece shorter than the overhang is added to the old rest, which is then cut back
            // to its last 4 bytes.
            rest_.append(stueck);
            if (rest_.size() > ueberhang) rest_.erase(0, rest_.size() - ueberhang);
        }
    }

    static constexpr std::size_t kAnfang = 4096;
    static constexpr std::size_t kEnde = 256;
    std::string_view gesucht_;
    std::string rest_;
    std::uint64_t gefunden_ = 0;
    std::uint64_t laenge_ = 0;
    std::string anfang_;
    std::string ende_;
};

// Each part unpacked once, through minizip, which checks its CRC-32.
class Zip {
public:
    // minizip's stream is the address of quelle_, so a Zip must not be copied; the name passed to
    // minizip only reaches the open callback, which ignores it.
    Zip(const Mappenleser& lesen, std::uint64_t groesse) : quelle_{&lesen, groesse, 0, nullptr} {
        zlib_filefunc64_def funktionen{};
        funktionen.zopen64_file = quelleOeffnen;
        funktionen.zread_file = quelleLesen;
        funktionen.zwrite_file = quelleSchreiben;
        funktionen.ztell64_file = quelleStelle;
        funktionen.zseek64_file = quelleSuchen;
        funktionen.zclose_file = quelleSchliessen;
        funktionen.zerror_file = quelleFehler;
        funktionen.opaque = &quelle_;
        zip_ = unzOpen2_64("Arbeitsmappe", &funktionen);
        // Before the null check, so a reader's exception wins over "kein Inhaltsverzeichnis".
        pruefen();
        if (zip_ == nullptr) kaputt("kein Inhaltsverzeichnis");
    }
    Zip(const Zip&) = delete;
    Zip& operator=(const Zip&) = delete;
    ~Zip() {
        if (zip_ != nullptr) unzClose(zip_);
    }
    unzFile get() const { return zip_; }
    // A reader's exception, now that minizip has returned.
    void pruefen() {
        // Cleared while rethrown, so each exception surfaces once.
        if (quelle_.fehler) std::rethrow_exception(std::exchange(quelle_.fehler, nullptr));
    }

private:
    Quelle quelle_;
    unzFile zip_ = nullptr;
};

Teilende auspacken(Zip& zip, const std::string& name, std::string_view gesucht) {
    if (unzOpenCurrentFile(zip.get()) != UNZ_OK) {
        zip.pruefen();
        kaputt(name + ": Kopf fehlt");
    }
    Teilende ende(gesucht);
    std::vector<unsigned char> aus(256 * 1024);
    int n;
    while ((n = unzReadCurrentFile(zip.get(), aus.data(), static_cast<unsigned>(aus.size()))) > 0) {
        ende.nimm(aus.data(), static_cast<std::size_t>(n));
    }
    // Closed before any check, so the entry is closed even after a read error; minizip reports the
    // checksum at close.
    const int geschlossen = unzCloseCurrentFile(zip.get());
    zip.pruefen();
    // A read error ranks above a wrong checksum, and a reader's exception above both.
    if (n < 0) kaputt(name + ": Daten beschädigt");
    if (geschlossen == UNZ_CRCERROR) kaputt(name + ": Prüfsumme falsch");
    if (geschlossen != UNZ_OK) kaputt(name + ": Daten beschädigt");
    return ende;
}

}  // namespace

// `blattMindestens` is the least the sheet must unpack to, `blattZeilen` the number of "<row " it
// must hold; the writer passes its rows' temporary file size and its count of rows with a cell.
void mappePruefen(const Mappenleser& lesen, std::uint64_t groesse, const std::string& blatt,
                  std::uint64_t blattMindestens, std::uint64_t blattZeilen) {
    Zip zip(lesen, groesse);
    bool blattGefunden = false;
    int weiter = unzGoToFirstFile(zip.get());
    for (; weiter == UNZ_OK; weiter = unzGoToNextFile(zip.get())) {
        unz_file_info64 info{};
        std::vector<char> name(1024);
        if (unzGetCurrentFileInfo64(zip.get(), &info, name.data(), static_cast<uLong>(name.size()), nullptr, 0, nullptr,
                                    0) != UNZ_OK) {
            // The break leaves `weiter` at UNZ_OK, so the check after the loop reports
            // "Inhaltsverzeichnis beschädigt".
            break;
        }
        const std::string teil = name.data();
        // Directory entries end in '/' and hold no data.
        if (teil.empty() || teil.back() == '/') continue;
        const bool istBlatt = teil == blatt;
        const Teilende ende = auspacken(zip, teil, istBlatt ? "<row " : "");
        if (ende.laenge() != info.uncompressed_size || !ende.ganz()) kaputt(teil);
        if (istBlatt) {
            blattGefunden = true;
            if (ende.laenge() < blattMindestens) kaputt(teil);
            // Each row the library wrote is one "<row ": cells in rows 0, 0 and 2 make 2 rows, and
            // the sheet must hold exactly 2.
            if (ende.gefunden() != blattZeilen) {
                kaputt(teil + ": " + std::to_string(ende.gefunden()) + " von " + std::to_string(blattZeilen) + " Zeilen");
            }
        }
    }
    // An exception the reader threw while minizip moved to the next entry surfaces here.
    zip.pruefen();
    if (weiter != UNZ_END_OF_LIST_OF_FILE) kaputt("Inhaltsverzeichnis beschädigt");
    // A missing sheet fails the check even when every other part is whole.
    if (!blattGefunden) kaputt(blatt + " fehlt");
}

}  // namespace cdb2xls

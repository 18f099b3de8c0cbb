/*
 * Collects writes in puffer_ and hands them to the Ausgabe in large pieces; every byte that leaves
 * passes through ausgeben, which keeps the last one for letzteZeileOffen.
 */
#include "schreiber.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace cdb2xls {

Schreiber::Schreiber(std::unique_ptr<Ausgabe> ausgabe, std::size_t puffergroesse)
    : ausgabe_(std::move(ausgabe)),
      puffer_(puffergroesse == 0 ? 1 : puffergroesse),
      frei_(puffer_.data()),
      ende_(puffer_.data() + puffer_.size()) {}

void Schreiber::leeren() {
    if (frei_ == puffer_.data()) return;
    ausgeben(puffer_.data(), static_cast<std::size_t>(frei_ - puffer_.data()));
    frei_ = puffer_.data();
}

void Schreiber::ausgeben(const char* daten, std::size_t anzahl) {
    ausgabe_->schreibe(daten, anzahl);
    if (anzahl > 0) letztesZeichen_ = daten[anzahl - 1];
}

// Text that does not fit what is left of the buffer.
void Schreiber::schreibeGross(std::string_view text) {
    leeren();
    // After leeren the whole buffer is free, so shorter text fits; text as large as the buffer
    // goes straight out, e.g. 4 bytes with a 4-byte buffer.
    if (text.size() >= puffer_.size()) {
        ausgeben(text.data(), text.size());
    } else {
        std::memcpy(frei_, text.data(), text.size());
        frei_ += text.size();
    }
}

void Schreiber::schreibeWiederholtGross(char zeichen, std::size_t anzahl) {
    while (anzahl > 0) {
        if (frei_ == ende_) leeren();
        // Fills what room is left, flushing when full, so any count works with the fixed buffer.
        const std::size_t stueck = std::min(anzahl, static_cast<std::size_t>(ende_ - frei_));
        std::memset(frei_, zeichen, stueck);
        frei_ += stueck;
        anzahl -= stueck;
    }
}

void Schreiber::abschliessen() {
    leeren();
    ausgabe_->abschliessen();
}

}  // namespace cdb2xls

/*
 * Reads the input block by block, each followed by a kUeberhang reserve, and scans every block it
 * reads.
 */
#include "leser.h"

#include "ueberhang.h"

#include <utility>

namespace cdb2xls {

Leser::Leser(std::unique_ptr<Eingabe> eingabe, std::size_t blockgroesse)
    : eingabe_(std::move(eingabe)),
      block_((blockgroesse == 0 ? 1 : blockgroesse) + kUeberhang),
      nochmal_(std::min<std::size_t>(block_.size(), 64 * 1024)),
      anfangsgroesse_(eingabe_->stand().groesse) {}

bool Leser::naechsterBlock() {
    stelle_ += groesse_;
    groesse_ = 0;
    // The read leaves the reserve free, so copies in whole kTextSchritt steps stay within the
    // vector.
    const std::size_t n = eingabe_->lies(block_.data(), block_.size() - kUeberhang);
    if (n == 0) {
        if (stelle_ < anfangsgroesse_) throw LeseFehler(kKuerzerGeworden);
        return false;
    }
    groesse_ = n;
    scan_.scannen(block_.data(), n);
    return true;
}

}  // namespace cdb2xls

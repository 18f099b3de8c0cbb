/*
 * Wraps a writer function, linked in or taken from the module, as a Tabellenformat: the format
 * keeps the function, the warning and the character set, and each output it makes is that
 * function's, fed the file and the path.
 */
#include "xlsx/arbeitsmappe.h"

#include <utility>

namespace cdb2xls {
namespace {

class Arbeitsmappenformat final : public Tabellenformat {
public:
    Arbeitsmappenformat(Cdb2xlsArbeitsmappe neu, Warnung warnen, const Zeichensatz& satz)
        : neu_(neu), warnen_(std::move(warnen)), satz_(satz) {}
    std::string endung() const override { return ".xlsx"; }
    std::unique_ptr<Ausgabe> ausgabe(std::unique_ptr<Ausgabe> datei, const std::string& pfad) override {
        // The writer takes over the file, so it is released here; the writer's constructor copies
        // the warning and the character set, so pointers to these members suffice.
        return std::unique_ptr<Ausgabe>(neu_(datei.release(), &pfad, &warnen_, &satz_));
    }

private:
    Cdb2xlsArbeitsmappe neu_;
    Warnung warnen_;
    Zeichensatz satz_;
};

}  // namespace

std::unique_ptr<Tabellenformat> arbeitsmappenFormatMit(Cdb2xlsArbeitsmappe neu, Warnung warnen,
                                                      const Zeichensatz& satz) {
    return std::make_unique<Arbeitsmappenformat>(neu, std::move(warnen), satz);
}

}  // namespace cdb2xls

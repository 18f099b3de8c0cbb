// The workbook where the writer is linked into the program: cdb2xls.exe
// and the page, which have no modules.
#include "xlsx/arbeitsmappe.h"

#include <utility>

namespace cdb2xls {

std::unique_ptr<Tabellenformat> arbeitsmappenFormat(Warnung warnen, std::string&, const Zeichensatz& satz) {
    return arbeitsmappenFormatMit(&CDB2XLS_ARBEITSMAPPE_FUNKTION, std::move(warnen), satz);
}

}  // namespace cdb2xls

// Build tool: what the page takes of the programs' design, one "NAME=WERT"
// a line, for the page's build (seite_bauen.py): the window's sizes in
// pixels at 96 dpi, computed as the window computes them (ui/entwurf.h),
// the label's text and font, and the program's name (res/version.h). The
// compiler reads the headers, so the page never reads C++ on its own.
#include "res/version.h"
#include "ui/entwurf.h"

#include <cstdio>
#include <cstring>

namespace {

bool text(const char* name, const char* wert) {
    if (std::strchr(wert, '\n') != nullptr) {
        std::fprintf(stderr, "entwurf_werte: %s holds a line break\n", name);
        return false;
    }
    std::printf("%s=%s\n", name, wert);
    return true;
}

}  // namespace

int main() {
    using namespace cdb2xls::entwurf;
    constexpr int kDpi = 96;  // CSS pixels
    const struct {
        const char* name;
        int twips;
    } laengen[] = {{"kFensterBreite", kFensterBreite}, {"kFensterHoehe", kFensterHoehe}, {"kLabelLinks", kLabelLinks},
                   {"kLabelOben", kLabelOben},         {"kLabelBreite", kLabelBreite},   {"kLabelHoehe", kLabelHoehe}};
    for (const auto& laenge : laengen) std::printf("%s=%d\n", laenge.name, pixelAusTwips(laenge.twips, kDpi));
    std::printf("kSchriftZehntelPunkte=%d\n", kSchriftZehntelPunkte);
    const bool gut = text("kLabelText", kLabelText) && text("kSchriftart", kSchriftart) &&
                     text("CDB2XLS_PRODUKT", CDB2XLS_PRODUKT);
    return gut ? 0 : 1;
}

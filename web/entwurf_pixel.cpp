// Build tool: the window's design in pixels at 96 dpi, computed as the
// window computes them (ui/entwurf.h), one "NAME=PIXEL" a line, for the
// page's build (seite_bauen.py), so the rule stands in one place.
#include "ui/entwurf.h"

#include <cstdio>

int main() {
    using namespace cdb2xls::entwurf;
    constexpr int kDpi = 96;  // CSS pixels
    const struct {
        const char* name;
        int twips;
    } laengen[] = {{"kFensterBreite", kFensterBreite}, {"kFensterHoehe", kFensterHoehe}, {"kLabelLinks", kLabelLinks},
                   {"kLabelOben", kLabelOben},         {"kLabelBreite", kLabelBreite},   {"kLabelHoehe", kLabelHoehe}};
    for (const auto& laenge : laengen) std::printf("%s=%d\n", laenge.name, pixelAusTwips(laenge.twips, kDpi));
    return 0;
}

// Which build a module belongs to: linked into each module, read by the
// program when it loads one (module_linux.cpp).
#include "system/bau_kennung.h"

extern "C" {
__attribute__((visibility("default"))) extern const char cdb2xls_bau_kennung[];
const char cdb2xls_bau_kennung[] = CDB2XLS_BAU_KENNUNG;
}

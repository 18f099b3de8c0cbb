// Configure-time check (cmake/xlsxwriter.cmake): a workbook written with
// constant memory makes its temporary files through lxw_tmpfile, and the
// library calls the one defined here, as it calls the workbook module's.
// Run in the folder it may write in; exit status 0: called.
#include <xlsxwriter.h>

#include <cstdio>
#include <string>

namespace {
int gerufen = 0;
}

// Declared by the library as it is defined here, or this does not compile.
extern "C" FILE* lxw_tmpfile(char* tmpdir) {
    ++gerufen;
    (void)tmpdir;
    return std::tmpfile();
}

int main() {
    const std::string ordner = ".";
    lxw_workbook_options optionen{};
    optionen.constant_memory = LXW_TRUE;
    optionen.tmpdir = const_cast<char*>(ordner.c_str());
    lxw_workbook* mappe = workbook_new_opt((ordner + "/pruefung.xlsx").c_str(), &optionen);
    if (mappe == nullptr) return 3;
    lxw_worksheet* blatt = workbook_add_worksheet(mappe, nullptr);
    worksheet_write_string(blatt, 0, 0, "x", nullptr);
    const lxw_error fehler = workbook_close(mappe);
    std::remove((ordner + "/pruefung.xlsx").c_str());
    if (fehler != LXW_NO_ERROR) return 4;
    std::printf("lxw_tmpfile %d mal gerufen\n", gerufen);
    return gerufen > 0 ? 0 : 1;
}

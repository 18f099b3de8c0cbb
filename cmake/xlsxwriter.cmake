# The workbook writer reaches into libxlsxwriter beyond its documented
# interface: it reads the worksheet's file of rows (optimize_tmpfile),
# gives the workbook its name only when it is packed (the library's own
# copy of `filename`, freed and made anew), and on Linux makes the
# library's temporary files itself, in place of the library's lxw_tmpfile,
# which the library calls through the dynamic linker. So the library is
# pinned to the versions this was tried with, and the build checks each of
# those points, failing here rather than in a user's run.
#
# xlsxwriter_pruefen(INCLUDE_DIRS ... [LIBRARIES ...] [TMPFILE]): the
# library whose headers lie in INCLUDE_DIRS; with TMPFILE (a native build
# against the shared library) also that a program's own lxw_tmpfile is the
# one the library calls.
set(CDB2XLS_XLSXWRITER_BEKANNT 1.1.4 CACHE STRING "libxlsxwriter versions the workbook writer is known to work with")
option(CDB2XLS_XLSXWRITER_UNBEKANNT "Build with a libxlsxwriter version not in CDB2XLS_XLSXWRITER_BEKANNT (the checks still run)" OFF)

include(CheckCXXSourceCompiles)

function(xlsxwriter_pruefen)
  cmake_parse_arguments(PARSE_ARGV 0 arg "TMPFILE" "" "INCLUDE_DIRS;LIBRARIES")
  if(arg_INCLUDE_DIRS)  # a build of its own (tools/bibliotheken)
    find_file(kopf xlsxwriter.h PATHS ${arg_INCLUDE_DIRS} NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH NO_CACHE)
  else()  # the system's, where pkg-config names no folder
    find_file(kopf xlsxwriter.h NO_CACHE)
  endif()
  if(NOT kopf)
    message(FATAL_ERROR "libxlsxwriter: xlsxwriter.h nicht gefunden (${arg_INCLUDE_DIRS})")
  endif()
  file(STRINGS ${kopf} zeile REGEX "^#define LXW_VERSION \"")
  string(REGEX REPLACE ".*\"(.*)\".*" "\\1" version "${zeile}")
  if(NOT version IN_LIST CDB2XLS_XLSXWRITER_BEKANNT)
    if(CDB2XLS_XLSXWRITER_UNBEKANNT)
      message(WARNING "libxlsxwriter ${version} ist nicht unter den erprobten Versionen (${CDB2XLS_XLSXWRITER_BEKANNT})")
    else()
      message(FATAL_ERROR "libxlsxwriter ${version} ist nicht unter den erprobten Versionen "
        "(${CDB2XLS_XLSXWRITER_BEKANNT}): der Arbeitsmappen-Schreiber greift in ihr Inneres. "
        "Mit -DCDB2XLS_XLSXWRITER_UNBEKANNT=ON wird trotzdem gebaut, wenn die Prüfungen bestehen; "
        "dann tools/test linux, bevor die Version zu CDB2XLS_XLSXWRITER_BEKANNT kommt.")
    endif()
  endif()

  set(CMAKE_REQUIRED_INCLUDES ${arg_INCLUDE_DIRS})
  set(CMAKE_REQUIRED_QUIET ON)
  # The members read and written, with the types used.
  check_cxx_source_compiles([[
#include <xlsxwriter.h>
#include <cstdio>
int main() {
    lxw_worksheet* blatt = nullptr;
    lxw_workbook* mappe = nullptr;
    lxw_workbook_options optionen{};
    optionen.tmpdir = static_cast<char*>(nullptr);
    std::FILE* zeilen = blatt->optimize_tmpfile;
    char* name = mappe->filename;
    return zeilen == nullptr && name == nullptr;
}]] CDB2XLS_XLSXWRITER_MITGLIEDER)
  if(NOT CDB2XLS_XLSXWRITER_MITGLIEDER)
    message(FATAL_ERROR "libxlsxwriter ${version}: lxw_worksheet::optimize_tmpfile (FILE*), "
      "lxw_workbook::filename (char*) oder lxw_workbook_options::tmpdir fehlen oder haben einen anderen Typ")
  endif()
  if(NOT arg_TMPFILE)
    return()
  endif()
  # lxw_tmpfile as declared, and the library calling a program's own.
  if(NOT DEFINED CDB2XLS_XLSXWRITER_TMPFILE)
    try_run(lauf_ergebnis bau_ergebnis ${CMAKE_BINARY_DIR}/xlsxwriter-pruefung
      ${PROJECT_SOURCE_DIR}/cmake/xlsxwriter/tmpfile.cpp
      CMAKE_FLAGS "-DINCLUDE_DIRECTORIES=${arg_INCLUDE_DIRS}"
      LINK_LIBRARIES ${arg_LIBRARIES}
      COMPILE_OUTPUT_VARIABLE bau_ausgabe RUN_OUTPUT_VARIABLE lauf_ausgabe
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/xlsxwriter-pruefung)  # not an argument: a path may hold spaces
    if(bau_ergebnis AND lauf_ergebnis EQUAL 0)
      set(CDB2XLS_XLSXWRITER_TMPFILE ON CACHE INTERNAL "libxlsxwriter calls a program's own lxw_tmpfile")
    else()
      message(FATAL_ERROR "libxlsxwriter ${version}: die eigene lxw_tmpfile wird nicht gerufen "
        "(gebaut: ${bau_ergebnis}, Lauf: ${lauf_ergebnis}): ${lauf_ausgabe}\n${bau_ausgabe}")
    endif()
  endif()
endfunction()

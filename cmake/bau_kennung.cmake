# Writes the build's identity, which the program and its modules share, as
# a header: the version, the compiler and a digest of every header of the
# code (the interfaces a module and the program hand each other). A module
# whose identity differs is of another build, and the program refuses it.
# Deterministic, so that the release stays reproducible. The header is
# rewritten only when the identity changes, so that nothing else rebuilds.
# Usage: cmake -D QUELLE=DIR -D AUSGABE=FILE -D VERSION=V -D COMPILER=C -P bau_kennung.cmake
file(GLOB_RECURSE koepfe RELATIVE ${QUELLE} ${QUELLE}/convert/*.h ${QUELLE}/system/*.h ${QUELLE}/system/*.h.in
     ${QUELLE}/ui/*.h ${QUELLE}/xlsx/*.h)
list(SORT koepfe)
set(alles "${VERSION}\n${COMPILER}\n")
foreach(kopf IN LISTS koepfe)
  file(READ ${QUELLE}/${kopf} inhalt)
  string(APPEND alles "${kopf}\n${inhalt}\n")
endforeach()
string(SHA256 summe "${alles}")
string(SUBSTRING ${summe} 0 16 summe)
set(neu "// Written by cmake/bau_kennung.cmake: which build the program and its modules are.\n#pragma once\n#define CDB2XLS_BAU_KENNUNG \"${VERSION} ${summe}\"\n")
if(EXISTS ${AUSGABE})
  file(READ ${AUSGABE} alt)
endif()
if(NOT alt STREQUAL neu)
  file(WRITE ${AUSGABE} "${neu}")
endif()

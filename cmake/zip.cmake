# cdb2xls-VERSION-win64.zip: the program and a short German read-me. With
# SOURCE_DATE_EPOCH set when configuring (tools/veroeffentlichen), its
# members carry that time.
set(CDB2XLS_PAKET ${CMAKE_BINARY_DIR}/cdb2xls-${PROJECT_VERSION}-win64.zip)
set(CDB2XLS_PAKET_ZEIT)
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  string(TIMESTAMP zeit "%Y-%m-%d %H:%M:%S" UTC)  # (TIMESTAMP takes SOURCE_DATE_EPOCH)
  set(CDB2XLS_PAKET_ZEIT "--mtime=${zeit} UTC")
endif()
add_custom_command(OUTPUT ${CDB2XLS_PAKET}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/paket
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:cdb2xls> ${CDB2XLS_LIESMICH} ${CMAKE_BINARY_DIR}/paket/
  COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_BINARY_DIR}/paket
          ${CMAKE_COMMAND} -E tar cf ${CDB2XLS_PAKET} --format=zip ${CDB2XLS_PAKET_ZEIT} cdb2xls.exe LIESMICH.txt
  DEPENDS cdb2xls ${CDB2XLS_LIESMICH}
  COMMENT "Packing cdb2xls-${PROJECT_VERSION}-win64.zip")
add_custom_target(paket ALL DEPENDS ${CDB2XLS_PAKET})

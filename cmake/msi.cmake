# cdb2xls-VERSION.msi, the Windows installer, built with wixl (Debian's
# wixl package) from res/cdb2xls.wxs.in: the files it installs are laid
# out in msi/ beside it, as wixl takes them by name.
# tools/msi_bauen.py runs wixl and fixes what it leaves to chance and the
# clock, with msitools' library (python3-gi, gir1.2-libmsi-1.0).
find_program(CDB2XLS_WIXL wixl)
find_program(CDB2XLS_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)  # Debian's, with its gi
if(CDB2XLS_WIXL AND CDB2XLS_PYTHON3)
  set(CDB2XLS_MSI_VERSION ${PROJECT_VERSION_MAJOR}.${CDB2XLS_VERSION_NEBEN}.0)
  set(CDB2XLS_MSI_ORDNER ${CMAKE_BINARY_DIR}/msi)
  set(CDB2XLS_MSI ${CMAKE_BINARY_DIR}/cdb2xls-${PROJECT_VERSION}.msi)
  configure_file(res/cdb2xls.wxs.in ${CDB2XLS_MSI_ORDNER}/cdb2xls.wxs @ONLY)
  add_custom_command(OUTPUT ${CDB2XLS_MSI}
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:cdb2xls> ${CMAKE_BINARY_DIR}/res/cdb2xls.ico ${CDB2XLS_LIESMICH}
            ${CDB2XLS_MSI_ORDNER}/
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/res/debian/copyright ${CDB2XLS_MSI_ORDNER}/Lizenz.txt
    COMMAND ${CDB2XLS_PYTHON3} ${CMAKE_SOURCE_DIR}/tools/msi_bauen.py ${CDB2XLS_WIXL} ${CDB2XLS_MSI_ORDNER} cdb2xls.wxs
            ${CDB2XLS_MSI}
    DEPENDS cdb2xls ${CDB2XLS_MSI_ORDNER}/cdb2xls.wxs ${CDB2XLS_LIESMICH} ${CMAKE_SOURCE_DIR}/res/debian/copyright
            ${CMAKE_SOURCE_DIR}/tools/msi_bauen.py
    COMMENT "Building cdb2xls-${PROJECT_VERSION}.msi")
  add_custom_target(msi ALL DEPENDS ${CDB2XLS_MSI})
endif()

# The program's icon in every size a platform needs, made at build time from
# its one source, res/cdb2xls.xpm: ImageMagick scales it (the icon is pixel
# art, so by the nearest pixel, never smoothed) and icoutils packs the
# Windows icon. The scalable picture, a square a pixel, is res/cdb2xls.svg;
# no tool draws one from a bitmap, and tests/symbol.sh shows it the XPM's.
find_program(CDB2XLS_IMAGEMAGICK NAMES convert-im6.q16 convert-im6 REQUIRED
  DOC "ImageMagick's convert (package imagemagick); the Debian name, not a stand-in on PATH")
set(CDB2XLS_XPM ${CMAKE_SOURCE_DIR}/res/cdb2xls.xpm)

# cdb2xls_symbol_png(AUSGABE GROESSE): the icon GROESSE pixels square as PNG,
# with no time stamp, so every build makes the same bytes.
function(cdb2xls_symbol_png ausgabe groesse)
  get_filename_component(ordner ${ausgabe} DIRECTORY)
  add_custom_command(OUTPUT ${ausgabe}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ordner}
    COMMAND ${CDB2XLS_IMAGEMAGICK} ${CDB2XLS_XPM} -filter point -resize ${groesse}x${groesse}
      -strip -define png:exclude-chunks=date,time PNG32:${ausgabe}
    DEPENDS ${CDB2XLS_XPM}
    VERBATIM)
endfunction()

# cdb2xls_symbol_ico(AUSGABE): 16, 32 and 48 pixels as 32-bit bitmaps with
# their masks, 256 as PNG, as Windows takes them.
function(cdb2xls_symbol_ico ausgabe)
  # Only the Windows program needs it: the window on Linux takes PNGs.
  find_program(CDB2XLS_ICOTOOL icotool REQUIRED DOC "icotool (package icoutils)")
  get_filename_component(ordner ${ausgabe} DIRECTORY)
  set(bilder)
  foreach(groesse 16 32 48 256)
    set(bild ${ordner}/symbol/${groesse}.png)
    cdb2xls_symbol_png(${bild} ${groesse})
    list(APPEND bilder ${bild})
  endforeach()
  list(POP_BACK bilder gross)
  add_custom_command(OUTPUT ${ausgabe}
    COMMAND ${CDB2XLS_ICOTOOL} --create --bit-depth=32 --output=${ausgabe} ${bilder} --raw=${gross}
    DEPENDS ${bilder} ${gross}
    VERBATIM)
endfunction()

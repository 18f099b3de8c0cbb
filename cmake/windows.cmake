# The Windows build's settings, cross-built with mingw-w64: the resource
# compiler for the icon and version record, and a static runtime for every
# program, the tests' included. The targets are the floors' (*/CMakeLists.txt).
enable_language(RC)
set(CMAKE_RC_FLAGS "${CMAKE_RC_FLAGS} -c 65001")
# Where the resource script finds its icon and version record: given to
# each target that compiles it as the source's own include folders, which
# CMake quotes (in the flags above, a folder with a space broke the build).
set(CDB2XLS_RC_ORDNER "${CMAKE_BINARY_DIR}/res;${CMAKE_SOURCE_DIR}/res")
add_link_options(-static -static-libgcc -static-libstdc++)

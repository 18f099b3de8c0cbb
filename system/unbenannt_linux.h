// Whether an error of open(O_TMPFILE) says only that the file system has no
// files without a name (FAT, FUSE, NFS, an older kernel): then a named file
// serves instead.
#pragma once

#include <cerrno>

namespace cdb2xls {

inline bool ohneUnbenannteDateien(int fehler) { return fehler == EOPNOTSUPP || fehler == EISDIR || fehler == EINVAL; }

}  // namespace cdb2xls

// Standard input, output and error open, whatever the caller left closed.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace cdb2xls {

// Each of descriptors 0-2 that is closed at the start gets /dev/null, as
// gnulib's xstdopen does: otherwise the first file the run opens would take
// that number, and a line meant for stderr (a warning, a library's own
// message) would be written into the table or the workbook.
inline void standardkanaeleOeffnen() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // open() takes the lowest free number: this one, as the lower ones
        // are open by now. Where not even /dev/null opens, nothing better can
        // be had; the run goes on as before.
        const int neu = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (neu != fd && neu >= 0) ::close(neu);
    }
}

}  // namespace cdb2xls

// Standard input, output and error open, whatever the caller left closed,
// and stderr a stream that never waits.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>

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

// stderr as a stream whose lines never hold the run: where stderr is a pipe
// that nobody reads and that is full, what does not fit at once is dropped.
// Each write is of PIPE_BUF bytes at most, which a pipe that poll() calls
// writable takes whole without waiting. A terminal or a file always takes
// them. Line-buffered, as stderr is not: each line goes out whole.
inline void stderrOhneWarten() {
    cookie_io_functions_t funktionen{};
    funktionen.write = [](void*, const char* daten, std::size_t anzahl) -> ssize_t {
        for (std::size_t weg = 0; weg < anzahl;) {
            pollfd bereit{STDERR_FILENO, POLLOUT, 0};
            const int p = ::poll(&bereit, 1, 0);
            if (p < 0 && errno == EINTR) continue;
            if (p != 1 || (bereit.revents & POLLOUT) == 0) break;
            const std::size_t stueck = anzahl - weg < PIPE_BUF ? anzahl - weg : PIPE_BUF;
            const ssize_t n = ::write(STDERR_FILENO, daten + weg, stueck);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            weg += static_cast<std::size_t>(n);
        }
        return static_cast<ssize_t>(anzahl);  // what could not go is dropped, not an error
    };
    std::FILE* strom = ::fopencookie(nullptr, "w", funktionen);
    if (strom == nullptr) return;  // the usual stderr, then
    std::setvbuf(strom, nullptr, _IOLBF, BUFSIZ);
    stderr = strom;
}

}  // namespace cdb2xls

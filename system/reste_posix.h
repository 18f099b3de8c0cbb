// What runs that are gone left in a folder: the entries of our names that
// nobody holds locked. A run locks each file or folder it names there from
// the moment it is made until it is gone again, so an unlocked one has lost
// its maker (SIGKILL, a removal that failed for good).
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace cdb2xls {

// Calls `wegnehmen(ordner, name, fd)` for each entry of the folder `pfad`
// (relative to the folder descriptor `bei`, as openat takes it; `ordner` is
// that folder opened) whose name `unserName(name)` accepts and that nobody holds
// locked: `fd` is the entry, opened and locked meanwhile, so that a run that
// made it just now and locks it afterwards finds it gone. Where the file
// system gives no locks, nothing is handed over: no leftover could be told
// from a live run's.
template <typename UnserName, typename Wegnehmen>
void ungesperrteReste(int bei, const char* pfad, UnserName&& unserName, Wegnehmen&& wegnehmen) {
    const int fd = ::openat(bei, pfad, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    DIR* eintraege = ::fdopendir(fd);
    if (eintraege == nullptr) {
        ::close(fd);
        return;
    }
    while (const dirent* eintrag = ::readdir(eintraege)) {
        if (!unserName(eintrag->d_name)) continue;
        const int rest = ::openat(fd, eintrag->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (rest < 0) continue;
        if (::flock(rest, LOCK_EX | LOCK_NB) != 0) {
            const int fehler = errno;
            ::close(rest);
            if (fehler == EWOULDBLOCK || fehler == EINTR) continue;  // a live run's
            break;                                                   // no locks here
        }
        wegnehmen(fd, eintrag->d_name, rest);
        ::close(rest);
    }
    ::closedir(eintraege);
}

}  // namespace cdb2xls

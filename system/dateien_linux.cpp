// Files on a POSIX system (Linux). The file beside the target is made in the
// target's folder through a descriptor of that folder, so that the long
// names a folder path may have cost nothing, and has no name until the
// table is complete where the file system allows (O_TMPFILE).
#include "system/systemdateien.h"

#include "convert/ersetzung.h"
#include "convert/pfad.h"
#include "system/reste_posix.h"
#include "system/signale_linux.h"
#include "system/systemgrund_posix.h"
#include "system/unbenannt_linux.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <acl/libacl.h>
#include <sys/acl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace cdb2xls {
namespace {

class Dateideskriptor {
public:
    explicit Dateideskriptor(int fd = -1) : fd_(fd) {}
    Dateideskriptor(const Dateideskriptor&) = delete;
    Dateideskriptor& operator=(const Dateideskriptor&) = delete;
    ~Dateideskriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    int freigeben() { return std::exchange(fd_, -1); }
    // Closes the file; throws SchreibFehler with the error of close().
    void schliessen() {
        const int fd = std::exchange(fd_, -1);
        if (fd >= 0 && ::close(fd) != 0) throw SchreibFehler(systemGrund(errno));
    }

private:
    int fd_;
};

Dateikennung kennungAus(const struct stat& info) {
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

Dateistand standAus(const struct stat& info) {
    return {static_cast<std::uint64_t>(info.st_size),
            static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

// Errors of the calls that set a file's mode, owner or ACL that mean the
// file system keeps none (FAT, exFAT, a FUSE mount that refuses them): the
// table is written all the same, as cp writes it there.
bool ohneRechteImDateisystem(int fehler) {
    return fehler == ENOSYS || fehler == EPERM || fehler == ENOTSUP || fehler == EOPNOTSUPP;
}

struct stat statVon(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) throw SchreibFehler(systemGrund(errno));
    return info;
}

void schreibeAlles(int fd, const char* daten, std::size_t anzahl) {
    while (anzahl > 0) {
        const ssize_t n = ::write(fd, daten, anzahl);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw SchreibFehler(systemGrund(errno));
        }
        daten += n;
        anzahl -= static_cast<std::size_t>(n);
    }
}

// A named file beside the target is removed when a signal from outside ends
// the run (endendeSignale); the signal then ends the program as it would
// have. Only what a signal handler may touch is kept here: the folder's
// descriptor and the name. One run per process, so one file at a time.
namespace aufraeumen {

volatile std::sig_atomic_t aktiv = 0;
int ordner = -1;
char name[64];

extern "C" void beiSignal(int signal) {
    if (aktiv) ::unlinkat(ordner, name, 0);
    std::raise(signal);  // default action again (SA_RESETHAND), once the handler returns
}

void handlerEinrichten() {
    static bool eingerichtet = false;
    if (eingerichtet) return;
    eingerichtet = true;
    const sigset_t signale = endendeSignale();
    for (int signal = 1; signal < NSIG; ++signal) {
        if (sigismember(&signale, signal) != 1) continue;
        struct sigaction bisher {};
        ::sigaction(signal, nullptr, &bisher);
        // Ignored (SIGHUP under nohup) or caught by another: left as it is.
        if ((bisher.sa_flags & SA_SIGINFO) != 0 || bisher.sa_handler != SIG_DFL) continue;
        struct sigaction neu {};
        neu.sa_handler = beiSignal;
        neu.sa_flags = SA_RESETHAND;
        sigemptyset(&neu.sa_mask);
        ::sigaction(signal, &neu, nullptr);
    }
}

void merken(int ordnerFd, const std::string& dateiname) {
    handlerEinrichten();
    aktiv = 0;
    ordner = ordnerFd;
    std::strncpy(name, dateiname.c_str(), sizeof name - 1);
    aktiv = 1;
}

void vergessen() { aktiv = 0; }

}  // namespace aufraeumen

// The lock a run holds on its file beside the target from the moment it is
// made until it has replaced the target: whoever finds such a file unlocked
// knows its writer is gone. Waits for another run that looks at the file
// meanwhile (for no longer than that look takes). False where the file
// system gives no locks (NFS without its lock service: ENOLCK).
bool sperren(int fd) {
    for (;;) {
        if (::flock(fd, LOCK_EX) == 0) return true;
        if (errno != EINTR) return false;
    }
}

// A run ended by SIGKILL could not remove its file beside the target. Such
// leftovers in `ordner` are removed by the next run there: files of our
// name that nobody holds locked, empty or not (ungesperrteReste). A run
// that has just made its file and not yet locked it learns from the name
// that no longer leads to it (erstelleBenannte). The run's own input is
// never one, whatever it is named.
void resteEntfernen(int ordner, const std::optional<Dateikennung>& eingabe) {
    ungesperrteReste(ordner, ".", [](const char* name) { return istZwischenname(name); },
                     [&eingabe](int fd, const char* name, int rest) {
                         struct stat offen {}, jetzt {};
                         if (::fstat(rest, &offen) != 0 || !S_ISREG(offen.st_mode)) return;
                         if (eingabe && kennungAus(offen) == *eingabe) return;
                         if (::fstatat(fd, name, &jetzt, AT_SYMLINK_NOFOLLOW) != 0 || jetzt.st_ino != offen.st_ino) {
                             return;
                         }
                         // Removed while locked. (On a FUSE file system it lives
                         // on as .fuse_hidden* until it is closed, right after.)
                         ::unlinkat(fd, name, 0);
                     });
}

// As many links in a row as Linux follows (its MAXSYMLINKS).
constexpr int kHoechsteVerweise = 40;

// Whether an entry of another user's in the folder `ordner` is held to the
// rules the kernel keeps for shared folders (fs.protected_*): in a sticky
// folder open to all, such as /tmp, only the user's own entries and those
// of the folder's owner are taken.
bool fremdImGemeinsamenOrdner(uid_t besitzer, const struct stat& ordner) {
    constexpr mode_t kGemeinsam = S_ISVTX | S_IWOTH;
    if ((ordner.st_mode & kGemeinsam) != kGemeinsam) return false;
    return besitzer != ::geteuid() && besitzer != ordner.st_uid;
}

// Whether the system lets this process follow the link `verweis` that stands
// in the folder `ordner`, as it decides for the shell's ">" (Linux's
// fs.protected_symlinks, Debian's default): in a sticky folder open to all,
// such as /tmp, only a link of the user's own or of the folder's owner. The
// rule holds here whatever the setting, as the table is written through
// the link's target, where the system would not look at the link again.
bool darfFolgen(const struct stat& verweis, const struct stat& ordner) {
    return !fremdImGemeinsamenOrdner(verweis.st_uid, ordner);
}

// Whether the system lets this process write into the existing file `datei`
// in the folder `ordner` as the shell's ">" (O_CREAT) would (Linux's
// fs.protected_regular and fs.protected_fifos, Debian's default): in a
// sticky folder open to all, such as /tmp, not a file or FIFO of another
// user's, unless the folder is that user's; otherwise the one who planted
// it there would read the table, and a FIFO would hold the run. The rule
// holds here whatever the setting, also for root, as the kernel's does.
bool darfSchreiben(const struct stat& datei, const struct stat& ordner) {
    if (!S_ISREG(datei.st_mode) && !S_ISFIFO(datei.st_mode)) return true;
    return !fremdImGemeinsamenOrdner(datei.st_uid, ordner);
}

// The target's folder, for the *at() calls. A folder that lets no new file
// in shows only when one is made there.
int oeffneOrdner(const std::string& neben) {
    const int fd = ::open(posixOrdner(neben).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) throw SchreibFehler(systemGrund(errno));
    return fd;
}

[[noreturn]] void erstellenFehlgeschlagen(int fehler) {
    if (fehler == EACCES || fehler == EPERM) throw OrdnerVerweigert(systemGrund(fehler));
    throw SchreibFehler(systemGrund(fehler));
}

class PosixEingabe final : public Eingabe {
public:
    PosixEingabe(int fd, const struct stat& info) : fd_(fd), kennung_(kennungAus(info)), stand_(standAus(info)) {}
    std::size_t lies(char* puffer, std::size_t max) override {
        for (;;) {
            const ssize_t n = ::read(fd_.get(), puffer, max);
            if (n >= 0) return static_cast<std::size_t>(n);
            if (errno != EINTR) throw LeseFehler(systemGrund(errno));
        }
    }
    std::size_t liesAb(std::uint64_t stelle, char* puffer, std::size_t max) override {
        for (;;) {
            const ssize_t n = ::pread(fd_.get(), puffer, max, static_cast<off_t>(stelle));
            if (n >= 0) return static_cast<std::size_t>(n);
            if (errno != EINTR) throw LeseFehler(systemGrund(errno));
        }
    }
    Dateikennung kennung() const override { return kennung_; }
    Dateistand stand() const override { return stand_; }

private:
    Dateideskriptor fd_;
    Dateikennung kennung_;
    Dateistand stand_;
};

class PosixVorhandene final : public VorhandeneDatei {
public:
    PosixVorhandene(int fd, std::string pfad, bool ersetzbar)
        : fd_(fd), pfad_(std::move(pfad)), info_(statVon(fd)), ersetzbar_(ersetzbar) {}
    void schreibe(const char* daten, std::size_t anzahl) override { schreibeAlles(fd_.get(), daten, anzahl); }
    void schliessen() override { fd_.schliessen(); }
    Dateikennung kennung() const override { return kennungAus(info_); }
    Dateistand stand() const override { return standAus(info_); }
    std::size_t liesAb(std::uint64_t stelle, char* puffer, std::size_t max) override {
        if (!lesen_) {  // opened for reading once, where it may be
            Dateideskriptor lesen(::open(pfad_.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
            struct stat info {};
            if (lesen.get() < 0 || ::fstat(lesen.get(), &info) != 0 || info.st_ino != info_.st_ino) return 0;
            lesen_.emplace(lesen.freigeben());
        }
        std::size_t gelesen = 0;
        while (gelesen < max) {
            const ssize_t n = ::pread(lesen_->get(), puffer + gelesen, max - gelesen, static_cast<off_t>(stelle + gelesen));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            gelesen += static_cast<std::size_t>(n);
        }
        return gelesen;
    }
    bool regulaer() const override { return S_ISREG(info_.st_mode); }
    bool ersetzbar() const override { return ersetzbar_; }
    void leeren() override {
        if (::ftruncate(fd_.get(), 0) != 0) throw SchreibFehler(systemGrund(errno));
    }
    void zwischenspeicherAufgeben() override { ::posix_fadvise(fd_.get(), 0, 0, POSIX_FADV_DONTNEED); }
    const struct stat& info() const { return info_; }
    int fd() const { return fd_.get(); }

private:
    Dateideskriptor fd_;
    std::optional<Dateideskriptor> lesen_;  // for reading it, once opened
    std::string pfad_;
    struct stat info_;
    bool ersetzbar_;
};

class PosixZwischendatei final : public Zwischendatei {
public:
    // `name` is empty for a file without a name.
    PosixZwischendatei(int ordner, int fd, std::string name) : ordner_(ordner), fd_(fd), name_(std::move(name)) {
        if (!name_.empty()) aufraeumen::merken(ordner_.get(), name_);
    }
    PosixZwischendatei(const PosixZwischendatei&) = delete;
    PosixZwischendatei& operator=(const PosixZwischendatei&) = delete;
    // Closed before it is removed: on a FUSE file system a file removed
    // while open lives on as .fuse_hidden* until it is closed.
    ~PosixZwischendatei() override {
        if (name_.empty()) return;
        SignaleZurueck zurueck;
        ::close(fd_.freigeben());
        ::unlinkat(ordner_.get(), name_.c_str(), 0);
        aufraeumen::vergessen();
    }

    void schreibe(const char* daten, std::size_t anzahl) override {
        schreibeAlles(fd_.get(), daten, anzahl);
        geschrieben_ += anzahl;
        // Write-behind: the disk starts on each few MiB as soon as they are
        // written, while the run goes on. Otherwise all of it would be
        // written at the end, and waited for: ext4 writes out a file renamed
        // over another before the rename returns. Only a hint; where the
        // system does not take it, the data is written later as ever.
        if (geschrieben_ - angestossen_ >= kSchub) {
            ::sync_file_range(fd_.get(), static_cast<off_t>(angestossen_), static_cast<off_t>(geschrieben_ - angestossen_),
                              SYNC_FILE_RANGE_WRITE);
            angestossen_ = geschrieben_;
        }
    }

    bool benennen(const std::string& name) override {
        if (!name_.empty()) return true;
        // Settled possible when the file was made: its link in /proc is there.
        const std::string verweis = "/proc/self/fd/" + std::to_string(fd_.get());
        SignaleZurueck zurueck;
        if (::linkat(AT_FDCWD, verweis.c_str(), ordner_.get(), name.c_str(), AT_SYMLINK_FOLLOW) != 0) {
            if (errno == EEXIST) return false;
            throw SchreibFehler(systemGrund(errno));
        }
        name_ = name;
        aufraeumen::merken(ordner_.get(), name_);
        return true;
    }

    void eigenschaftenVon(const VorhandeneDatei& vorbild) override {
        const struct stat& alt = static_cast<const PosixVorhandene&>(vorbild).info();
        const struct stat neu = statVon(fd_.get());
        // The owner first: a change of owner may clear the set-ID bits. Where
        // the process may not give the file away, the group may still go over.
        // Each is set only where it differs: a file system that keeps none
        // (FAT) shows the new file as it showed the earlier one.
        if ((neu.st_uid != alt.st_uid || neu.st_gid != alt.st_gid) && ::fchown(fd_.get(), alt.st_uid, alt.st_gid) != 0 &&
            neu.st_gid != alt.st_gid) {
            [[maybe_unused]] const int gruppe = ::fchown(fd_.get(), static_cast<uid_t>(-1), alt.st_gid);
        }
        // The permission bits, and with them an access ACL (libacl): where a
        // file has one, its group bits are the ACL's mask, and the bits alone
        // would give the group what the mask allows and take from the named
        // users what they had.
        const int altFd = static_cast<const PosixVorhandene&>(vorbild).fd();
        const bool mitAcl = ::acl_extended_fd(altFd) == 1;
        if ((mitAcl || (statVon(fd_.get()).st_mode & 07777) != (alt.st_mode & 07777)) &&
            ::perm_copy_fd(nullptr, altFd, nullptr, fd_.get(), nullptr) != 0 && !ohneRechteImDateisystem(errno)) {
            throw SchreibFehler(systemGrund(errno));
        }
    }

    // The data reaches the disk before the name does: renamed first, the
    // new name could point at an empty or partial file after a power cut
    // or a pulled stick (FAT keeps no order of its own).
    // It stays open, and locked, until it has replaced the target: closed,
    // another run could take it for a leftover in that moment. What only a
    // close reports (a FUSE file system's flush, NFS) comes from closing a
    // duplicate, which leaves the lock, held by the file's description, as
    // it is.
    void schliessen() override {
        if (fd_.get() < 0) return;
        if (::fdatasync(fd_.get()) != 0 && errno != EINVAL && errno != EROFS) throw SchreibFehler(systemGrund(errno));
        Dateideskriptor kopie(::dup(fd_.get()));
        if (kopie.get() < 0) throw SchreibFehler(systemGrund(errno));
        kopie.schliessen();
    }

    void ersetze(const std::string& ziel) override {
        SignaleZurueck zurueck;
        if (::renameat(ordner_.get(), name_.c_str(), ordner_.get(), nameTeil(ziel).c_str()) != 0) {
            throw SchreibFehler(systemGrund(errno));
        }
        name_.clear();
        aufraeumen::vergessen();
        // Everything was reported by the closed duplicate.
        ::close(fd_.freigeben());
        // And the rename itself. The table is in place by now: a folder
        // that cannot be opened for it (one the user may not read), or a
        // file system that syncs no folders, changes nothing; but a sync
        // that fails is a failure, as a failed write is, and the user
        // learns that the new name may not survive a power cut.
        const Dateideskriptor ordner(::openat(ordner_.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (ordner.get() >= 0 && ::fsync(ordner.get()) != 0 && errno != EINVAL && errno != EROFS) {
            throw SchreibFehler(systemGrund(errno) +
                                " (die neue Tabelle steht an ihrem Platz, ihr Name ist aber nicht sicher auf dem"
                                " Datenträger)");
        }
    }

private:
    static constexpr std::uint64_t kSchub = 4 * 1024 * 1024;

    Dateideskriptor ordner_;
    Dateideskriptor fd_;
    std::string name_;  // empty while the file has no name, and once it replaced its target
    std::uint64_t geschrieben_ = 0;
    std::uint64_t angestossen_ = 0;  // where writeback was last started up to
};

}  // namespace

Dateiart SystemDateien::art(const std::string& pfad) {
    struct stat info {};
    if (pfad.empty() || ::stat(pfad.c_str(), &info) != 0) return Dateiart::Fehlt;
    if (S_ISREG(info.st_mode)) return Dateiart::Datei;
    if (S_ISDIR(info.st_mode)) return Dateiart::Ordner;
    if (S_ISFIFO(info.st_mode)) return Dateiart::Pipe;
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return Dateiart::Geraet;
    return Dateiart::Andere;
}

std::unique_ptr<Eingabe> SystemDateien::oeffneEingabe(const std::string& pfad) {
    Dateideskriptor fd(::open(pfad.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) throw LeseFehler(systemGrund(errno));
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) throw LeseFehler(systemGrund(errno));
    ::posix_fadvise(fd.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    eingabe_ = kennungAus(info);
    return std::make_unique<PosixEingabe>(fd.freigeben(), info);
}

std::string SystemDateien::ersetzungsziel(const std::string& pfad) {
    std::string ziel = pfad;
    // A chain of links is followed as the system follows it, one link at a
    // time, so that each is judged as the system would judge it; the
    // folders on the way are left to the system, when the target is opened.
    for (int schritt = 0; schritt < kHoechsteVerweise; ++schritt) {
        struct stat info {};
        if (::lstat(ziel.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return ziel;
        struct stat ordner {};
        if (::stat(posixOrdner(ziel).c_str(), &ordner) == 0 && !darfFolgen(info, ordner)) {
            throw SchreibFehler(systemGrund(EACCES) + " (" + nameTeil(ziel) +
                                " ist ein Verweis eines anderen Benutzers in einem gemeinsamen Ordner)");
        }
        std::vector<char> inhalt(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : PATH_MAX) + 1);
        const ssize_t n = ::readlink(ziel.c_str(), inhalt.data(), inhalt.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= inhalt.size()) return pfad;  // opening it will say why
        const std::string wohin(inhalt.data(), static_cast<std::size_t>(n));
        ziel = wohin[0] == '/' ? wohin : posixOrdner(ziel) + "/" + wohin;
    }
    return pfad;  // a loop: opening it will say so
}

std::unique_ptr<VorhandeneDatei> SystemDateien::oeffneVorhandene(const std::string& pfad) {
    struct stat ordner {};
    const bool ordnerBekannt = ::stat(posixOrdner(pfad).c_str(), &ordner) == 0;
    const auto pruefen = [&](const struct stat& datei) {
        if (ordnerBekannt && !darfSchreiben(datei, ordner)) {
            throw SchreibFehler(systemGrund(EACCES) + " (" + nameTeil(pfad) +
                                " gehört einem anderen Benutzer in einem gemeinsamen Ordner)");
        }
    };
    // Looked at before it is opened (a planted FIFO is not even opened),
    // and again once open, as it may have been swapped meanwhile.
    struct stat vorher {};
    if (::stat(pfad.c_str(), &vorher) == 0) pruefen(vorher);
    // Without waiting: a FIFO that nobody reads says so at once (ENXIO)
    // rather than holding the run until someone does.
    Dateideskriptor fd(::open(pfad.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.get() < 0) {
        if (errno == ENOENT) return nullptr;
        throw SchreibFehler(systemGrund(errno));
    }
    const struct stat datei = statVon(fd.get());
    pruefen(datei);
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) throw SchreibFehler(systemGrund(errno));
    // In a sticky folder (such as /tmp) only the owner of the file or of the
    // folder may rename over the file, and root.
    const uid_t ich = ::geteuid();
    const bool ersetzbar = ich == 0 || !ordnerBekannt || (ordner.st_mode & S_ISVTX) == 0 || ordner.st_uid == ich ||
                           datei.st_uid == ich;
    return std::make_unique<PosixVorhandene>(fd.freigeben(), pfad, ersetzbar);
}

std::optional<Dateikennung> SystemDateien::kennung(const std::string& pfad) {
    struct stat info {};
    if (::lstat(pfad.c_str(), &info) != 0) return std::nullopt;
    return kennungAus(info);
}

std::unique_ptr<Zwischendatei> SystemDateien::erstelleUnbenannte(const std::string& neben, bool privat) {
    Dateideskriptor ordner(oeffneOrdner(neben));
    Dateideskriptor fd(::openat(ordner.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, privat ? 0600 : 0666));
    if (fd.get() < 0) {
        if (ohneUnbenannteDateien(errno)) return nullptr;
        erstellenFehlgeschlagen(errno);
    }
    // It gets a name right before it replaces the target: a run killed
    // there leaves a named file, which the next run removes. So it is
    // locked as a named one is, before it has a name.
    sperren(fd.get());
    // It is named at the end through its link in /proc; without /proc a
    // named file serves instead (and erstelleBenannte looks for leftovers).
    const std::string verweis = "/proc/self/fd/" + std::to_string(fd.get());
    if (::access(verweis.c_str(), F_OK) != 0) return nullptr;
    resteEntfernen(ordner.get(), eingabe_);
    return std::make_unique<PosixZwischendatei>(ordner.freigeben(), fd.freigeben(), std::string());
}

std::unique_ptr<Zwischendatei> SystemDateien::erstelleBenannte(const std::string& neben, const std::string& name,
                                                             bool privat) {
    Dateideskriptor ordner(oeffneOrdner(neben));
    resteEntfernen(ordner.get(), eingabe_);
    SignaleZurueck zurueck;
    Dateideskriptor fd(::openat(ordner.get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, privat ? 0600 : 0666));
    if (fd.get() < 0) {
        if (errno == EEXIST) return nullptr;
        erstellenFehlgeschlagen(errno);
    }
    // Held until the file has replaced the target. Another run may have
    // found the file unlocked before this lock and taken it for a
    // leftover: then its name leads elsewhere now, and another is tried.
    if (sperren(fd.get())) {
        struct stat jetzt {}, offen {};
        const bool da = ::fstatat(ordner.get(), name.c_str(), &jetzt, AT_SYMLINK_NOFOLLOW) == 0;
        if (!da && errno == ENOENT) return nullptr;
        if (!da || ::fstat(fd.get(), &offen) != 0) {
            const int fehler = errno;
            ::unlinkat(ordner.get(), name.c_str(), 0);  // it cannot be told; ours is likelier by far
            throw SchreibFehler(systemGrund(fehler));
        }
        if (jetzt.st_ino != offen.st_ino) return nullptr;
    }
    return std::make_unique<PosixZwischendatei>(ordner.freigeben(), fd.freigeben(), name);
}

}  // namespace cdb2xls

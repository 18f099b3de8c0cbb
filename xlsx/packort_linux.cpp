// The library's place on Linux: $TMPDIR, its temporary files and the packed
// workbook without a name there, so that nothing of them is left however a
// run ends.
#include "xlsx/packort.h"

#include "convert/dateien.h"
#include "system/reste_posix.h"
#include "system/signale_linux.h"
#include "system/systemgrund_posix.h"
#include "system/unbenannt_linux.h"

#include <fcntl.h>
#include <sys/file.h>
#include <xlsxwriter/utility.h>  // lxw_tmpfile as the library declares it, which the one below must match
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

namespace cdb2xls {
namespace {

// What a run makes under its name in $TMPDIR where the folder has no
// unnamed files: "cdb2xls-" and six characters of mkdtemp or mkostemp.
constexpr char kVorlage[] = "cdb2xls-XXXXXX";
constexpr char kMappe[] = "mappe.xlsx";

bool istUnserName(const char* name) {
    const std::size_t laenge = sizeof kVorlage - 1;
    return std::strlen(name) == laenge && std::strncmp(name, kVorlage, laenge - 6) == 0;
}

// A removal that fails once (a FUSE file system that was interrupted) is
// tried again before it is given up.
void entfernen(int ordner, const char* name, int art) {
    if (::unlinkat(ordner, name, art) != 0 && errno != ENOENT) ::unlinkat(ordner, name, art);
}

// Runs ended by SIGKILL, or whose removals failed for good, leave in $TMPDIR
// what the next run there removes (ungesperrteReste): a library's temporary
// file of our name (named only between mkostemp and unlink) or a private
// folder holding at most the packed workbook, that nobody holds locked.
void resteEntfernen(const std::string& tmp) {
    ungesperrteReste(AT_FDCWD, tmp.c_str(), istUnserName,
                     [](int fd, const char* name, int rest) {
                         struct stat info {};
                         if (::fstat(rest, &info) != 0) return;
                         if (S_ISREG(info.st_mode)) {
                             entfernen(fd, name, 0);
                         } else if (S_ISDIR(info.st_mode)) {
                             // Only what a run puts there; a folder holding anything
                             // else is left as it is (rmdir refuses it).
                             entfernen(rest, kMappe, 0);
                             entfernen(fd, name, AT_REMOVEDIR);
                         }
                     });
}

// The folder for the library's temporary files and the packed workbook:
// $TMPDIR, else /tmp. A folder that cannot serve is said at once, by name.
//
// The packed workbook: where the system allows, a file without a name
// (O_TMPFILE), which the library opens through its link in /proc: nothing of
// it is left, however the run ends, even by SIGKILL. Otherwise a file in a
// private folder that mkdtemp makes only when the workbook is packed, under
// a name no one knew before, while the signals that end a run are held
// back, until the workbook is read and the file closed and removed with its
// folder (on a FUSE file system a file removed while open lives on as
// .fuse_hidden*, and its folder with it); a SIGKILL then may leave that
// folder.
class PosixPackort final : public Packort {
public:
    PosixPackort() {
        const char* tmp = std::getenv("TMPDIR");
        const bool gesetzt = tmp != nullptr && *tmp != '\0';
        ordner_ = gesetzt ? tmp : "/tmp";
        bezeichnung_ = "Ordner für Zwischendateien " + ordner_ + (gesetzt ? " (TMPDIR)" : "");
        struct stat info {};
        if (::stat(ordner_.c_str(), &info) != 0) fehler(errno);
        if (!S_ISDIR(info.st_mode)) fehler(ENOTDIR);
        if (::access(ordner_.c_str(), W_OK | X_OK) != 0) fehler(errno);

        fd_ = ::open(ordner_.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (fd_ < 0) {
            if (!ohneUnbenannteDateien(errno)) fehler(errno);
            resteEntfernen(ordner_);
            entferntBeschreibbarPruefen();
            return;
        }
        name_ = "/proc/self/fd/" + std::to_string(fd_);
        if (::access(name_.c_str(), W_OK) != 0) {  // without /proc
            ::close(fd_);
            fd_ = -1;
            name_.clear();
        }
    }
    PosixPackort(const PosixPackort&) = delete;
    PosixPackort& operator=(const PosixPackort&) = delete;
    ~PosixPackort() override {
        if (fd_ >= 0) ::close(fd_);
        wegraeumen();
        zurueck_.reset();
    }

    const std::string& zwischenordner() const override { return ordner_; }

    void packen(const std::function<void(const std::string& name)>& schreiben) override {
        if (fd_ >= 0) {
            schreiben(name_);
            return;
        }
        zurueck_.emplace();  // while the workbook file has a name
        for (;;) {
            std::string vorlage = ordner_ + "/" + kVorlage;
            if (::mkdtemp(vorlage.data()) == nullptr) fehler(errno);
            privat_ = vorlage;
            // Locked, so that no other run takes it for a leftover; one
            // that did so before the lock has removed it: then another.
            sperre_ = ::open(privat_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (sperre_ < 0) fehler(errno);
            struct stat jetzt {};
            if (::flock(sperre_, LOCK_EX) != 0 || ::stat(privat_.c_str(), &jetzt) == 0) break;
            const int grund = errno;
            ::close(std::exchange(sperre_, -1));
            if (grund != ENOENT) {
                entfernen(AT_FDCWD, privat_.c_str(), AT_REMOVEDIR);
                fehler(grund);
            }
        }
        name_ = privat_ + "/" + kMappe;
        schreiben(name_);
        fd_ = ::open(name_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) throw SchreibFehler("Arbeitsmappe: " + systemGrund(errno));
    }

    std::uint64_t groesse() override {
        struct stat info {};
        if (::fstat(fd_, &info) != 0) throw SchreibFehler("Arbeitsmappe: " + systemGrund(errno));
        return static_cast<std::uint64_t>(info.st_size);
    }

    std::size_t lies(std::uint64_t stelle, char* puffer, std::size_t anzahl) override {
        for (;;) {
            const ssize_t n = ::pread(fd_, puffer, anzahl, static_cast<off_t>(stelle));
            if (n >= 0) return static_cast<std::size_t>(n);
            if (errno != EINTR) throw SchreibFehler("Arbeitsmappe: " + systemGrund(errno));
        }
    }

    const std::string& bezeichnung() const override { return bezeichnung_; }
    std::int64_t stelle(std::FILE* datei) const override { return ::ftello(datei); }

private:
    // The library writes each of its temporary files after it removed its
    // name (lxw_tmpfile). Where the file system does not keep writing such
    // a file as the same one (fusefat writes into a new file of its own
    // naming, and keeps a .fuse_hidden* of the old), the workbook cannot be
    // made there, and what the library leaves could not be found again. So
    // that is tried first, in a private folder that goes again with all
    // that was made in it, and said before anything else is made.
    void entferntBeschreibbarPruefen() {
        SignaleZurueck zurueck;  // while the folder has a name
        std::string vorlage = ordner_ + "/" + kVorlage;
        if (::mkdtemp(vorlage.data()) == nullptr) fehler(errno);
        const int ordner = ::open(vorlage.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        int grund = ordner < 0 ? errno : 0;
        bool dasselbe = true;
        if (ordner >= 0) {
            ::flock(ordner, LOCK_EX | LOCK_NB);  // no other run's leftover
            const int probe = ::openat(ordner, kMappe, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (probe < 0) {
                grund = errno;
            } else {
                entfernen(ordner, kMappe, 0);
                if (::write(probe, "PK", 2) != 2) grund = errno != 0 ? errno : EIO;
                if (::close(probe) != 0 && grund == 0) grund = errno;
            }
            // Whatever stands in it now was made by this test.
            ungesperrteReste(
                ordner, ".", [](const char* name) { return std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0; },
                [&dasselbe](int fd, const char* name, int) {
                    dasselbe = false;
                    entfernen(fd, name, 0);
                });
            ::close(ordner);
        }
        entfernen(AT_FDCWD, vorlage.c_str(), AT_REMOVEDIR);
        if (grund != 0) fehler(grund);
        if (!dasselbe) {
            throw SchreibFehler(bezeichnung_ +
                                ": eine Datei, deren Name schon entfernt ist, schreibt dieses Dateisystem nicht weiter"
                                " (die Arbeitsmappe braucht das)");
        }
    }

    void wegraeumen() {
        if (privat_.empty()) return;
        entfernen(AT_FDCWD, name_.c_str(), 0);
        entfernen(AT_FDCWD, privat_.c_str(), AT_REMOVEDIR);
        if (sperre_ >= 0) ::close(std::exchange(sperre_, -1));
        privat_.clear();
    }

    std::string ordner_;
    std::string bezeichnung_;  // for messages
    int fd_ = -1;
    std::string name_;    // where the library writes the packed workbook
    std::string privat_;  // the private folder while it exists
    int sperre_ = -1;     // its lock
    std::optional<SignaleZurueck> zurueck_;  // while it does
};

}  // namespace

std::unique_ptr<Packort> packortErstellen() { return std::make_unique<PosixPackort>(); }

// In glibc stderr is a variable that may be set: for a while it is a
// stream that takes everything and keeps nothing. Unlike a descriptor on
// /dev/null it needs no file, so it serves also when the files a process
// may open are used up, one of the failures it is for.
void ohneBibliotheksmeldungen(const std::function<void()>& tun) {
    cookie_io_functions_t nichts{};
    nichts.write = [](void*, const char*, std::size_t anzahl) -> ssize_t { return static_cast<ssize_t>(anzahl); };
    struct Umgelenkt {
        std::FILE* bisher;
        std::FILE* schlucker;
        ~Umgelenkt() {
            if (schlucker == nullptr) return;
            const int fehler = errno;
            stderr = bisher;
            std::fclose(schlucker);
            errno = fehler;
        }
    } umgelenkt{stderr, ::fopencookie(nullptr, "w", nichts)};
    std::fflush(umgelenkt.bisher);
    if (umgelenkt.schlucker != nullptr) stderr = umgelenkt.schlucker;
    tun();
}

}  // namespace cdb2xls

// The library's temporary files (the rows, each part while it is packed),
// made here in its stead: the library calls this function of its own
// through the dynamic linker, and the module that loads it comes first.
// Made without a name (O_TMPFILE), none is left however the run ends, even
// by SIGKILL; the library's own way names each file for a moment. Where the
// folder has no such files, the library's way: a unique name, removed at once.
extern "C" __attribute__((visibility("default"))) FILE* lxw_tmpfile(char* tmpdir) {
    const std::string ordner = tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : P_tmpdir;
    int fd = ::open(ordner.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0 && cdb2xls::ohneUnbenannteDateien(errno)) {
        // Named for a moment, while the signals that end a run wait, and
        // locked: a run killed there leaves it to the next (resteEntfernen),
        // which may also take it before the lock, as it was to go anyway.
        cdb2xls::SignaleZurueck zurueck;
        std::string vorlage = ordner + "/" + cdb2xls::kVorlage;
        fd = ::mkostemp(vorlage.data(), O_CLOEXEC);
        if (fd >= 0) {
            ::flock(fd, LOCK_EX | LOCK_NB);
            cdb2xls::entfernen(AT_FDCWD, vorlage.c_str(), 0);
        }
    }
    if (fd < 0) return nullptr;
    std::FILE* datei = ::fdopen(fd, "w+b");
    if (datei == nullptr) ::close(fd);
    return datei;
}

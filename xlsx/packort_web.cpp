// The library's place in the page: a folder of the worker's whose files
// keep their content in the browser's Blob storage (web/blobdateien.js), not
// in the worker's memory, so that a workbook's rows, its parts and the
// packed workbook take no more of the page's memory for a large list than
// for a small one. Gone with the worker.
#include "xlsx/packort.h"

#include <emscripten.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

// Makes the folder `pfad`, its files' content in Blobs.
EM_JS(void, cdb2xls_blobordner, (const char* pfad), {
    cdb2xlsBlobordner(UTF8ToString(pfad));
});

namespace cdb2xls {
namespace {

class SeitenPackort final : public Packort {
public:
    SeitenPackort(const SeitenPackort&) = delete;
    SeitenPackort& operator=(const SeitenPackort&) = delete;
    SeitenPackort() { cdb2xls_blobordner(ordner_.c_str()); }
    ~SeitenPackort() override {
        if (fd_ >= 0) ::close(fd_);
        ::unlink(kName);
    }

    const std::string& zwischenordner() const override { return ordner_; }
    const std::string& bezeichnung() const override { return bezeichnung_; }
    std::int64_t stelle(std::FILE* datei) const override { return ::ftello(datei); }

    void packen(const std::function<void(const std::string& name)>& schreiben) override {
        schreiben(kName);
        fd_ = ::open(kName, O_RDONLY);
        if (fd_ < 0) throw SchreibFehler("Arbeitsmappe: " + std::string(std::strerror(errno)));
    }

    std::uint64_t groesse() override {
        struct stat info {};
        if (::fstat(fd_, &info) != 0) throw SchreibFehler("Arbeitsmappe: " + std::string(std::strerror(errno)));
        return static_cast<std::uint64_t>(info.st_size);
    }

    std::size_t lies(std::uint64_t stelle, char* puffer, std::size_t anzahl) override {
        const ssize_t n = ::pread(fd_, puffer, anzahl, static_cast<off_t>(stelle));
        if (n < 0) throw SchreibFehler("Arbeitsmappe: " + std::string(std::strerror(errno)));
        return static_cast<std::size_t>(n);
    }

private:
    static constexpr char kName[] = "/tmp/cdb2xls/mappe.xlsx";
    std::string ordner_ = "/tmp/cdb2xls";
    std::string bezeichnung_ = "Speicher der Seite";
    int fd_ = -1;
};

}  // namespace

std::unique_ptr<Packort> packortErstellen() { return std::make_unique<SeitenPackort>(); }

// The page has no stderr of the user's: what the library prints goes to the
// browser's console only.
void ohneBibliotheksmeldungen(const std::function<void()>& tun) { tun(); }

}  // namespace cdb2xls

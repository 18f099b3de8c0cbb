// The library's place on Windows: the user's temporary folder (GetTempPathW;
// the library's own default, tmpfile(), writes into the drive's root, which
// an ordinary user may not). The library opens its temporary files so that
// Windows deletes them when they are closed, also when the process is ended
// from outside. It packs the workbook into a named file there, which is
// opened for deletion the moment the library has closed it, then read back.
// That file is named after the run's process, so that one left by a run
// ended while the library packed (TerminateProcess) goes with the next run.
#include "xlsx/packort.h"

#include "system/text_win32.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cwchar>
#include <chrono>
#include <random>
#include <string>

namespace cdb2xls {
namespace {

using win32::breit;
using win32::schmal;

// The temporary folder as the library's temporary files need it: it opens
// them through the ANSI API, so the folder's short form where the long one
// does not fit the ANSI code page.
std::string ansiPfad(const std::wstring& ordner) {
    const auto ansi = [](const std::wstring& w, bool& verlustfrei) {
        BOOL ersetzt = FALSE;
        const int n = WideCharToMultiByte(CP_ACP, 0, w.c_str(), -1, nullptr, 0, nullptr, &ersetzt);
        std::string a(static_cast<std::size_t>(n > 0 ? n : 1), '\0');
        WideCharToMultiByte(CP_ACP, 0, w.c_str(), -1, a.data(), n, nullptr, &ersetzt);
        a.resize(a.size() - 1);
        verlustfrei = !ersetzt;
        return a;
    };
    bool verlustfrei = false;
    std::string a = ansi(ordner, verlustfrei);
    if (verlustfrei) return a;
    std::wstring kurz(MAX_PATH, L'\0');
    kurz.resize(GetShortPathNameW(ordner.c_str(), kurz.data(), MAX_PATH));
    return kurz.empty() ? a : ansi(kurz, verlustfrei);
}

class Win32Packort final : public Packort {
public:
    Win32Packort() {
        wchar_t ordner[MAX_PATH + 1];
        const DWORD n = GetTempPathW(MAX_PATH + 1, ordner);
        if (n == 0 || n > MAX_PATH) throw SchreibFehler("Ordner für Zwischendateien: " + win32::systemGrund(GetLastError()));
        std::wstring breiter(ordner, n);
        if (!breiter.empty() && breiter.back() == L'\\') breiter.pop_back();
        // Named with the variable it comes from, as on Linux "(TMPDIR)":
        // GetTempPathW takes TMP, else TEMP, else the user's profile.
        const char* variable = GetEnvironmentVariableW(L"TMP", nullptr, 0) > 0    ? "TMP"
                               : GetEnvironmentVariableW(L"TEMP", nullptr, 0) > 0 ? "TEMP"
                                                                                   : "USERPROFILE";
        bezeichnung_ = "Ordner für Zwischendateien " + schmal(breiter) + " (" + variable + ")";
        // A folder that cannot serve (missing, a file, not to be written)
        // is said now, by name, before the library fails in its own words:
        // a file of ours made there, and gone again when it is closed.
        const std::wstring probe = breiter + L"\\" + kVorsilbe + std::to_wstring(GetCurrentProcessId()) + L".tmp";
        const HANDLE probeDatei = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (probeDatei == INVALID_HANDLE_VALUE) throw SchreibFehler(bezeichnung_ + ": " + win32::systemGrund(GetLastError()));
        CloseHandle(probeDatei);
        ordner_ = ansiPfad(breiter);
        resteEntfernen(breiter);
        std::mt19937_64 zufall(static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                               GetCurrentProcessId());
        const std::wstring dateiname = std::wstring(kVorsilbe) + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                       std::to_wstring(zufall() % 100000000000ULL) + L".xlsx";
        name_ = breiter + L"\\" + dateiname;
        // The library opens it with the ANSI fopen(): the folder as it can
        // take it, the name ASCII.
        ansiName_ = ordner_ + "\\" + schmal(dateiname);
    }
    Win32Packort(const Win32Packort&) = delete;
    Win32Packort& operator=(const Win32Packort&) = delete;
    ~Win32Packort() override {
        if (datei_ != INVALID_HANDLE_VALUE) CloseHandle(datei_);  // and with it the file
    }

    const std::string& zwischenordner() const override { return ordner_; }
    const std::string& bezeichnung() const override { return bezeichnung_; }
    std::int64_t stelle(std::FILE* datei) const override { return _ftelli64(datei); }

    void packen(const std::function<void(const std::string& name)>& schreiben) override {
        try {
            schreiben(ansiName_);
        } catch (...) {
            DeleteFileW(name_.c_str());
            throw;
        }
        datei_ = CreateFileW(name_.c_str(), GENERIC_READ | DELETE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (datei_ == INVALID_HANDLE_VALUE) {
            const DWORD fehler = GetLastError();
            DeleteFileW(name_.c_str());
            throw SchreibFehler("Arbeitsmappe: " + win32::systemGrund(fehler));
        }
    }

    std::uint64_t groesse() override {
        LARGE_INTEGER g{};
        if (!GetFileSizeEx(datei_, &g)) throw SchreibFehler("Arbeitsmappe: " + win32::systemGrund(GetLastError()));
        return static_cast<std::uint64_t>(g.QuadPart);
    }

    std::size_t lies(std::uint64_t stelle, char* puffer, std::size_t anzahl) override {
        OVERLAPPED wo{};
        wo.Offset = static_cast<DWORD>(stelle);
        wo.OffsetHigh = static_cast<DWORD>(stelle >> 32);
        DWORD gelesen = 0;
        const DWORD hoechstens = static_cast<DWORD>(anzahl > (1u << 30) ? (1u << 30) : anzahl);
        if (!ReadFile(datei_, puffer, hoechstens, &gelesen, &wo)) {
            const DWORD fehler = GetLastError();
            if (fehler == ERROR_HANDLE_EOF) return 0;
            throw SchreibFehler("Arbeitsmappe: " + win32::systemGrund(fehler));
        }
        return gelesen;
    }

private:
    static constexpr wchar_t kVorsilbe[] = L"cdb2xls-";

    // Workbooks left in `ordner` by runs whose process is gone.
    static void resteEntfernen(const std::wstring& ordner) {
        WIN32_FIND_DATAW fund{};
        const HANDLE suche = FindFirstFileW((ordner + L"\\" + kVorsilbe + L"*-*.xlsx").c_str(), &fund);
        if (suche == INVALID_HANDLE_VALUE) return;
        do {
            const wchar_t* zahl = fund.cFileName + std::char_traits<wchar_t>::length(kVorsilbe);
            wchar_t* ende = nullptr;
            const unsigned long prozess = std::wcstoul(zahl, &ende, 10);
            if (ende == zahl || *ende != L'-' || prozess == GetCurrentProcessId()) continue;
            const HANDLE laeuft = OpenProcess(SYNCHRONIZE, FALSE, prozess);
            if (laeuft != nullptr) {
                const bool beendet = WaitForSingleObject(laeuft, 0) == WAIT_OBJECT_0;
                CloseHandle(laeuft);
                if (!beendet) continue;
            } else if (GetLastError() != ERROR_INVALID_PARAMETER) {
                continue;  // there, but not ours to look at
            }
            DeleteFileW((ordner + L"\\" + fund.cFileName).c_str());
        } while (FindNextFileW(suche, &fund));
        FindClose(suche);
    }

    std::string ordner_;       // ANSI, for the library
    std::string ansiName_;     // the packed workbook, for the library
    std::string bezeichnung_;  // UTF-8, for messages
    std::wstring name_;        // the packed workbook
    HANDLE datei_ = INVALID_HANDLE_VALUE;
};

}  // namespace

std::unique_ptr<Packort> packortErstellen() { return std::make_unique<Win32Packort>(); }

void ohneBibliotheksmeldungen(const std::function<void()>& tun) {
    std::fflush(stderr);
    struct Umgelenkt {
        int stderrFd;
        ~Umgelenkt() {
            if (stderrFd < 0) return;
            std::fflush(stderr);
            const int fehler = errno;
            _dup2(stderrFd, 2);
            _close(stderrFd);
            errno = fehler;
        }
    } umgelenkt{_dup(2)};
    const int nichts = _open("NUL", _O_WRONLY);
    if (umgelenkt.stderrFd >= 0 && nichts >= 0) _dup2(nichts, 2);
    if (nichts >= 0) _close(nichts);
    tun();
}

}  // namespace cdb2xls

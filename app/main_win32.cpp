// cdb2xls.exe: converts the cdb file named on the command line at once, or,
// started without arguments, shows the window that takes a dropped file.
#include "convert/form1.h"
#include "convert/lauf.h"
#include "system/systemdateien.h"
#include "system/text_win32.h"
#include "system/zeichensatz.h"
#include "ui/win32/form1.h"
#include "xlsx/arbeitsmappe.h"

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace {

// The command line after the program's own name: a quoted name runs to the
// next quote, an unquoted one to the first blank.
std::wstring argumenttext(const wchar_t* befehlszeile) {
    const wchar_t* p = befehlszeile;
    if (*p == L'"') {
        ++p;
        while (*p != L'\0' && *p != L'"') ++p;
        if (*p == L'"') ++p;
    } else {
        while (*p != L'\0' && *p != L' ' && *p != L'\t') ++p;
    }
    while (*p == L' ' || *p == L'\t') ++p;
    return p;
}

constexpr int kStatusAufruf = 2;  // a wrong call, as on Linux
constexpr std::wstring_view kXlsxOptionen[] = {L"--xlsx", L"/xlsx"};

// "--xlsx" or "/xlsx" as the first argument: a workbook instead of the
// table. Taken off the argument text, whose rest goes through the scan as
// ever; only a file literally named so cannot be converted by that name.
bool xlsxVorn(std::wstring& argumente) {
    for (const std::wstring_view option : kXlsxOptionen) {
        if (argumente.compare(0, option.size(), option) == 0 &&
            (argumente.size() == option.size() || argumente[option.size()] == L' ')) {
            argumente.erase(0, option.size());
            return true;
        }
    }
    return false;
}

// An output name that is one of the options (given after the file, where
// only the front is read for them), an existing cdb file (Explorer's
// "Senden an" with two files selected), or a folder: refused before
// anything is written.
// Only where the command line names an output ("a.cdb a.cdb" is refused,
// as on Linux).
std::optional<cdb2xls::Hinweis> falscherAusgabename(cdb2xls::Dateien& dateien, const cdb2xls::Form1& befehlszeile) {
    const std::string& ausgabe = befehlszeile.ausgabedatei();
    if (!befehlszeile.ausgabeGenannt()) return std::nullopt;
    for (const std::wstring_view option : kXlsxOptionen) {
        if (cdb2xls::win32::breit(ausgabe) == option) {
            return cdb2xls::Hinweis{cdb2xls::kHinweisTitel,
                                    "„" + ausgabe + "“ ist eine Option, kein Ausgabename; sie steht vor der cdb-Datei:",
                                    "cdb2xls.exe --xlsx [Eingabe-.cdb-Datei] [Ausgabe-Datei]", {}};
        }
    }
    if (auto falsch = cdb2xls::ausgabeIstCdbDatei(dateien, ausgabe)) return falsch;
    return cdb2xls::ausgabeIstOrdner(dateien, befehlszeile.eingabedatei(), ausgabe, cdb2xls::kWindowsTrenner);
}

int fensterZeigen(HINSTANCE instanz, const cdb2xls::Umwandlung& umwandlung, int anzeigen, bool arbeitsmappe) {
    const HWND form = cdb2xls::win32::form1Erstellen(
        instanz, umwandlung, [](int status) { PostQuitMessage(status); }, arbeitsmappe);
    if (form == nullptr) return 1;
    ShowWindow(form, anzeigen);
    UpdateWindow(form);
    MSG nachricht;
    while (GetMessageW(&nachricht, nullptr, 0, 0) > 0) {
        TranslateMessage(&nachricht);
        DispatchMessageW(&nachricht);
    }
    return static_cast<int>(nachricht.wParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instanz, HINSTANCE, PWSTR, int anzeigen) {
    SetProcessDPIAware();  // lay the window out in real pixels at any scale
    cdb2xls::SystemDateien dateien;
    std::wstring argumente = argumenttext(GetCommandLineW());
    std::unique_ptr<cdb2xls::Tabellenformat> format;
    if (xlsxVorn(argumente)) {
        std::string grund;
        // The table's text is in the system's code page, as the cdb file is.
        format = cdb2xls::arbeitsmappenFormat(&cdb2xls::win32::Win32Meldung::warnung, grund,
                                              cdb2xls::systemZeichensatz());
        if (!format) {
            cdb2xls::win32::Win32Meldung meldung(nullptr);
            meldung.melden({cdb2xls::kHinweisTitel, cdb2xls::kXlsxNichtVerfuegbar, grund, ""});
            return 1;
        }
    }
    cdb2xls::Form1 befehlszeile(dateien);
    if (!befehlszeile.BefehlszeilenParameter(cdb2xls::win32::schmal(argumente))) {
        // A drop starts the same run as the command line.
        const auto umwandlung = [&dateien, &format](const std::string& pfad, cdb2xls::Meldestelle& fenster) {
            return cdb2xls::umwandeln(dateien, fenster, pfad, {}, format.get()).exitStatus();
        };
        return fensterZeigen(instanz, umwandlung, anzeigen, format != nullptr);
    }
    cdb2xls::win32::Win32Meldung meldung(nullptr);
    if (const auto falsch = falscherAusgabename(dateien, befehlszeile)) {
        meldung.melden(*falsch);
        return kStatusAufruf;
    }
    return cdb2xls::umwandeln(dateien, meldung, befehlszeile.eingabedatei(), befehlszeile.ausgabedatei(), format.get())
        .exitStatus();
}

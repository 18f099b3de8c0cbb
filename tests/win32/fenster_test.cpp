// The real Windows window under wine: Form1 and Label1 as designed, drops of
// one and of three files, the notice box of a missing file, and the version
// record of the built cdb2xls.exe.
// Usage: fenster_test.exe FIXTURES-ORDNER ARBEITSORDNER CDB2XLS.EXE
#include "res/version.h"
#include "system/dacl_win32.h"
#include "system/systemdateien.h"
#include "system/text_win32.h"
#include "ui/win32/form1.h"
#include "xlsx/arbeitsmappe.h"

#include <windows.h>

#include <aclapi.h>
#include <oleacc.h>
#include <sddl.h>
#include <shellapi.h>
#include <shlobj.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace cdb2xls::win32;

namespace {

// Counters shared by all checks; `wmain` prints them and exits with 1 if any check failed.
int bestanden = 0;
int fehlgeschlagen = 0;

void pruefe(bool ok, const std::string& name, const std::string& genauer = {}) {
    if (ok) {
        ++bestanden;
        std::printf("ok: %s\n", name.c_str());
    } else {
        ++fehlgeschlagen;
        std::printf("FEHLER: %s %s\n", name.c_str(), genauer.c_str());
    }
    // Flushing after each line keeps the log complete up to the last check even if a later step
    // hangs.
    std::fflush(stdout);
}

// Needs `operator<<` for `T`; wide strings use the overload below, which narrows them with
// `schmal` for printing.
template <typename T>
void gleich(const T& bekommen, const T& erwartet, const std::string& name) {
    std::ostringstream text;
    text << "(bekommen " << bekommen << ", erwartet " << erwartet << ")";
    pruefe(bekommen == erwartet, name, text.str());
}
void gleich(const std::wstring& bekommen, const std::wstring& erwartet, const std::string& name) {
    pruefe(bekommen == erwartet, name, "(bekommen «" + schmal(bekommen) + "», erwartet «" + schmal(erwartet) + "»)");
}

std::string lies(const std::wstring& pfad) {
    std::ifstream datei(pfad.c_str(), std::ios::binary);
    // A file that cannot be opened yields the marker text instead of its content.
    if (!datei) return "<fehlt>";
    std::ostringstream inhalt;
    inhalt << datei.rdbuf();
    return inhalt.str();
}

bool gibtEs(const std::wstring& pfad) { return GetFileAttributesW(pfad.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::wstring fensterText(HWND fenster) {
    wchar_t text[512];
    // At most 511 characters are read; `n` is the length actually copied.
    const int n = GetWindowTextW(fenster, text, 512);
    return std::wstring(text, static_cast<std::size_t>(n));
}

// A drop as the shell delivers it: a DROPFILES block with the paths, each
// ended by a NUL, and one more NUL at the end.
HDROP ablage(const std::vector<std::wstring>& pfade) {
    // Starts at 1 for the closing NUL of the list; each path adds its length plus its own NUL.
    // Example: the paths "a.cdb" and "b" give 1 + 6 + 2 = 9 characters.
    std::size_t zeichen = 1;
    for (const auto& p : pfade) zeichen += p.size() + 1;
    // `GHND` allocates zeroed memory, so the NUL after each path and at the end needs no writing.
    const HGLOBAL speicher = GlobalAlloc(GHND, sizeof(DROPFILES) + zeichen * sizeof(wchar_t));
    auto* kopf = static_cast<DROPFILES*>(GlobalLock(speicher));
    // `pFiles` is the offset of the path list from the start of the block, which here directly
    // follows the header.
    kopf->pFiles = sizeof(DROPFILES);
    kopf->fWide = TRUE;
    auto* ziel = reinterpret_cast<wchar_t*>(reinterpret_cast<char*>(kopf) + sizeof(DROPFILES));
    for (const auto& p : pfade) {
        std::copy(p.begin(), p.end(), ziel);
        // Steps past the path and its NUL, which is already zero.
        ziel += p.size() + 1;
    }
    GlobalUnlock(speicher);
    return static_cast<HDROP>(speicher);
}

struct Lauf {
    // Stays -1 until the window's end callback writes a status.
    int status = -1;
};

// The run a drop hands its path back to, as cdb2xls.exe makes it.
cdb2xls::Umwandlung umwandlungMit(cdb2xls::Dateien& dateien, cdb2xls::Tabellenformat* format) {
    // Captures `dateien` by reference, so it must live as long as the window. `format` may be null
    // for the plain table.
    return [&dateien, format](const std::string& pfad, cdb2xls::Meldestelle& fenster) {
        return cdb2xls::umwandeln(dateien, fenster, pfad, {}, format).exitStatus();
    };
}

// Makes the window (for `format`'s files, as started with --xlsx), hands
// its label a drop of `pfade` and returns the run's status (-1 when the run
// did not end).
int fallenLassen(const std::vector<std::wstring>& pfade, cdb2xls::Tabellenformat* format = nullptr) {
    Lauf lauf;
    cdb2xls::SystemDateien dateien;
    const HWND form =
        form1Erstellen(GetModuleHandleW(nullptr), umwandlungMit(dateien, format), [&lauf](int s) { lauf.status = s; });
    ShowWindow(form, SW_SHOW);
    SendMessageW(label1Von(form), WM_DROPFILES, reinterpret_cast<WPARAM>(ablage(pfade)), 0);
    // The status is read before `DestroyWindow`, so it comes from handling the drop and not from
    // closing the window. `SendMessageW` returns only once the label has handled the drop.
    const int status = lauf.status;
    DestroyWindow(form);
    return status;
}

void gestaltung() {
    int geschlossen = -1;
    cdb2xls::SystemDateien dateien;
    const HWND form = form1Erstellen(GetModuleHandleW(nullptr), umwandlungMit(dateien, nullptr), [&](int s) { geschlossen = s; });
    pruefe(form != nullptr, "Form1 erstellt", "(Fehler " + std::to_string(GetLastError()) + ")");
    wchar_t klasse[64];
    GetClassNameW(form, klasse, 64);
    gleich(std::wstring(klasse), std::wstring(L"Form1"), "Fensterklasse");
    gleich(fensterText(form), std::wstring(L"QUORBs Tromil CDDB-Exporteur"), "Titel");
    pruefe(SendMessageW(form, WM_GETICON, ICON_BIG, 0) != 0 || GetClassLongPtrW(form, GCLP_HICON) != 0, "Symbol");

    const HDC bildschirm = GetDC(nullptr);
    // With `SetProcessDPIAware` in `wmain` this is the screen's real DPI, which the expected sizes
    // scale by.
    const int dpi = GetDeviceCaps(bildschirm, LOGPIXELSY);
    ReleaseDC(nullptr, bildschirm);
    RECT innen;
    GetClientRect(form, &innen);
    // Sizes are given in twips (1440 per inch). Example at 96 DPI: 3744 × 96 / 1440 = 249.6, which
    // `MulDiv` rounds to 250 pixels.
    gleich(innen.right, static_cast<LONG>(MulDiv(3744, dpi, 1440)), "Innenbreite");
    gleich(innen.bottom, static_cast<LONG>(MulDiv(2556, dpi, 1440)), "Innenhöhe");

    const HWND label = label1Von(form);
    GetClassNameW(label, klasse, 64);
    gleich(std::wstring(klasse), std::wstring(L"Label1"), "Klasse des Labels");
    gleich(fensterText(label), std::wstring(L"Bitte einfach die cdb-Datei in dieses Fenster ziehen!"), "Labeltext");
    RECT lage;
    GetWindowRect(label, &lage);
    // Treats the rectangle as two points and maps them from the screen into the form's client
    // coordinates.
    MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&lage), 2);
    gleich(lage.left, static_cast<LONG>(MulDiv(120, dpi, 1440)), "Label links");
    gleich(lage.top, 0L, "Label oben");
    gleich(lage.right - lage.left, static_cast<LONG>(MulDiv(3612, dpi, 1440)), "Labelbreite");
    gleich(lage.bottom - lage.top, static_cast<LONG>(MulDiv(2532, dpi, 1440)), "Labelhöhe");
    // Only the label takes dropped files, not the form around it.
    pruefe((GetWindowLongW(label, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) != 0, "Label nimmt Dateien an");
    pruefe((GetWindowLongW(form, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) == 0, "Form nimmt keine Dateien an");

    LOGFONTW schrift{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)), sizeof schrift, &schrift);
    gleich(std::wstring(schrift.lfFaceName), std::wstring(L"Comic Sans MS"), "Schriftart");
    // Tenths of a point over 720 per inch, negated to mean character height. At 96 DPI, 222 × 96 /
    // 720 = 29.6, which gives -30.
    gleich(schrift.lfHeight, static_cast<LONG>(-MulDiv(222, dpi, 720)), "Schriftgröße 22,2 Punkt");
    gleich(schrift.lfWeight, static_cast<LONG>(FW_NORMAL), "Schriftstärke");
    gleich(static_cast<int>(schrift.lfCharSet), static_cast<int>(ANSI_CHARSET), "Zeichensatz");
    pruefe(!schrift.lfItalic && !schrift.lfUnderline && !schrift.lfStrikeOut, "nicht kursiv, unter- oder durchgestrichen");

    DestroyWindow(form);
    // Closing a window that never ran a conversion reports status 0.
    gleich(geschlossen, 0, "Schließen ohne Lauf endet mit 0");
}

void ablegen(const std::wstring& fixtures, const std::wstring& arbeit) {
    const std::wstring cds = arbeit + L"\\CDs.cdb", zwei = arbeit + L"\\Zwei Ä.cdb", drei = arbeit + L"\\drei.cdb";
    CopyFileW((fixtures + L"\\beispiel.cdb").c_str(), cds.c_str(), FALSE);
    CopyFileW((fixtures + L"\\achtbit.cdb").c_str(), zwei.c_str(), FALSE);
    CopyFileW((fixtures + L"\\schief.cdb").c_str(), drei.c_str(), FALSE);

    gleich(fallenLassen({cds}), 0, "eine Datei: Status");
    pruefe(lies(cds + L".xls") == lies(fixtures + L"\\beispiel.xls"), "eine Datei: Tabelle");

    // The third path does not exist, yet the status is 0 and the second file stays unconverted:
    // only the first dropped path is converted.
    gleich(fallenLassen({zwei, drei, cds + L"x"}), 0, "drei Dateien: Status");
    pruefe(lies(zwei + L".xls") == lies(fixtures + L"\\achtbit.xls"), "drei Dateien: die erste umgewandelt");
    pruefe(!gibtEs(drei + L".xls"), "drei Dateien: die zweite nicht");

    // Started with --xlsx: the dropped file becomes a workbook.
    std::string grund;
    // Yields null with a reason in `grund` when workbooks cannot be made; the step is then
    // skipped.
    const auto mappe = cdb2xls::arbeitsmappenFormat([](const std::string&) {}, grund);
    if (mappe) {
        gleich(fallenLassen({drei}, mappe.get()), 0, "--xlsx: Status");
        // Checks that the output starts like a ZIP archive and that no `.xls` was written beside
        // it.
        pruefe(lies(drei + L".xlsx").rfind("PK", 0) == 0 && !gibtEs(drei + L".xls"), "--xlsx: Arbeitsmappe");
    } else {
        std::printf("übersprungen: --xlsx im Fenster (%s)\n", grund.c_str());
    }
}

// The DACL of a file, in SDDL; empty where there is none to read.
std::wstring dacl(const std::wstring& pfad) {
    PSECURITY_DESCRIPTOR beschreibung = nullptr;
    // A failed read yields an empty string. Both the descriptor and the SDDL text are freed with
    // `LocalFree`.
    if (GetNamedSecurityInfoW(pfad.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, nullptr,
                              nullptr, &beschreibung) != ERROR_SUCCESS) {
        return {};
    }
    wchar_t* text = nullptr;
    ConvertSecurityDescriptorToStringSecurityDescriptorW(beschreibung, SDDL_REVISION_1, DACL_SECURITY_INFORMATION,
                                                         &text, nullptr);
    std::wstring ergebnis = text != nullptr ? text : L"";
    LocalFree(text);
    LocalFree(beschreibung);
    return ergebnis;
}

// The DACL's way held against fakes of the system's calls (this wine keeps
// no security descriptor on a file): read from the earlier file's handle,
// set on the new file's, protected or inheriting as it was; nothing set
// where there is none to read.
struct Aufgezeichnet {
    // The fakes are lambdas without captures, so they record into this global.
    HANDLE gelesenVon = nullptr, gesetztAuf = nullptr;
    SECURITY_INFORMATION art = 0;
    PACL dacl = nullptr;
    bool lesbar = true, geschuetzt = false;
    int freigegeben = 0;
} aufgezeichnet;
// Handed out as both DACL and descriptor; the checks compare addresses only.
ACL kennDacl{};  // the DACL the fake hands out, known by its address

void daclAufrufe() {
    Sicherheitsaufrufe fake;
    fake.lesen = [](HANDLE h, SE_OBJECT_TYPE, SECURITY_INFORMATION, PSID*, PSID*, PACL* dacl, PACL*,
                    PSECURITY_DESCRIPTOR* beschreibung) -> DWORD {
        // The handle is recorded before the unreadable case returns an error, so a test can see
        // that a read was tried.
        aufgezeichnet.gelesenVon = h;
        if (!aufgezeichnet.lesbar) return ERROR_NOT_SUPPORTED;
        *dacl = &kennDacl;
        *beschreibung = &kennDacl;
        return ERROR_SUCCESS;
    };
    fake.kontrolle = [](PSECURITY_DESCRIPTOR, PSECURITY_DESCRIPTOR_CONTROL kontrolle, LPDWORD) -> BOOL {
        *kontrolle = aufgezeichnet.geschuetzt ? SE_DACL_PROTECTED : 0;
        return TRUE;
    };
    fake.setzen = [](HANDLE h, SE_OBJECT_TYPE, SECURITY_INFORMATION art, PSID, PSID, PACL dacl, PACL) -> DWORD {
        aufgezeichnet.gesetztAuf = h;
        aufgezeichnet.art = art;
        aufgezeichnet.dacl = dacl;
        return ERROR_SUCCESS;
    };
    fake.freigeben = [](HLOCAL) -> HLOCAL {
        // Counts releases; each successful transfer is expected to release exactly once.
        ++aufgezeichnet.freigegeben;
        return nullptr;
    };
    // Dummy handles that only the fakes ever see.
    const HANDLE alt = reinterpret_cast<HANDLE>(1), neu = reinterpret_cast<HANDLE>(2);
    for (const bool geschuetzt : {true, false}) {
        // Reset before each case so nothing carries over from the previous one.
        aufgezeichnet = {};
        aufgezeichnet.geschuetzt = geschuetzt;
        const std::string fall = geschuetzt ? "geschützte DACL" : "erbende DACL";
        gleich(static_cast<int>(daclUebertragen(alt, neu, fake)), 0, fall + ": Erfolg");
        pruefe(aufgezeichnet.gelesenVon == alt && aufgezeichnet.gesetztAuf == neu && aufgezeichnet.dacl == &kennDacl &&
                   aufgezeichnet.freigegeben == 1,
               fall + ": von der früheren Datei auf die neue");
        // The expected flags are DACL plus PROTECTED or UNPROTECTED, matching the earlier file's
        // control bits.
        gleich(static_cast<unsigned long>(aufgezeichnet.art),
               static_cast<unsigned long>(DACL_SECURITY_INFORMATION | (geschuetzt ? PROTECTED_DACL_SECURITY_INFORMATION
                                                                             : UNPROTECTED_DACL_SECURITY_INFORMATION)),
               fall + ": geschützt wie zuvor");
    }
    aufgezeichnet = {};
    aufgezeichnet.lesbar = false;
    // With no DACL to read, the transfer still reports success and sets nothing.
    gleich(static_cast<int>(daclUebertragen(alt, neu, fake)), 0, "keine DACL zu lesen: Erfolg");
    pruefe(aufgezeichnet.gesetztAuf == nullptr, "keine DACL zu lesen: nichts gesetzt");
}

// An earlier table with a DACL of its own (protected: the administrators
// and one reader) keeps it when the new table replaces it.
void rechteBleiben(const std::wstring& fixtures, const std::wstring& arbeit) {
    const std::wstring eingabe = arbeit + L"\\Rechte.cdb", tabelle = eingabe + L".xls";
    CopyFileW((fixtures + L"\\beispiel.cdb").c_str(), eingabe.c_str(), FALSE);
    std::ofstream(std::filesystem::path(tabelle), std::ios::binary) << "alt\r";
    const std::wstring soll = L"D:P(A;;FA;;;BA)(A;;FR;;;WD)";
    PSECURITY_DESCRIPTOR beschreibung = nullptr;
    ConvertStringSecurityDescriptorToSecurityDescriptorW(soll.c_str(), SDDL_REVISION_1, &beschreibung, nullptr);
    // Sets a protected DACL on the earlier table, then reads it back; where the platform did not
    // keep it, the test is skipped.
    SetFileSecurityW(tabelle.c_str(), DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, beschreibung);
    LocalFree(beschreibung);
    if (dacl(tabelle) != soll) {
        std::printf("übersprungen: DACL einer früheren Tabelle (wine hält hier keine: %ls)\n", dacl(tabelle).c_str());
        return;
    }
    // Swallows every notice, so no box waits for an answer during this conversion.
    struct Still : cdb2xls::Meldestelle {
        void melden(const cdb2xls::Hinweis&) override {}
    } still;
    cdb2xls::SystemDateien dateien;
    gleich(cdb2xls::umwandeln(dateien, still, schmal(eingabe), {}).exitStatus(), 0, "DACL: Status");
    gleich(dacl(tabelle), soll, "DACL der früheren Tabelle bleibt");
    pruefe(lies(tabelle) == lies(fixtures + L"\\beispiel.xls"), "DACL: Tabelle ersetzt");
}

// Finds the message box titled "Häää?", notes its text and icon, presses OK.
struct Meldung {
    // Written by the helper thread and read after `join`.
    std::atomic<bool> gefunden{false};
    std::wstring text;
    bool stopSymbol = false;
    bool warnSymbol = false;
};

void meldungBeantworten(Meldung& meldung) {
    // Polls up to 400 times, 25 ms apart (about 10 s); if no box appears, `gefunden` stays false.
    for (int i = 0; i < 400; ++i) {
        // "#32770" is the dialog window class that message boxes use.
        const HWND box = FindWindowW(L"#32770", L"Häää?");
        if (box != nullptr) {
            wchar_t text[1024];
            GetDlgItemTextW(box, 0xFFFF, text, 1024);
            meldung.text = text;
            const HWND symbol = GetDlgItem(box, 0x440);
            const auto bild = symbol != nullptr ? reinterpret_cast<HICON>(SendMessageW(symbol, STM_GETICON, 0, 0)) : nullptr;
            // Shared system icons loaded with a null module keep one handle, so comparing handles
            // identifies the icon shown.
            meldung.stopSymbol = bild != nullptr && bild == LoadIconW(nullptr, IDI_HAND);
            meldung.warnSymbol = bild != nullptr && bild == LoadIconW(nullptr, IDI_WARNING);
            meldung.gefunden = true;
            // Posted rather than sent, so this thread does not wait on the box's own message loop.
            PostMessageW(box, WM_COMMAND, IDOK, 0);
            return;
        }
        Sleep(25);
    }
}

// A drop whose run ends in a box: the box as it is shown, answered with OK,
// and the run's status afterwards.
struct Box {
    Meldung meldung;
    int status = -1;
};

void ablegenMitBox(const std::wstring& pfad, Box& box) {
    // The helper must start first: the box is modal, and `fallenLassen` does not return until it
    // is closed.
    std::thread antwort(meldungBeantworten, std::ref(box.meldung));
    box.status = fallenLassen({pfad});
    antwort.join();
}

void fehlendeDatei(const std::wstring& arbeit) {
    const std::wstring weg = arbeit + L"\\weg.cdb";
    Box box;
    ablegenMitBox(weg, box);
    pruefe(box.meldung.gefunden, "fehlende Datei: Meldung erscheint");
    gleich(box.meldung.text, L"cdb-Datei nicht gefunden:\r\r" + weg, "fehlende Datei: Meldungstext");
    pruefe(box.meldung.stopSymbol, "fehlende Datei: Stopp-Symbol");
    // A missing file ends the run with status 1 once the box is answered.
    gleich(box.status, 1, "fehlende Datei: Status nach OK");
    pruefe(!gibtEs(weg + L".xls"), "fehlende Datei: nichts geschrieben");
}

// A photo dropped by mistake: the run succeeds with an empty table, and the
// warning is a box (with the warning icon), as the notices are.
void keineCdbDatei(const std::wstring& arbeit) {
    const std::wstring foto = arbeit + L"\\urlaub.jpg";
    std::ofstream(std::filesystem::path(foto), std::ios::binary) << "\xff\xd8\xff\xe0JFIF";
    Box box;
    ablegenMitBox(foto, box);
    pruefe(box.meldung.gefunden, "keine cdb-Datei: Warnung erscheint");
    gleich(box.meldung.text, L"kein <LIST>-Abschnitt gefunden:\r\r" + foto, "keine cdb-Datei: Warnungstext");
    pruefe(box.meldung.warnSymbol, "keine cdb-Datei: Warnsymbol");
    gleich(box.status, 0, "keine cdb-Datei: Status nach OK");
    // An empty string, unlike the missing-file marker, shows that the table exists and is empty.
    pruefe(lies(foto + L".xls").empty(), "keine cdb-Datei: leere Tabelle");
}

// The file chooser, found by its title: with `pfad`, the path typed into its
// name field and Open pressed; without, cancelled.
struct Waehler {
    std::atomic<bool> gefunden{false};
    std::wstring pfad;
};

// `EnumChildWindows` callback: it stores the first visible Edit control and returns FALSE to stop
// the enumeration.
BOOL CALLBACK erstesFeld(HWND fenster, LPARAM feld) {
    wchar_t klasse[32];
    GetClassNameW(fenster, klasse, 32);
    if (std::wstring(klasse) == L"Edit" && IsWindowVisible(fenster)) {
        *reinterpret_cast<HWND*>(feld) = fenster;
        return FALSE;
    }
    return TRUE;
}

void waehlerBedienen(Waehler& waehler) {
    for (int i = 0; i < 400; ++i) {
        const HWND dialog = FindWindowW(nullptr, cdb2xls::win32::kWaehlerTitel);
        if (dialog != nullptr && IsWindowVisible(dialog)) {
            waehler.gefunden = true;
            // The path is typed only when one is given; an empty path means cancel.
            if (!waehler.pfad.empty()) {
                HWND feld = nullptr;
                EnumChildWindows(dialog, erstesFeld, reinterpret_cast<LPARAM>(&feld));
                SendMessageW(feld, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(waehler.pfad.c_str()));
            }
            // OK with a typed path, Cancel without.
            PostMessageW(dialog, WM_COMMAND, waehler.pfad.empty() ? IDCANCEL : IDOK, 0);
            return;
        }
        Sleep(25);
    }
}

// Without a mouse: the label has the focus; Enter, Space, Ctrl+O and a
// click open the chooser, whose file is converted as a dropped one; a
// cancelled choice returns to the window; Esc closes it (status 0).
void ohneMaus(const std::wstring& fixtures, const std::wstring& arbeit) {
    const std::wstring eingabe = arbeit + L"\\Tastatur.cdb", tabelle = eingabe + L".xls";
    CopyFileW((fixtures + L"\\beispiel.cdb").c_str(), eingabe.c_str(), FALSE);
    cdb2xls::SystemDateien dateien;
    // Each window gets its own `Lauf`; `arbeitsmappe` makes it a `--xlsx` window.
    const auto fenster = [&dateien](Lauf& lauf, bool arbeitsmappe = false) {
        const HWND form = form1Erstellen(GetModuleHandleW(nullptr), umwandlungMit(dateien, nullptr),
                                         [&lauf](int s) { lauf.status = s; }, arbeitsmappe);
        ShowWindow(form, SW_SHOW);
        SetForegroundWindow(form);
        SetFocus(form);
        return form;
    };
    struct Weg {
        const char* name;
        UINT nachricht;
        WPARAM taste;
        bool strg;
    };
    for (const Weg weg : {Weg{"Eingabetaste", WM_KEYDOWN, VK_RETURN, false}, Weg{"Leertaste", WM_KEYDOWN, VK_SPACE, false},
                          Weg{"Strg+O", WM_KEYDOWN, 'O', true}, Weg{"Klick", WM_LBUTTONUP, 0, false}}) {
        const std::string name = weg.name;
        // Deleting the table first proves that this case wrote it.
        DeleteFileW(tabelle.c_str());
        Lauf lauf;
        const HWND form = fenster(lauf);
        if (name == "Eingabetaste") pruefe(GetFocus() == label1Von(form), "die Beschriftung hat den Fokus");
        BYTE tasten[256];
        GetKeyboardState(tasten);
        // Only for Strg+O is Ctrl marked as held in the thread's keyboard state; 0x80 is the high
        // bit that marks a pressed key.
        tasten[VK_CONTROL] = weg.strg ? 0x80 : 0;
        SetKeyboardState(tasten);
        Waehler waehler;
        waehler.pfad = eingabe;
        std::thread bedienen(waehlerBedienen, std::ref(waehler));
        // For the click, `MAKELPARAM(20, 20)` gives a point inside the label; for keys the handler
        // gets the virtual key.
        SendMessageW(label1Von(form), weg.nachricht, weg.taste, MAKELPARAM(20, 20));
        bedienen.join();
        // Ctrl is released again so the next case does not see it held.
        tasten[VK_CONTROL] = 0;
        SetKeyboardState(tasten);
        pruefe(waehler.gefunden, name + ": Dateiauswahl erscheint");
        gleich(lauf.status, 0, name + ": gewählte Datei umgewandelt");
        pruefe(lies(tabelle) == lies(fixtures + L"\\beispiel.xls"), name + ": Tabelle wie beim Ablegen");
        DestroyWindow(form);
    }
    // Cancelled: back in the window, nothing run; then Esc closes it.
    Lauf lauf;
    const HWND form = fenster(lauf, true);
    gleich(fensterText(form), std::wstring(L"QUORBs Tromil CDDB-Exporteur (Arbeitsmappe .xlsx)"),
           "--xlsx: die Beschriftung sagt Arbeitsmappe");
    Waehler abbrechen;
    std::thread bedienen(waehlerBedienen, std::ref(abbrechen));
    SendMessageW(label1Von(form), WM_KEYDOWN, VK_RETURN, 0);
    bedienen.join();
    // A cancelled choice leaves the status at -1 and the window open.
    pruefe(abbrechen.gefunden && lauf.status == -1 && IsWindow(form), "abgebrochen: zurück im Fenster");
    SendMessageW(label1Von(form), WM_KEYDOWN, VK_ESCAPE, 0);
    MSG nachricht;
    while (IsWindow(form) && GetMessageW(&nachricht, nullptr, 0, 0) > 0) DispatchMessageW(&nachricht);
    gleich(lauf.status, 0, "Esc: Fenster geschlossen, Status 0");
}

// As a screen reader meets the window (Active Accessibility): the window
// named by its caption, the label static text with its caption as the name, the keys as
// its description, focused, and a default action that opens the chooser
// once the reader's call has returned; its file is converted as a drop.
void fuerBildschirmleser(const std::wstring& fixtures, const std::wstring& arbeit) {
    const std::wstring eingabe = arbeit + L"\\Vorgelesen.cdb", tabelle = eingabe + L".xls";
    CopyFileW((fixtures + L"\\beispiel.cdb").c_str(), eingabe.c_str(), FALSE);
    // Active Accessibility calls need COM on this thread.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    cdb2xls::SystemDateien dateien;
    Lauf lauf;
    const HWND form = form1Erstellen(GetModuleHandleW(nullptr), umwandlungMit(dateien, nullptr),
                                     [&lauf](int s) { lauf.status = s; });
    ShowWindow(form, SW_SHOW);
    SetForegroundWindow(form);
    SetFocus(form);
    VARIANT selbst{};
    selbst.vt = VT_I4;
    selbst.lVal = CHILDID_SELF;
    // Yields -1 when the object is missing, the call fails or the role is not a number.
    const auto rolle = [&selbst](IAccessible* objekt) {
        VARIANT r{};
        return objekt != nullptr && SUCCEEDED(objekt->get_accRole(selbst, &r)) && r.vt == VT_I4 ? r.lVal : -1L;
    };
    // Takes a pointer to one of the `IAccessible` string getters; on failure it returns
    // "(keiner)".
    const auto text = [&selbst](IAccessible* objekt, HRESULT (STDMETHODCALLTYPE IAccessible::*holen)(VARIANT, BSTR*)) {
        BSTR b = nullptr;
        std::wstring t = objekt != nullptr && SUCCEEDED((objekt->*holen)(selbst, &b)) && b != nullptr ? b : L"(keiner)";
        SysFreeString(b);
        return t;
    };
    // The window is Windows' own: a client area named by its caption.
    IAccessible* fenster = nullptr;
    AccessibleObjectFromWindow(form, OBJID_CLIENT, __uuidof(IAccessible), reinterpret_cast<void**>(&fenster));
    gleich(rolle(fenster), static_cast<long>(ROLE_SYSTEM_CLIENT), "Bildschirmleser: das Fenster");
    gleich(text(fenster, &IAccessible::get_accName), std::wstring(L"QUORBs Tromil CDDB-Exporteur"),
           "Bildschirmleser: das Fenster heißt wie seine Beschriftung");
    IAccessible* label = nullptr;
    AccessibleObjectFromWindow(label1Von(form), OBJID_CLIENT, __uuidof(IAccessible), reinterpret_cast<void**>(&label));
    gleich(rolle(label), static_cast<long>(ROLE_SYSTEM_STATICTEXT), "Bildschirmleser: die Beschriftung ist Text");
    gleich(text(label, &IAccessible::get_accName), std::wstring(L"Bitte einfach die cdb-Datei in dieses Fenster ziehen!"),
           "Bildschirmleser: Name");
    gleich(text(label, &IAccessible::get_accDescription),
           std::wstring(L"Eingabetaste, Leertaste, Strg+O oder ein Klick öffnen die Dateiauswahl; Esc schließt das Fenster."),
           "Bildschirmleser: Beschreibung");
    gleich(text(label, &IAccessible::get_accDefaultAction), std::wstring(L"Öffnen"), "Bildschirmleser: Standardhandlung");
    VARIANT zustand{};
    // Counts as focused only when both the focusable and the focused bits are set.
    const bool fokus = label != nullptr && SUCCEEDED(label->get_accState(selbst, &zustand)) && zustand.vt == VT_I4 &&
                       (zustand.lVal & (STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED)) ==
                           (STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED);
    pruefe(fokus, "Bildschirmleser: die Beschriftung hat den Fokus");
    Waehler waehler;
    waehler.pfad = eingabe;
    std::atomic<bool> aufgegeben{false};
    // If no chooser ever appears, the helper sets `aufgegeben` and posts `WM_NULL` to wake
    // `GetMessageW`, so the loop below ends.
    std::thread bedienen([&] {
        waehlerBedienen(waehler);
        if (!waehler.gefunden) {
            aufgegeben = true;
            PostMessageW(form, WM_NULL, 0, 0);
        }
    });
    const HRESULT handlung = label != nullptr ? label->accDoDefaultAction(selbst) : E_FAIL;
    // Had the chooser opened inside the call, the helper would already have found it by now.
    const bool kehrtZurueck = !waehler.gefunden;  // the chooser is not open inside the call
    MSG nachricht;
    // Pumps until the run reports a status, the helper gives up, or the action failed.
    while (SUCCEEDED(handlung) && lauf.status == -1 && !aufgegeben && GetMessageW(&nachricht, nullptr, 0, 0) > 0) {
        DispatchMessageW(&nachricht);
    }
    bedienen.join();
    pruefe(SUCCEEDED(handlung) && kehrtZurueck, "Bildschirmleser: Standardhandlung kehrt gleich zurück");
    pruefe(waehler.gefunden, "Bildschirmleser: Dateiauswahl erscheint");
    gleich(lauf.status, 0, "Bildschirmleser: gewählte Datei umgewandelt");
    pruefe(lies(tabelle) == lies(fixtures + L"\\beispiel.xls"), "Bildschirmleser: Tabelle wie beim Ablegen");
    // The objects are released before `CoUninitialize`.
    if (label != nullptr) label->Release();
    if (fenster != nullptr) fenster->Release();
    DestroyWindow(form);
    CoUninitialize();
}

// Starts cdb2xls.exe with a command line written out in full, as Windows
// hands it over, and returns its exit status.
DWORD starte(const std::wstring& exe, const std::wstring& befehlszeile, const std::wstring& ordner) {
    // Copied because `CreateProcessW` may write into the command-line buffer. The exe is passed
    // separately, so the first token only matters for how the rest is split.
    std::wstring zeile = befehlszeile;
    STARTUPINFOW start{};
    start.cb = sizeof start;
    PROCESS_INFORMATION prozess{};
    if (!CreateProcessW(exe.c_str(), zeile.data(), nullptr, nullptr, FALSE, 0, nullptr, ordner.c_str(), &start,
                        &prozess)) {
        // 9999 means the start failed. 9998 remains only if the exit code cannot be read. The wait
        // lasts at most 60 s.
        return 9999;
    }
    WaitForSingleObject(prozess.hProcess, 60000);
    DWORD status = 9998;
    GetExitCodeProcess(prozess.hProcess, &status);
    CloseHandle(prozess.hThread);
    CloseHandle(prozess.hProcess);
    return status;
}

// The real command line: the program's name skipped by the Windows rules,
// the rest split by the argument scan.
void befehlszeile(const std::wstring& fixtures, const std::wstring& arbeit, const std::wstring& exe) {
    const std::wstring ordner = arbeit + L"\\Befehlszeile";
    CreateDirectoryW(ordner.c_str(), nullptr);
    CopyFileW((fixtures + L"\\beispiel.cdb").c_str(), (ordner + L"\\CDs.cdb").c_str(), FALSE);
    CopyFileW((fixtures + L"\\beispiel.cdb").c_str(), (ordner + L"\\a b").c_str(), FALSE);
    const std::string soll = lies(fixtures + L"\\beispiel.xls");
    struct Fall {
        const wchar_t* befehlszeile;
        const wchar_t* tabelle;
    };
    // Each command line with the table it must produce. A missing table name means the input name
    // plus ".xls". A quoted program path with spaces is skipped whole. Extra spaces and extra
    // arguments are ignored. An unclosed quote still yields CDs.cdb. In the last case "a b" is the
    // input and c is the table, so a closing quote ends the argument.
    const Fall faelle[] = {
        {L"cdb2xls CDs.cdb", L"CDs.cdb.xls"},
        {L"\"C:\\Program Files\\cdb2xls.exe\" CDs.cdb liste", L"liste.xls"},
        {L"cdb2xls.exe   CDs.cdb    \"Meine Liste\"   ", L"Meine Liste.xls"},
        {L"cdb2xls \"CDs.cdb", L"CDs.cdb.xls"},
        {L"cdb2xls CDs.cdb zwei drei", L"zwei.xls"},
        {L"cdb2xls \"a b\"c d", L"c.xls"},
    };
    for (const Fall& fall : faelle) {
        const std::wstring tabelle = ordner + L"\\" + fall.tabelle;
        DeleteFileW(tabelle.c_str());
        const DWORD status = starte(exe, fall.befehlszeile, ordner);
        gleich(status, DWORD{0}, "Befehlszeile «" + schmal(fall.befehlszeile) + "»: Status");
        pruefe(lies(tabelle) == soll, "Befehlszeile «" + schmal(fall.befehlszeile) + "»: " + schmal(fall.tabelle));
    }
}

std::wstring versionsText(const std::vector<char>& daten, const std::wstring& schluessel) {
    void* wert = nullptr;
    UINT laenge = 0;
    // The block "040704B0" is language 0x0407 with code page 1200, the pair that `versionsangabe`
    // checks in the translation table.
    if (!VerQueryValueW(daten.data(), (L"\\StringFileInfo\\040704B0\\" + schluessel).c_str(), &wert, &laenge)) {
        return L"<fehlt>";
    }
    // `laenge` counts the closing NUL, so one is taken off; a length of 0 gives an empty string.
    return std::wstring(static_cast<const wchar_t*>(wert), laenge > 0 ? laenge - 1 : 0);
}

void versionsangabe(const std::wstring& exe) {
    DWORD griff = 0;
    const DWORD groesse = GetFileVersionInfoSizeW(exe.c_str(), &griff);
    pruefe(groesse > 0, "Versionsangabe vorhanden");
    if (groesse == 0) return;
    std::vector<char> daten(groesse);
    GetFileVersionInfoW(exe.c_str(), 0, groesse, daten.data());

    VS_FIXEDFILEINFO* fest = nullptr;
    UINT laenge = 0;
    VerQueryValueW(daten.data(), L"\\", reinterpret_cast<void**>(&fest), &laenge);
    // The build's version, as the record must carry it.
    constexpr DWORD kZahlen[] = {CDB2XLS_VERSION_ZAHLEN};
    // Packs two numbers per DWORD, high word first. Example: 1,2,3,4 gives `hoch` 0x00010002 and
    // `tief` 0x00030004.
    const DWORD hoch = kZahlen[0] << 16 | kZahlen[1], tief = kZahlen[2] << 16 | kZahlen[3];
    pruefe(fest != nullptr && fest->dwFileVersionMS == hoch && fest->dwFileVersionLS == tief &&
               fest->dwProductVersionMS == hoch && fest->dwProductVersionLS == tief,
           "Versionsnummern " CDB2XLS_VERSION);

    WORD* sprache = nullptr;
    VerQueryValueW(daten.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&sprache), &laenge);
    // One language and code-page pair takes 4 bytes: the first WORD is the language, the second
    // the code page.
    pruefe(sprache != nullptr && laenge >= 4 && sprache[0] == 0x0407 && sprache[1] == 1200, "Sprache 0x0407, 1200");

    gleich(versionsText(daten, L"Comments"), std::wstring(L"Parameter:   [Eingabe-.cdb-Datei] [Ausgabe-Datei]"), "Comments");
    gleich(versionsText(daten, L"FileDescription"), breit(CDB2XLS_BESCHREIBUNG), "FileDescription");
    gleich(versionsText(daten, L"FileVersion"), breit(CDB2XLS_VERSION), "FileVersion");
    gleich(versionsText(daten, L"ProductVersion"), breit(CDB2XLS_VERSION), "ProductVersion");
    gleich(versionsText(daten, L"ProductName"), std::wstring(L"QUORBs Tromil CDDB-Exporteur"), "ProductName");
    gleich(versionsText(daten, L"OriginalFilename"), std::wstring(L"cdb2xls.exe"), "OriginalFilename");

    const HMODULE programm = LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    // Resource type 16 is `RT_VERSION`; the version record with ID 1 must be stored under German
    // (Germany).
    const HRSRC version = FindResourceExW(programm, MAKEINTRESOURCEW(16), MAKEINTRESOURCEW(1),
                                          MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN));
    pruefe(version != nullptr, "Versionsangabe unter Sprache 0x0407");
    // Icon resource 1 must load at 32 × 32.
    const HANDLE symbol = LoadImageW(programm, MAKEINTRESOURCEW(1), IMAGE_ICON, 32, 32, 0);
    pruefe(symbol != nullptr, "Programmsymbol 32 x 32");
    FreeLibrary(programm);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    // Exits with 2 on a wrong argument count, before any check runs.
    if (argc != 4) {
        std::fprintf(stderr, "Aufruf: fenster_test FIXTURES ARBEITSORDNER CDB2XLS.EXE\n");
        return 2;
    }
    // Must come before any window is made, so the size and font checks see real DPI.
    SetProcessDPIAware();
    gestaltung();
    ablegen(argv[1], argv[2]);
    rechteBleiben(argv[1], argv[2]);
    daclAufrufe();
    fehlendeDatei(argv[2]);
    keineCdbDatei(argv[2]);
    ohneMaus(argv[1], argv[2]);
    fuerBildschirmleser(argv[1], argv[2]);
    befehlszeile(argv[1], argv[2], argv[3]);
    versionsangabe(argv[3]);
    std::printf("%d passed, %d failed\n", bestanden, fehlgeschlagen);
    return fehlgeschlagen == 0 ? 0 : 1;
}

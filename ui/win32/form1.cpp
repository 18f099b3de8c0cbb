/*
 * Builds the Windows drop window: a fixed-size top-level window whose one child, the label, takes
 * a dropped file, a click or keys and hands the file to the front end's run. form1Erstellen
 * registers both classes once, allocates the window's state and passes it as the creation
 * parameter. formProzedur stores that state at WM_NCCREATE, creates the label at WM_CREATE and
 * frees the state at WM_NCDESTROY. Drops, the chooser and the screen reader's action all end in
 * dateiAbgelegt, which runs the conversion with a Win32Meldung over the form and passes its status
 * on.
 */
#include "ui/win32/form1.h"

#include "res/version.h"
#include "ui/entwurf.h"
#include "ui/win32/label_zugang.h"
#include "system/text_win32.h"

#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <optional>
#include <string>

namespace cdb2xls::win32 {
namespace {

constexpr wchar_t kFormKlasse[] = L"Form1";
constexpr wchar_t kLabelKlasse[] = L"Label1";
constexpr int kLabelId = 1;
using namespace entwurf;

// There is no sizing border and no maximize box, so the window keeps the size form1Erstellen
// computes; the same style goes to AdjustWindowRectEx and CreateWindowExW so the client area
// matches.
constexpr DWORD kFormStil = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

// Per-window state, reached through the form's GWLP_USERDATA; schrift is owned here and deleted at
// WM_NCDESTROY, and gelaufen tells WM_DESTROY whether a run has already reported through beendet.
struct Zustand {
    Umwandlung umwandlung;
    std::function<void(int)> beendet;
    HFONT schrift = nullptr;
    bool gelaufen = false;
};

Zustand* zustandVon(HWND form) { return reinterpret_cast<Zustand*>(GetWindowLongPtrW(form, GWLP_USERDATA)); }

int systemDpi() {
    const HDC bildschirm = GetDC(nullptr);
    const int dpi = GetDeviceCaps(bildschirm, LOGPIXELSY);
    ReleaseDC(nullptr, bildschirm);
    return dpi;
}

HFONT schriftErstellen(int dpi) {
    LOGFONTW schrift{};
    // Tenths of a point to pixels is points times dpi over 72, so tenths over 720; for example 90
    // tenths at 96 dpi gives 90*96/720 = 12. The negative sign asks for the character height
    // rather than the cell height.
    schrift.lfHeight = -MulDiv(kSchriftZehntelPunkte, dpi, 720);
    schrift.lfWeight = FW_NORMAL;
    schrift.lfCharSet = ANSI_CHARSET;
    schrift.lfOutPrecision = OUT_DEFAULT_PRECIS;
    schrift.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    schrift.lfQuality = DEFAULT_QUALITY;
    schrift.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    lstrcpynW(schrift.lfFaceName, breit(kSchriftart).c_str(), LF_FACESIZE);
    return CreateFontIndirectW(&schrift);
}

// The dropped file goes back to the front end's run, with this window's
// notices; afterwards the program ends with the run's status.
void dateiAbgelegt(HWND form, const std::wstring& pfad) {
    Zustand& zustand = *zustandVon(form);
    // Set before the run, so a window destroyed once the run has begun does not also report 0 from
    // WM_DESTROY.
    zustand.gelaufen = true;
    Win32Meldung meldung(form);
    zustand.beendet(zustand.umwandlung(schmal(pfad), meldung));
}

// The file the user picks in the system's chooser (the common item dialog,
// as Explorer's own), starting in the documents folder; nothing when the
// choice is cancelled or no chooser can be had.
std::optional<std::wstring> dateiWaehlen(HWND form) {
    // S_FALSE, meaning COM is already initialised on this thread, also counts as success and is
    // balanced by the CoUninitialize below; a failed call is not undone.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    std::optional<std::wstring> gewaehlt;
    IFileOpenDialog* waehler = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&waehler)))) {
        const COMDLG_FILTERSPEC arten[] = {{L"cdb-Dateien (*.cdb)", L"*.cdb"}, {L"Alle Dateien (*.*)", L"*.*"}};
        waehler->SetFileTypes(2, arten);
        waehler->SetTitle(kWaehlerTitel);
        // Only existing files with a file system path, so SIGDN_FILESYSPATH below yields a real
        // path.
        waehler->SetOptions(FOS_FILEMUSTEXIST | FOS_FORCEFILESYSTEM);
        IShellItem* dokumente = nullptr;
        if (SUCCEEDED(SHGetKnownFolderItem(FOLDERID_Documents, KF_FLAG_DEFAULT, nullptr, IID_PPV_ARGS(&dokumente)))) {
            waehler->SetFolder(dokumente);
            dokumente->Release();
        }
        IShellItem* datei = nullptr;
        // Show fails when the user cancels, which leaves gewaehlt empty.
        if (SUCCEEDED(waehler->Show(form)) && SUCCEEDED(waehler->GetResult(&datei))) {
            PWSTR pfad = nullptr;
            if (SUCCEEDED(datei->GetDisplayName(SIGDN_FILESYSPATH, &pfad))) {
                gewaehlt = pfad;
                CoTaskMemFree(pfad);
            }
            datei->Release();
        }
        waehler->Release();
    }
    if (SUCCEEDED(com)) CoUninitialize();
    return gewaehlt;
}

void waehlenUndUmwandeln(HWND form) {
    if (const auto pfad = dateiWaehlen(form)) dateiAbgelegt(form, *pfad);
}

// Writes a line to `h`: as text to a console, as UTF-8 to a file or pipe.
bool zeileSchreiben(HANDLE h, const std::string& zeile) {
    // A program started without redirection may have a null, invalid or unusable standard error
    // handle; false then lets zeileUndBox fall back.
    if (h == nullptr || h == INVALID_HANDLE_VALUE || GetFileType(h) == FILE_TYPE_UNKNOWN) return false;
    DWORD modus = 0, geschrieben = 0;
    // GetConsoleMode succeeds only for a console handle, which gets the line as UTF-16 through
    // WriteConsoleW; a file or pipe gets the bytes unchanged.
    if (GetConsoleMode(h, &modus)) {
        const std::wstring text = breit(zeile + "\r\n");
        return WriteConsoleW(h, text.c_str(), static_cast<DWORD>(text.size()), &geschrieben, nullptr) != 0;
    }
    const std::string text = zeile + "\r\n";
    return WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &geschrieben, nullptr) != 0;
}

LRESULT CALLBACK labelProzedur(HWND label, UINT nachricht, WPARAM w, LPARAM l) {
    switch (nachricht) {
    case WM_SETFONT:
        // The label keeps its font handle in its own user data, and WM_GETFONT reads it back; a
        // nonzero low word of l asks for an immediate redraw.
        SetWindowLongPtrW(label, GWLP_USERDATA, static_cast<LONG_PTR>(w));
        if (LOWORD(l)) InvalidateRect(label, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return GetWindowLongPtrW(label, GWLP_USERDATA);
    case WM_PAINT: {
        PAINTSTRUCT malen;
        const HDC dc = BeginPaint(label, &malen);
        RECT flaeche;
        GetClientRect(label, &flaeche);
        // The class has no background brush, so painting fills the client area itself in the
        // text-area colour, leaving the form's face colour around it.
        FillRect(dc, &flaeche, GetSysColorBrush(COLOR_WINDOW));
        const auto schrift = reinterpret_cast<HFONT>(GetWindowLongPtrW(label, GWLP_USERDATA));
        const HGDIOBJ vorher = SelectObject(dc, schrift);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkMode(dc, TRANSPARENT);
        wchar_t text[256];
        const int laenge = GetWindowTextW(label, text, 256);
        DrawTextW(dc, text, laenge, &flaeche, DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX);
        if (GetFocus() == label) DrawFocusRect(dc, &flaeche);  // where the keys go
        SelectObject(dc, vorher);
        EndPaint(label, &malen);
        return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // Redraws so that WM_PAINT adds or drops the focus rectangle.
        InvalidateRect(label, nullptr, TRUE);
        return 0;
    case WM_LBUTTONUP:
    case kWaehlenNachricht:  // a screen reader's default action
        waehlenUndUmwandeln(GetParent(label));
        return 0;
    case WM_GETOBJECT:
        return labelZugang(label, w, l);
    case WM_KEYDOWN:
        // GetKeyState is negative while Control is held, so only Ctrl+O, not a plain O, opens the
        // chooser.
        if (w == VK_RETURN || w == VK_SPACE || (w == 'O' && GetKeyState(VK_CONTROL) < 0)) {
            waehlenUndUmwandeln(GetParent(label));
            return 0;
        }
        if (w == VK_ESCAPE) {
            // Posted so the close runs after this key message returns; the form's default WM_CLOSE
            // destroys it, and WM_DESTROY reports the status.
            PostMessageW(GetParent(label), WM_CLOSE, 0, 0);
            return 0;
        }
        return DefWindowProcW(label, nachricht, w, l);
    case WM_DROPFILES: {
        const auto ablage = reinterpret_cast<HDROP>(w);
        // Without a buffer, DragQueryFileW returns the first path's length without the terminator;
        // the buffer size passed is one more, to hold it. Only the first file of a drop is taken.
        std::wstring pfad(DragQueryFileW(ablage, 0, nullptr, 0), L'\0');
        DragQueryFileW(ablage, 0, pfad.data(), static_cast<UINT>(pfad.size() + 1));
        DragFinish(ablage);
        dateiAbgelegt(GetParent(label), pfad);
        return 0;
    }
    default:
        return DefWindowProcW(label, nachricht, w, l);
    }
}

LRESULT CALLBACK formProzedur(HWND form, UINT nachricht, WPARAM w, LPARAM l) {
    switch (nachricht) {
    case WM_NCCREATE: {
        const auto* erstellen = reinterpret_cast<const CREATESTRUCTW*>(l);
        // WM_NCCREATE is the first message that carries the creation parameters, so every later
        // message, WM_CREATE included, finds the state.
        SetWindowLongPtrW(form, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(erstellen->lpCreateParams));
        return DefWindowProcW(form, nachricht, w, l);
    }
    case WM_CREATE: {
        Zustand& zustand = *zustandVon(form);
        const int dpi = systemDpi();
        const HWND label = CreateWindowExW(
            0, kLabelKlasse, breit(kLabelText).c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP,
            pixelAusTwips(kLabelLinks, dpi), pixelAusTwips(kLabelOben, dpi), pixelAusTwips(kLabelBreite, dpi),
            pixelAusTwips(kLabelHoehe, dpi), form, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kLabelId)),
            reinterpret_cast<const CREATESTRUCTW*>(l)->hInstance, nullptr);
        // Returning -1 makes CreateWindowExW fail, so form1Erstellen returns null when the label
        // cannot be made.
        if (label == nullptr) return -1;
        zustand.schrift = schriftErstellen(dpi);
        SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(zustand.schrift), FALSE);
        DragAcceptFiles(label, TRUE);  // only the label takes drops
        return 0;
    }
    case WM_SETFOCUS:  // the window's keys go to the label
        // The form handles no keys itself, so focus is passed to the label, for example when the
        // window is activated again.
        SetFocus(GetDlgItem(form, kLabelId));
        return 0;
    case WM_DESTROY:
        // Closed without a run: the program ends normally.
        if (!zustandVon(form)->gelaufen) zustandVon(form)->beendet(0);
        return 0;
    case WM_NCDESTROY: {
        // The last message, after the label is gone.
        Zustand* zustand = zustandVon(form);
        // Cleared before the delete, so zustandVon cannot reach freed state afterwards.
        SetWindowLongPtrW(form, GWLP_USERDATA, 0);
        if (zustand != nullptr) DeleteObject(zustand->schrift);
        delete zustand;
        return 0;
    }
    default:
        return DefWindowProcW(form, nachricht, w, l);
    }
}

void klassenAnmelden(HINSTANCE instanz) {
    static bool angemeldet = false;
    if (angemeldet) return;
    angemeldet = true;
    const HICON symbol = LoadIconW(instanz, MAKEINTRESOURCEW(1));

    WNDCLASSEXW form{};
    form.cbSize = sizeof form;
    form.lpfnWndProc = formProzedur;
    form.hInstance = instanz;
    form.hIcon = symbol;
    form.hIconSm = symbol;
    form.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    form.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    form.lpszClassName = kFormKlasse;
    RegisterClassExW(&form);

    WNDCLASSEXW label{};
    label.cbSize = sizeof label;
    label.lpfnWndProc = labelProzedur;
    label.hInstance = instanz;
    label.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    label.lpszClassName = kLabelKlasse;
    RegisterClassExW(&label);
}

}  // namespace

HWND form1Erstellen(HINSTANCE instanz, Umwandlung umwandlung, std::function<void(int)> beendet, bool arbeitsmappe) {
    klassenAnmelden(instanz);
    const int dpi = systemDpi();
    RECT rahmen{0, 0, pixelAusTwips(kFensterBreite, dpi), pixelAusTwips(kFensterHoehe, dpi)};
    // Grows the client rectangle to the outer size with caption and borders, so the client area is
    // exactly the twips size at this DPI.
    AdjustWindowRectEx(&rahmen, kFormStil, FALSE, 0);
    // The window owns its state from WM_NCCREATE to WM_NCDESTROY.
    auto* zustand = new Zustand{std::move(umwandlung), std::move(beendet)};
    const std::wstring titel = breit(CDB2XLS_PRODUKT) + (arbeitsmappe ? L" (Arbeitsmappe .xlsx)" : L"");
    return CreateWindowExW(0, kFormKlasse, titel.c_str(), kFormStil, CW_USEDEFAULT,
                           CW_USEDEFAULT, rahmen.right - rahmen.left, rahmen.bottom - rahmen.top, nullptr, nullptr,
                           instanz, zustand);
}

HWND label1Von(HWND form1) { return GetDlgItem(form1, kLabelId); }

namespace {

bool boxZeigen(const Hinweis& hinweis, HWND eltern, UINT symbol) {
    // MessageBoxW returns 0 only when no box could be shown; without a parent the box is
    // task-modal, with one it is application-modal over it.
    return MessageBoxW(eltern, breit(hinweis.text()).c_str(), breit(hinweis.Titel).c_str(),
                       MB_OK | symbol | (eltern == nullptr ? MB_TASKMODAL : MB_APPLMODAL)) != 0;
}

// The line on standard error, and the box; where neither is there, the
// line goes to the console the program was started from.
void zeileUndBox(const std::string& zeile, const Hinweis& hinweis, HWND eltern, UINT symbol) {
    // boxZeigen stands first in the ||, so the box is shown even when the line went out; the
    // parent's console is tried only when both failed.
    const bool geschrieben = zeileSchreiben(GetStdHandle(STD_ERROR_HANDLE), zeile);
    if (boxZeigen(hinweis, eltern, symbol) || geschrieben) return;
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        const HANDLE konsole = CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        zeileSchreiben(konsole, zeile);
        if (konsole != INVALID_HANDLE_VALUE) CloseHandle(konsole);
    }
}

}  // namespace

bool hinweisZeigen(const Hinweis& hinweis, HWND eltern) { return boxZeigen(hinweis, eltern, MB_ICONSTOP); }

bool warnungZeigen(const Hinweis& hinweis, HWND eltern) { return boxZeigen(hinweis, eltern, MB_ICONWARNING); }

void Win32Meldung::warnung(const std::string& text) {
    // Only a line, with no box; without a usable standard error the warning is dropped.
    zeileSchreiben(GetStdHandle(STD_ERROR_HANDLE), warnungZeile(text));
}

void Win32Meldung::melden(const Hinweis& hinweis) { zeileUndBox(hinweis.zeile(), hinweis, eltern_, MB_ICONSTOP); }

void Win32Meldung::ohneListe(const std::string& eingabe, bool lfAllein) {
    zeileUndBox(ohneListeZeile(eingabe, lfAllein), ohneListeHinweis(eingabe, lfAllein), eltern_, MB_ICONWARNING);
}

}  // namespace cdb2xls::win32

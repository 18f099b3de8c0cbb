// The window side of Form1 on Windows: a top-level window of class "Form1"
// whose child "Label1" takes a dropped file.
#pragma once

#include "convert/ausgang.h"
#include "convert/lauf.h"

#include <windows.h>

#include <functional>
#include <string>

namespace cdb2xls::win32 {

// Creates the window (not yet shown). A dropped file goes to `umwandlung`,
// the front end's run; after it, and its notice answered, `beendet` gets the
// run's exit status. Closing the window without a run gives 0. Without a
// mouse: the label takes the focus; a click on it, Enter, Space and Ctrl+O
// open the system's file chooser, whose file is converted as a dropped one;
// Esc closes the window. With `arbeitsmappe` the runs write workbooks,
// which the caption says.
HWND form1Erstellen(HINSTANCE instanz, Umwandlung umwandlung, std::function<void(int)> beendet,
                    bool arbeitsmappe = false);

// The chooser's title, as a test finds it.
inline constexpr wchar_t kWaehlerTitel[] = L"cdb-Datei öffnen";

// The label of a window made by form1Erstellen.
HWND label1Von(HWND form1);

// Shows a notice as a modal message box with the stop icon and one OK
// button; false when no box could be shown (no desktop).
bool hinweisZeigen(const Hinweis& hinweis, HWND eltern);
// The same with the warning icon, for a run that succeeded with a warning.
bool warnungZeigen(const Hinweis& hinweis, HWND eltern);

// A run's notices: a line on standard error where the program has one (a
// file, a pipe, a console), and the message box over `eltern` (null: over
// the desktop). Where neither is there, the line goes to the console the
// program was started from.
class Win32Meldung final : public Meldestelle {
public:
    explicit Win32Meldung(HWND eltern) : eltern_(eltern) {}
    void melden(const Hinweis& hinweis) override;
    // A file without a list, as the notices: a line and a box.
    void ohneListe(const std::string& eingabe, bool lfAllein) override;
    // What a workbook could not hold: a line on standard error, where there is one.
    static void warnung(const std::string& text);

private:
    HWND eltern_;
};

}  // namespace cdb2xls::win32

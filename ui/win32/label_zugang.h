// Label1 as a screen reader meets it (Active Accessibility): its window's
// standard object, with what that cannot know about a window class of our
// own. Narrator or NVDA then read "Bitte einfach die cdb-Datei … ziehen!,
// Text" and the keys, and their "do the default action" opens the chooser.
#pragma once

#include <windows.h>

namespace cdb2xls::win32 {

// Posted to the label by the default action: open the chooser once the
// screen reader's call has returned (a modal chooser inside the call
// would hold the screen reader until it closes).
inline constexpr UINT kWaehlenNachricht = WM_APP + 1;

// The answer to WM_GETOBJECT for the label's client area (OBJID_CLIENT):
// role static text, name its caption, description the keys, default
// action "Öffnen"; everything else as the standard object says. For other
// objects, and where the standard object cannot be had, DefWindowProc's.
LRESULT labelZugang(HWND label, WPARAM w, LPARAM l);

}  // namespace cdb2xls::win32

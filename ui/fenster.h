// The window side of the program, for the Linux start-up: the drop window
// for a start without arguments, and notices as message boxes. Both need a
// usable display, which is looked for before any window is built.
#pragma once

#include "convert/ausgang.h"
#include "convert/lauf.h"

#include <functional>
#include <optional>
#include <string>

namespace cdb2xls {

// Shows the window and waits for a dropped (or chosen) file; returns the
// program's exit status once the run has ended or the window was closed.
// Empty when no window can be shown (no usable display, or a build without
// one). With `arbeitsmappe` the runs write workbooks, which the caption says.
std::optional<int> fensterZeigen(int& argc, char** argv, const Umwandlung& umwandlung, bool arbeitsmappe = false);

// Shows the notice as a message box and waits for OK. False when no window
// can be shown.
bool hinweisImFensterZeigen(int& argc, char** argv, const Hinweis& hinweis);
// The same with the warning icon.
bool warnungImFensterZeigen(int& argc, char** argv, const Hinweis& hinweis);

}  // namespace cdb2xls

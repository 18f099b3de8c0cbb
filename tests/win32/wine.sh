#!/usr/bin/env bash
# Runs a Windows program under wine in the test prefix, which is made on
# first use (once, even when tests start in parallel).
# Usage: wine.sh PROGRAMM.exe [ARGUMENTE...]   (prefix: $CDB2XLS_WINEPREFIX;
# the language, and with it the ANSI code page: $CDB2XLS_WINE_LANG, else C.UTF-8)
set -eu
export WINEPREFIX=${CDB2XLS_WINEPREFIX:?CDB2XLS_WINEPREFIX nicht gesetzt}
sprache=${CDB2XLS_WINE_LANG:-C.UTF-8}
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Given to wine alone: bash itself would warn on stderr about a language
# this machine has no locale for, and wine needs none to take its code page.
sprachumgebung=(env LANG="$sprache" LC_ALL="$sprache")
mkdir -p "$(dirname "$WINEPREFIX")"
(
    flock 9
    if [ ! -f "$WINEPREFIX/.bereit" ]; then
        DISPLAY= "${sprachumgebung[@]}" wineboot --init >/dev/null 2>&1
        wineserver -w
        touch "$WINEPREFIX/.bereit"
    fi
) 9>"$WINEPREFIX.lock"
exec "${sprachumgebung[@]}" wine "$@"

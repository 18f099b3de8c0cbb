#!/usr/bin/env bash
# End-to-end with and without a display: the drop window of a start without
# arguments in a real X server (Xvfb); a command-line run that never shows a
# box, whatever stderr is; the message box of --desktop; and displays that
# do not answer. With a third argument, PNG pictures of the window and the
# box are saved there. Usage: fenster_xvfb.sh PROGRAMM FIXTURES-ORDNER [BILDER-ORDNER]
set -u
. "$(dirname "$0")/lib.sh"
programm=$(realpath "$1")
bilder=${3:-}
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")/.." && pwd)/lsan.supp"

o=$(neuer_ordner)
export XDG_RUNTIME_DIR="$o/laufzeit"
mkdir -m 700 "$XDG_RUNTIME_DIR"

# Displays that do not answer: never an abort, never a wait.
# keine_anzeige NAME UMGEBUNG...: runs without arguments and with --desktop
keine_anzeige() {
    local name=$1
    shift
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" timeout 20 "$programm" >"$o/aus" 2>"$o/fehler"
    erwarte "$name, ohne Argumente: Status" "$?" 2
    # First why, in one line: what is not set, or (up to the list of what
    # is set) that nothing answers.
    local zeile
    zeile=$(head -n 1 "$o/fehler")
    if [ $# -eq 0 ]; then
        erwarte "$name: sagt zuerst, warum kein Fenster" "$zeile" \
            "cdb2xls: kein Fenster möglich: keine Anzeige (weder DISPLAY noch WAYLAND_DISPLAY gesetzt)"
    else
        erwarte "$name: sagt zuerst, warum kein Fenster" "${zeile%%(*}" "cdb2xls: kein Fenster möglich: keine Anzeige antwortet "
    fi
    erwarte "$name, ohne Argumente: Aufruf" "$(grep -c '^Parameter:   \[Eingabe-.cdb-Datei\] \[Ausgabe-Datei\]$' "$o/fehler")" 1
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" timeout 20 "$programm" --desktop "$o/fehlt.cdb" >"$o/aus" 2>"$o/fehler"
    erwarte "$name, --desktop: Status" "$?" 1
    erwarte "$name, --desktop: Hinweis auf stderr" "$(cat "$o/fehler")" "cdb2xls: cdb-Datei nicht gefunden: $o/fehlt.cdb"
}
frei=$(freie_anzeige)
keine_anzeige "ohne Anzeige"
keine_anzeige "X-Anzeige antwortet nicht" DISPLAY=":$frei"
keine_anzeige "Wayland antwortet nicht" WAYLAND_DISPLAY="wayland-$frei"
keine_anzeige "beide antworten nicht" WAYLAND_DISPLAY="wayland-$frei" DISPLAY=":$frei" XDG_SESSION_TYPE=wayland
keine_anzeige "Qt-Plattform xcb ohne X" QT_QPA_PLATFORM=xcb DISPLAY=":$frei"

. "$(dirname "$0")/../xvfb.sh"
# An X server that takes the connection but never answers: stopped.
mkdir "$o/angehalten"
xvfb_starten "$o/angehalten"
angehalten=$DISPLAY
kill -STOP $XVFB_PID
keine_anzeige "X-Anzeige angehalten" DISPLAY="$angehalten"
# Ended as a server ends, taking its lock file and socket with it: a server
# killed outright leaves them, and two servers starting at once (here and in
# another test) may both take that display for free, the second removing
# the first one's socket.
kill -TERM $XVFB_PID
kill -CONT $XVFB_PID
wait $XVFB_PID 2>/dev/null
# A Wayland compositor that takes the connection but never answers: a
# socket that is listened on and never read.
python3 -c 'import socket, sys, time
s = socket.socket(socket.AF_UNIX); s.bind(sys.argv[1]); s.listen(8)
time.sleep(600)' "$XDG_RUNTIME_DIR/wayland-stumm" &
stumm=$!
for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/wayland-stumm" ] && break; sleep 0.05; done
keine_anzeige "Wayland angehalten" WAYLAND_DISPLAY=wayland-stumm XDG_SESSION_TYPE=wayland
kill $stumm
wait $stumm 2>/dev/null

xvfb_starten "$o"
beim_ende 'kill $XVFB_PID 2>/dev/null'
export QT_QPA_PLATFORM=

# The first visible window whose name matches $1. With the process $2, it
# is waited for as long as that process runs, which either shows it or ends:
# a start slowed down by the load of a full test run only takes longer.
# Without $2, asked once (for a process that has ended). Asked again and
# again rather than with --sync: a search fails at once with an X error
# when a window it looks at goes meanwhile (an earlier program's, closing).
sichtbar() {
    local fenster
    while :; do
        fenster=$(timeout 5 xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
        if [ -n "$fenster" ]; then
            echo "$fenster"
            return
        fi
        [ -n "${2:-}" ] && kill -0 "$2" 2>/dev/null || return 0
        sleep 0.1
    done
}
groesse() { xwininfo -id "$1" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'; }
# (The box's title is "Häää?"; matched in ASCII, as the locale may be plain C.)
box_titel='^H.*\?$'

# Without arguments: the window, 3744 x 2556 twips at 96 dpi, waiting for a drop.
"$programm" >"$o/aus" 2>"$o/fehler" &
pid=$!
fenster=$(sichtbar '^QUORBs Tromil CDDB-Exporteur$' $pid)
erwarte "Fenster erscheint" "${fenster:+ja}" ja
if [ -n "$fenster" ]; then
    erwarte "Fenstergröße in Pixeln" "$(groesse "$fenster")" 250x170
    [ -n "$bilder" ] && import -window "$fenster" "$bilder/fenster.png"
fi
# Shown, it waits for a drop: the program is still there.
erwarte "Fenster wartet auf eine Datei" "$(kill -0 $pid 2>/dev/null && echo ja)" ja
# Only the main thread takes the signals that end the program: every
# thread Qt started blocks SIGTERM (bit 14 of SigBlk), so none takes one
# while the main thread holds it back.
sigterm_gesperrt() { echo $(((0x$(awk '/^SigBlk:/ { print $2 }' "$1") >> 14) & 1)); }
faeden=$(ls /proc/$pid/task | grep -vx "$pid")
erwarte "Qt hat Fäden gestartet" "$([ -n "$faeden" ] && echo ja)" ja
erwarte "jeder Faden Qts sperrt SIGTERM" "$(for f in $faeden; do sigterm_gesperrt /proc/$pid/task/$f/status; done | sort -u)" 1
erwarte "der Hauptfaden nimmt SIGTERM" "$(sigterm_gesperrt /proc/$pid/status)" 0
kill $pid 2>/dev/null
wait $pid 2>/dev/null

# Without a mouse: the label has the focus; Ctrl+O, Enter and Space open
# the file chooser, titled in German ("cdb-Datei öffnen", matched in ASCII);
# a typed path and Enter convert the file as a drop does. Keys go through
# XTEST to the window that has the input focus, as a keyboard's would.
waehler_titel='^cdb-Datei .*ffnen$'
cp "$2/beispiel.cdb" "$o/tastatur.cdb"
for taste in ctrl+o Return space; do
    rm -f "$o/tastatur.cdb.xls"
    "$programm" >"$o/aus" 2>"$o/fehler" &
    pid=$!
    fenster=$(sichtbar '^QUORBs Tromil CDDB-Exporteur$' $pid)
    [ -n "$fenster" ] && xdotool windowfocus --sync "$fenster" key "$taste" 2>/dev/null
    waehler=$(sichtbar "$waehler_titel" $pid)
    erwarte "Taste $taste: Dateiauswahl erscheint" "${waehler:+ja}" ja
    if [ -n "$waehler" ]; then
        [ -n "$bilder" ] && [ "$taste" = ctrl+o ] && import -window "$waehler" "$bilder/auswahl.png"
        xdotool windowfocus --sync "$waehler" type "$o/tastatur.cdb" 2>/dev/null
        xdotool key Return 2>/dev/null
    else
        kill $pid 2>/dev/null
    fi
    wait $pid
    erwarte "Taste $taste: gewählte Datei umgewandelt" "$?" 0
    [ -n "$waehler" ] || { echo "  stderr des Programms:"; sed 's/^/    /' "$o/fehler"; }
    erwarte_inhalt "Taste $taste: Tabelle wie beim Ablegen" "$o/tastatur.cdb.xls" "$2/beispiel.xls"
done
# Esc in the chooser returns to the window; Esc there closes it (status 0,
# as closing it without a run). --xlsx says so in the caption.
rm -f "$o/tastatur.cdb.xls"
"$programm" --xlsx >"$o/aus" 2>"$o/fehler" &
pid=$!
fenster=$(sichtbar '^QUORBs Tromil CDDB-Exporteur \(Arbeitsmappe .xlsx\)$' $pid)
erwarte "--xlsx: die Beschriftung sagt Arbeitsmappe" "${fenster:+ja}" ja
[ -n "$fenster" ] && xdotool windowfocus --sync "$fenster" key ctrl+o 2>/dev/null
waehler=$(sichtbar "$waehler_titel" $pid)
[ -n "$waehler" ] && xdotool windowfocus --sync "$waehler" key Escape 2>/dev/null
while [ -n "$waehler" ] && [ -n "$(sichtbar "$waehler_titel")" ] && kill -0 $pid 2>/dev/null; do sleep 0.1; done
erwarte "Esc in der Dateiauswahl: zurück im Fenster" "${waehler:+ja}:$(kill -0 $pid 2>/dev/null && echo läuft)" "ja:läuft"
[ -n "$fenster" ] && xdotool windowfocus --sync "$fenster" key Escape 2>/dev/null
wait $pid
erwarte "Esc im Fenster: geschlossen, Status 0, nichts geschrieben" "$?:$(ls "$o" | grep -c 'tastatur.cdb.xls')" "0:0"

# From the command line, with a display there: never a box, whatever stderr
# is. A script's loop does not stop at the first error: the run ends at
# once with status 1 (a box would hold it until timeout ends it, 124).
for art in Terminal Datei Anhängen Rohr offscreen geschlossen; do
    case $art in
        Terminal)  # a pseudo-terminal of its own, through script(1)
            timeout 20 script -qefc "$(printf '%q ' "$programm" "$o/fehlt.cdb")" /dev/null >"$o/fehler" </dev/null
            s=$?; tr -d '\r' <"$o/fehler" >"$o/fehler.zeile"; mv "$o/fehler.zeile" "$o/fehler"; (exit $s) ;;
        Datei) timeout 20 "$programm" "$o/fehlt.cdb" 2>"$o/fehler" ;;
        Anhängen) : >"$o/fehler"; timeout 20 "$programm" "$o/fehlt.cdb" 2>>"$o/fehler" ;;
        Rohr) timeout 20 "$programm" "$o/fehlt.cdb" 2>&1 | cat >"$o/fehler"; (exit "${PIPESTATUS[0]}") ;;
        offscreen) QT_QPA_PLATFORM=offscreen timeout 20 "$programm" "$o/fehlt.cdb" 2>"$o/fehler" ;;
        geschlossen) timeout 20 "$programm" "$o/fehlt.cdb" 2>&- ;;  # nothing to read back
    esac
    erwarte "stderr $art: Status ohne Warten" "$?" 1
    [ $art = geschlossen ] ||
        erwarte "stderr $art: Zeile" "$(cat "$o/fehler")" "cdb2xls: cdb-Datei nicht gefunden: $o/fehlt.cdb"
done

# --desktop, as the desktop entry starts it: the notice as a box too; and
# the warning for a photo given by mistake, with the run's success after OK.
printf '\377\330\377\340JFIF' >"$o/urlaub.jpg"
while IFS='|' read -r name datei status zeile bild; do
    "$programm" --desktop "$o/$datei" </dev/null >"$o/aus" 2>"$o/fehler" &
    pid=$!
    box=$(sichtbar "$box_titel" $pid)
    erwarte "--desktop, $name: Box erscheint" "${box:+ja}" ja
    if [ -n "$box" ]; then
        [ -n "$bilder" ] && import -window "$box" "$bilder/$bild"
        xdotool windowfocus --sync "$box" key Return 2>/dev/null  # through XTEST, as a keyboard
    else
        kill $pid 2>/dev/null
    fi
    wait $pid
    erwarte "--desktop, $name: Status nach OK" "$?" "$status"
    [ -n "$box" ] || { echo "  stderr des Programms:"; sed 's/^/    /' "$o/fehler"; }
    erwarte "--desktop, $name: Zeile auf stderr" "$(head -n 1 "$o/fehler")" "${zeile//@/$o}"
done <<'FAELLE'
Hinweis|fehlt.cdb|1|cdb2xls: cdb-Datei nicht gefunden: @/fehlt.cdb|hinweis.png
keine cdb-Datei, Warnung|urlaub.jpg|0|cdb2xls: @/urlaub.jpg: kein <LIST>-Abschnitt gefunden|warnung.png
FAELLE

# --desktop after a conversion that worked: no box, nothing to wait for.
cp "$2/beispiel.cdb" "$o/CDs.cdb"
timeout 20 "$programm" --desktop "$o/CDs.cdb" 2>"$o/fehler"
erwarte "--desktop, Erfolg: Status" "$?" 0
erwarte_inhalt "--desktop, Erfolg: Tabelle" "$o/CDs.cdb.xls" "$2/beispiel.xls"

ergebnis

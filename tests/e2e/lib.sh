# Helpers for the end-to-end scripts: each check prints a line, the script
# ends with "N passed, N failed" and fails when any check did.
# No display: the program must never wait on a window or message box here.
unset DISPLAY WAYLAND_DISPLAY
# The system's reasons as the checks spell them, whatever the user's
# language (a check that wants them German says so itself).
export LC_ALL=C.UTF-8
unset LANGUAGE  # which gettext would put before LC_ALL
export QT_QPA_PLATFORM=

bestanden=0
fehlgeschlagen=0

ok() { bestanden=$((bestanden + 1)); echo "ok: $1"; }
nicht_ok() { fehlgeschlagen=$((fehlgeschlagen + 1)); echo "FEHLER: $1"; [ $# -gt 1 ] && printf '  %s\n' "${@:2}"; return 0; }

# erwarte NAME BEKOMMEN ERWARTET
erwarte() {
    if [ "$2" = "$3" ]; then ok "$1"; else nicht_ok "$1" "bekommen: «$2»" "erwartet: «$3»"; fi
}

# erwarte_inhalt NAME DATEI ERWARTETE-DATEI: same bytes
erwarte_inhalt() {
    if [ ! -f "$2" ]; then nicht_ok "$1" "$2 fehlt"
    elif cmp -s "$2" "$3"; then ok "$1"
    else nicht_ok "$1" "$2 weicht ab von $3:" "$(cmp "$2" "$3" 2>&1)"; fi
}

# erwarte_ohne NAME DATEI: the file does not exist
erwarte_ohne() {
    if [ -e "$2" ] || [ -L "$2" ]; then nicht_ok "$1" "$2 sollte nicht existieren"; else ok "$1"; fi
}

# erwarte_keine_reste NAME ORDNER: no file left behind by the replacement
# (the file beside the target, when it has a name: .cdb2xls-XXXXXXXX.tmp)
erwarte_keine_reste() {
    local reste
    reste=$(find "$2" -name '.cdb2xls-*.tmp' | head -n 3)
    if [ -z "$reste" ]; then ok "$1"; else nicht_ok "$1" "übrig: $reste"; fi
}

# A time limit of the script's own, below ctest's (1500 s), which kills a
# test outright: at this one the script ends by SIGTERM, and what it
# mounted, started or changed goes as at its end (beim_ende).
if [ -z "${CDB2XLS_FRIST_GESETZT:-}" ]; then
    export CDB2XLS_FRIST_GESETZT=1
    exec timeout -k 60 "${CDB2XLS_FRIST:-1200}" bash "$0" "$@"
fi

# Every folder of a script lies in one, removed when the script ends (the
# folders are made in subshells, $(neuer_ordner), which cannot report back).
# Open to all, as some checks run as an unprivileged user.
# Without it a script would make its folders in / instead.
testwurzel=$(mktemp -d "${TMPDIR:-/tmp}/cdb2xls-e2e.XXXXXX") || exit
chmod 755 "$testwurzel"
aufzuraeumen=("$testwurzel")
neuer_ordner() { mktemp -d "$testwurzel/XXXXXX"; }

# beim_ende BEFEHL: done when the script ends, however: at its end, at an
# error, at SIGTERM (the time limit), SIGINT or SIGHUP; the step noted last
# first, the folders after all steps.
ende_schritte=()
beim_ende() { ende_schritte=("$1" "${ende_schritte[@]}"); }
am_ende() {
    local schritt
    for schritt in "${ende_schritte[@]}"; do (eval "$schritt"); done  # one that fails stops none after it
    rm -rf "${aufzuraeumen[@]}"
}
trap am_ende EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
trap 'exit 129' HUP

# starte WER ORDNER BEFEHL...: BEFEHL in ORDNER, as WER (root, or empty: as
# this script runs); sets status, aus (its standard output) and fehler (its
# standard error). The one way the scripts run the program for a check.
starte() {
    local wer=$1 ordner=$2
    shift 2
    local als=()
    [ -n "$wer" ] && [ "$wer" != root ] && als=(runuser -u "$wer" --)
    aus=$(cd "$ordner" && "${als[@]}" "$@" 2>"$testwurzel/.fehler")
    status=$?
    fehler=$(cat "$testwurzel/.fehler")
    rm -f "$testwurzel/.fehler"
}

# erreichbar PROGRAMM: a copy of the program and the modules beside it in a
# folder every user may enter, for the checks run as an unprivileged user:
# the build itself may lie where only root may go (a checkout under /root).
erreichbar() {
    local ordner
    ordner=$(neuer_ordner)
    chmod 755 "$ordner"
    cp "$1" "$ordner/"
    for modul in "$(dirname "$1")"/cdb2xls-*.so; do [ -e "$modul" ] && cp "$modul" "$ordner/"; done
    echo "$ordner/$(basename "$1")"
}

# benutzer NAME...: these unprivileged users exist (made as system users
# when missing, as root; one script at a time, as tests run side by side).
benutzer() {
    local wer
    for wer in "$@"; do
        id "$wer" >/dev/null 2>&1 && continue
        flock /run/cdb2xls-benutzer.lock useradd --system --no-create-home "$wer" 2>/dev/null || id "$wer" >/dev/null 2>&1
    done
}

# angehalten SPUR PID: waits until strace, whose output goes to SPUR, says
# that the process it runs is stopped (a SIGSTOP it injected at a call of
# its choosing); false when strace, PID, ended first. The process's state
# alone cannot tell: a traced process also shows as stopped at its start
# and at every call strace looks at.
angehalten() {
    until grep -q -- '--- stopped by SIGSTOP ---' "$1" 2>/dev/null; do
        kill -0 "$2" 2>/dev/null || return 1
        sleep 0.05
    done
}
# weiter PID: on again. A SIGCONT that comes while strace still hands the
# process its SIGSTOP is lost, so it is sent until the process runs.
weiter() {
    while :; do
        case "$(awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null)" in
            t|T) kill -CONT "$1" 2>/dev/null ;;
            *) return 0 ;;
        esac
        sleep 0.05
    done
}

# freie_anzeige: the number of an X display nothing serves, neither by a
# socket file nor by an abstract socket (which a chroot shares). From 1000
# on, far above where X servers of the tests start (Xvfb -displayfd counts
# up from 0), so none of them takes it meanwhile.
freie_anzeige() {
    local n=1000
    while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || grep -q "@/tmp/.X11-unix/X$n\$" /proc/net/unix 2>/dev/null; do
        n=$((n + 1))
    done
    echo "$n"
}

ergebnis() {
    echo "$bestanden passed, $fehlgeschlagen failed"
    [ "$fehlgeschlagen" -eq 0 ]
}

# eigene_mounts ORDNER BEFEHL...: BEFEHL as root in a mount namespace of
# its own, also in a plain chroot (eigene_mounts.sh says how).
# eigene_mounts_grund ORDNER: why that cannot be had here, or nothing.
e2e_ordner=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
eigene_mounts() { "$e2e_ordner/eigene_mounts.sh" "$@"; }
eigene_mounts_grund() { eigene_mounts "$1" true 2>&1 >/dev/null; }

#include "ui/qt/anzeige.h"

#include <QByteArray>
#include <QDir>
#include <QLibraryInfo>
#include <QList>
#include <QStringList>
#include <QtGlobal>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>

namespace cdb2xls::qt {
namespace {

// How long a display server may take to answer the probe. A server that
// takes the connection but never answers (stopped, hung) would otherwise
// hold the program forever: xcb_connect waits for its reply without limit.
constexpr int kAntwortfristMs = 2000;

// The X server answers in time and lets us in (xcb does the authorisation,
// as Qt's own xcb platform would). The probe runs in a child process, which
// is given up when it has not answered in time; the program has no other
// thread yet, so the child may use xcb.
bool xAntwortet(const QByteArray& anzeige) {
    int rohr[2];
    if (::pipe2(rohr, O_CLOEXEC) != 0) return false;
    const pid_t kind = ::fork();
    if (kind == 0) {
        ::close(rohr[0]);
        xcb_connection_t* verbindung = xcb_connect(anzeige.isEmpty() ? nullptr : anzeige.constData(), nullptr);
        const char offen = xcb_connection_has_error(verbindung) == 0 ? 1 : 0;
        [[maybe_unused]] const ssize_t n = ::write(rohr[1], &offen, 1);
        ::_exit(0);
    }
    ::close(rohr[1]);
    char offen = 0;
    if (kind > 0) {
        pollfd warten{rohr[0], POLLIN, 0};
        int bereit;
        do {
            bereit = ::poll(&warten, 1, kAntwortfristMs);
        } while (bereit < 0 && errno == EINTR);
        if (bereit <= 0 || ::read(rohr[0], &offen, 1) != 1) offen = 0;
        ::kill(kind, SIGKILL);
        while (::waitpid(kind, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    ::close(rohr[0]);
    return offen == 1;
}

// The Wayland compositor takes a connection and answers a round trip in
// time (libwayland-client: wl_display.sync, whose callback it answers at
// once). Without an answer, Qt's Wayland platform would wait for one
// forever. The display is found as Qt finds it: WAYLAND_DISPLAY, else
// wayland-0, under XDG_RUNTIME_DIR unless the name is a path.
bool waylandAntwortet() {
    wl_display* anzeige = wl_display_connect(nullptr);
    if (anzeige == nullptr) return false;
    bool beantwortet = false;
    static const wl_callback_listener kHoerer = {
        [](void* daten, wl_callback*, std::uint32_t) { *static_cast<bool*>(daten) = true; }};
    wl_callback* rueckruf = wl_display_sync(anzeige);
    wl_callback_add_listener(rueckruf, &kHoerer, &beantwortet);
    const auto frist = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAntwortfristMs);
    while (!beantwortet) {
        while (wl_display_prepare_read(anzeige) != 0) wl_display_dispatch_pending(anzeige);
        if (wl_display_flush(anzeige) < 0 && errno != EAGAIN) {
            wl_display_cancel_read(anzeige);
            break;
        }
        const auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(frist - std::chrono::steady_clock::now());
        pollfd warten{wl_display_get_fd(anzeige), POLLIN, 0};
        const int bereit = rest.count() > 0 ? ::poll(&warten, 1, static_cast<int>(rest.count())) : 0;
        if (bereit <= 0) {
            wl_display_cancel_read(anzeige);
            if (bereit < 0 && errno == EINTR) continue;
            break;
        }
        if (wl_display_read_events(anzeige) < 0) break;
        wl_display_dispatch_pending(anzeige);
    }
    wl_callback_destroy(rueckruf);
    wl_display_disconnect(anzeige);
    return beantwortet;
}

// Qt's platform plugin for Wayland is a package of its own.
bool waylandPluginDa() {
    QStringList ordner = qEnvironmentVariable("QT_PLUGIN_PATH").split(':', Qt::SkipEmptyParts);
    ordner << QLibraryInfo::path(QLibraryInfo::PluginsPath);
    for (const QString& o : ordner) {
        if (!QDir(o + "/platforms").entryList({"libqwayland*"}, QDir::Files).isEmpty()) return true;
    }
    return false;
}

// One entry of QT_QPA_PLATFORM ("name" or "name:options") can be opened.
bool nutzbar(const QByteArray& eintrag) {
    const qsizetype doppelpunkt = eintrag.indexOf(':');
    const QByteArray name = doppelpunkt < 0 ? eintrag : eintrag.left(doppelpunkt);
    if (name == "xcb") return xAntwortet(qgetenv(kXAnzeige));
    if (name.startsWith("wayland")) return waylandAntwortet() && waylandPluginDa();
    // offscreen, minimal, vnc, eglfs …: they need no display server.
    return !name.isEmpty();
}

}  // namespace

bool anzeigeWaehlen() {
    QList<QByteArray> kandidaten;
    const QByteArray gewaehlt = qgetenv(kQtPlattform);
    if (!gewaehlt.isEmpty()) {
        kandidaten = gewaehlt.split(';');
    } else {
        const bool wayland = !qgetenv(kWaylandAnzeige).isEmpty();
        const bool x = !qgetenv(kXAnzeige).isEmpty();
        if (wayland && qgetenv("XDG_SESSION_TYPE") != "x11") kandidaten << "wayland";
        if (x) kandidaten << "xcb";
        if (wayland && qgetenv("XDG_SESSION_TYPE") == "x11") kandidaten << "wayland";
    }
    for (const QByteArray& kandidat : kandidaten) {
        if (nutzbar(kandidat)) {
            qputenv(kQtPlattform, kandidat);
            return true;
        }
    }
    return false;
}

}  // namespace cdb2xls::qt

#include "ui/qt/anwendung.h"

#include "system/signale_linux.h"

#include <QTimer>

#include <clocale>

namespace cdb2xls::qt {

SignaleNurImHauptfaden::SignaleNurImHauptfaden() {
    const sigset_t signale = endendeSignale();
    ::pthread_sigmask(SIG_BLOCK, &signale, &bisher_);
}

void SignaleNurImHauptfaden::hauptfadenFreigeben() { ::pthread_sigmask(SIG_SETMASK, &bisher_, nullptr); }

Anwendung::Anwendung(int& argc, char** argv) : SignaleNurImHauptfaden(), QApplication(argc, argv) {
    std::setlocale(LC_NUMERIC, "C");
    // Released once the event loop runs: Qt starts more threads while it
    // shows the first window (D-Bus), after this constructor.
    QTimer::singleShot(0, this, [this] { hauptfadenFreigeben(); });
}

}  // namespace cdb2xls::qt

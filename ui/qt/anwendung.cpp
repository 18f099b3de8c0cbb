#include "ui/qt/anwendung.h"

#include "system/signale_posix.h"

#include <clocale>

namespace cdb2xls::qt {

SignaleNurImHauptfaden::SignaleNurImHauptfaden() {
    const sigset_t signale = endendeSignale();
    ::pthread_sigmask(SIG_BLOCK, &signale, &bisher_);
}

void SignaleNurImHauptfaden::hauptfadenFreigeben() { ::pthread_sigmask(SIG_SETMASK, &bisher_, nullptr); }

Anwendung::Anwendung(int& argc, char** argv) : SignaleNurImHauptfaden(), QApplication(argc, argv) {
    std::setlocale(LC_NUMERIC, "C");
    hauptfadenFreigeben();
}

}  // namespace cdb2xls::qt

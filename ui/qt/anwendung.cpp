#include "ui/qt/anwendung.h"

#include <clocale>

namespace cdb2xls::qt {

Anwendung::Anwendung(int& argc, char** argv) : QApplication(argc, argv) { std::setlocale(LC_NUMERIC, "C"); }

}  // namespace cdb2xls::qt

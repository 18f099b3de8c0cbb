// The Qt application behind the window and the message box.
#pragma once

#include <QApplication>

namespace cdb2xls::qt {

// A QApplication that leaves numbers as the program's files spell them: Qt
// takes the user's whole locale, and with a German one the workbook
// library's printf would write the page margins as 0,7, which no reader
// takes for a number (the command line keeps the same rule, in main).
class Anwendung : public QApplication {
public:
    Anwendung(int& argc, char** argv);
};

}  // namespace cdb2xls::qt

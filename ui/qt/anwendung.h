// The Qt application behind the window and the message box.
#pragma once

#include <QApplication>

#include <csignal>

namespace cdb2xls::qt {

// Qt starts threads of its own while it sets up (the display's event
// reader, D-Bus). A signal that ends the program goes to any thread that
// does not block it, also while the main thread holds it back for a file
// that must go with it (SignaleZurueck, which blocks for its thread only).
// So Qt's threads start with those signals blocked, and only the main
// thread takes them, from the moment its event loop runs.
class SignaleNurImHauptfaden {
protected:
    SignaleNurImHauptfaden();
    // The main thread's signals as they were: called once Qt has set up.
    void hauptfadenFreigeben();

private:
    sigset_t bisher_;
};

// A QApplication that leaves numbers as the program's files spell them: Qt
// takes the user's whole locale, and with a German one the workbook
// library's printf would write the page margins as 0,7, which no reader
// takes for a number (the command line keeps the same rule, in main).
class Anwendung : private SignaleNurImHauptfaden, public QApplication {
public:
    Anwendung(int& argc, char** argv);
};

}  // namespace cdb2xls::qt

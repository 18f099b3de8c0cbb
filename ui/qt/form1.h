// The window side of Form1: a small window whose label takes a dropped cdb
// file. The conversion itself is the core's.
#pragma once

#include "convert/ausgang.h"
#include "ui/fenster.h"

#include <QLabel>
#include <QString>
#include <QWidget>

class QDragEnterEvent;
class QDropEvent;
class QKeyEvent;
class QMouseEvent;

namespace cdb2xls::qt {

// The drop target: accepts drags that carry at least one local file. For
// those who cannot drag (a keyboard, a screen reader, a touch screen), it
// takes the focus, and a click, a tap, Enter or Space ask for the file
// chooser instead.
class Label1 : public QLabel {
    Q_OBJECT
public:
    explicit Label1(QWidget* eltern);

signals:
    // The first local file of a drop, as a path.
    void dateiAbgelegt(const QString& pfad);
    // The user asks to pick the file.
    void waehlen();

protected:
    void dragEnterEvent(QDragEnterEvent* ereignis) override;
    void dropEvent(QDropEvent* ereignis) override;
    void mouseReleaseEvent(QMouseEvent* ereignis) override;
    void keyPressEvent(QKeyEvent* ereignis) override;
};

class Form1 : public QWidget {
    Q_OBJECT
public:
    // `umwandlung` converts a dropped file (the program's run); with
    // `arbeitsmappe` it writes workbooks, which the caption says.
    explicit Form1(Umwandlung umwandlung, bool arbeitsmappe = false, QWidget* eltern = nullptr);

    Label1& label1() { return *label1_; }

    // Opens the system's file chooser (Ctrl+O, and the label's click and
    // keys); a chosen file is converted as a dropped one, a cancelled
    // choice returns to the window.
    void dateiWaehlen();

signals:
    // The run has ended (after the notice, if any); the program ends with
    // this status.
    void laufBeendet(int status);

private:
    void umwandeln(const QString& pfad);
    void legeFest();

    Umwandlung umwandlung_;
    Label1* label1_;
};

// The chooser's title and filters, in German as the window is.
inline constexpr char kWaehlerTitel[] = "cdb-Datei öffnen";
inline constexpr char kWaehlerFilter[] = "cdb-Dateien (*.cdb);;Alle Dateien (*)";
inline constexpr char kArbeitsmappenZusatz[] = " (Arbeitsmappe .xlsx)";

// Gives Form1 the accessible role of a window (a plain QWidget reports
// itself as a filler) and Label1 an action that opens the chooser;
// installed once by the window's application.
void zugaenglichkeitEinrichten();

// Shows a notice as a modal message box with the stop icon and one OK button.
void hinweisZeigen(const Hinweis& hinweis, QWidget* eltern);
// The same with the warning icon, for a run that succeeded with a warning.
void warnungZeigen(const Hinweis& hinweis, QWidget* eltern);

// A file name or system text as it is spelt: UTF-8 where it is valid UTF-8,
// otherwise each byte as the Latin-1 character it is (an old file name).
QString anzeigetext(const std::string& bytes);

}  // namespace cdb2xls::qt

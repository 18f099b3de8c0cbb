// The real drop window, offscreen: its design, which drags it takes, and the
// run a drop starts, notice box included.
#include "system/systemdateien.h"
#include "convert/lauf.h"
#include "ui/entwurf.h"
#include "ui/qt/anwendung.h"
#include "ui/qt/anzeige.h"
#include "ui/qt/form1.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QThread>
#include <QTemporaryDir>
#include <QUrl>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <optional>
#include <utility>

namespace cdb2xls::qt {
namespace {

using entwurf::pixelAusTwips;

// A file that cannot be opened reads as the marker "<fehlt>", not as empty, so a missing output
// differs from an existing empty one, as the warning test needs.
QByteArray lies(const QString& pfad) {
    QFile datei(pfad);
    if (!datei.open(QIODevice::ReadOnly)) return "<fehlt>";
    return datei.readAll();
}

// Each test gets a fresh temporary folder holding two fixture copies, a real Form1 whose run
// converts through SystemDateien, and a status that the form's end-of-run signal fills in.
class FensterTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ordner.isValid());
        // The fixtures are copied under the names the tests drop, CDs.cdb and zwei.cdb.
        QFile::copy(CDB2XLS_FIXTURES "/beispiel.cdb", pfad("CDs.cdb"));
        QFile::copy(CDB2XLS_FIXTURES "/achtbit.cdb", pfad("zwei.cdb"));
        // Records each run's exit status; warteAufLauf polls this value to know when a run has
        // ended.
        QObject::connect(&form, &Form1::laufBeendet, [this](int s) { status = s; });
    }

    QString pfad(const QString& name) const { return ordner.filePath(name); }

    // Drags `daten` onto the label as the platform would: enter, then drop.
    bool ziehen(QWidget& ziel, QMimeData& daten) {
        // The drop is sent only if the enter event was accepted, as a platform would do; a refused
        // drag returns false without any drop.
        QDragEnterEvent betreten(QPoint(20, 20), Qt::CopyAction, &daten, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&ziel, &betreten);
        if (!betreten.isAccepted()) return false;
        QDropEvent ablegen(QPointF(20, 20), Qt::CopyAction, &daten, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&ziel, &ablegen);
        return ablegen.isAccepted();
    }

    // Every name becomes a local file URL inside the temporary folder, and all of them travel in
    // one drag onto the label.
    bool dateienZiehen(const QStringList& namen) {
        QList<QUrl> urls;
        for (const QString& name : namen) urls << QUrl::fromLocalFile(pfad(name));
        QMimeData daten;
        daten.setUrls(urls);
        return ziehen(form.label1(), daten);
    }

    // Runs the event loop up to 500 times, each pass given at most 10 ms, and stops once a status
    // has arrived; a run that never ends leaves status empty and the test's check fails.
    void warteAufLauf() {
        for (int i = 0; i < 500 && !status; ++i) QApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    QTemporaryDir ordner;
    SystemDateien dateien;
    // The run converts the dropped path with default options and hands back its exit status;
    // `dateien` is declared before `form`, so it already exists when the lambda captures `this`.
    Form1 form{[this](const std::string& pfad, Meldestelle& fenster) {
        return umwandeln(dateien, fenster, pfad, {}).exitStatus();
    }};
    // Empty until a run ends; tests that drop several times reset it between drops.
    std::optional<int> status;
};

TEST_F(FensterTest, GestaltungWieEntworfen) {
    EXPECT_EQ(form.windowTitle(), "QUORBs Tromil CDDB-Exporteur");
    EXPECT_EQ(form.objectName(), "Form1");
    EXPECT_FALSE(form.windowIcon().isNull());
    Label1& label = form.label1();
    EXPECT_EQ(label.objectName(), "Label1");
    EXPECT_EQ(label.text(), "Bitte einfach die cdb-Datei in dieses Fenster ziehen!");
    EXPECT_TRUE(label.wordWrap());
    EXPECT_EQ(label.font().family(), "Comic Sans MS");
    EXPECT_DOUBLE_EQ(label.font().pointSizeF(), 22.2);
    EXPECT_EQ(label.font().weight(), QFont::Normal);
    EXPECT_FALSE(label.font().italic() || label.font().underline() || label.font().strikeOut());

    // The design sizes are in twips and are turned into pixels at the form's own logical DPI, so
    // the check holds at any screen density.
    const int dpi = form.logicalDpiX();
    EXPECT_EQ(form.size(), QSize(pixelAusTwips(3744, dpi), pixelAusTwips(2556, dpi)));
    EXPECT_EQ(label.geometry(), QRect(pixelAusTwips(120, dpi), 0, pixelAusTwips(3612, dpi),
                                      pixelAusTwips(2532, dpi)));
    EXPECT_GT(label.geometry().left(), 0) << "a strip on the left takes no drops";

    const QPalette anwendung = QApplication::palette();
    // The label follows the application palette's Base and Text roles rather than the window's own
    // colours.
    EXPECT_EQ(label.palette().color(QPalette::Window), anwendung.color(QPalette::Base));
    EXPECT_EQ(label.palette().color(QPalette::WindowText), anwendung.color(QPalette::Text));
    EXPECT_TRUE(label.acceptDrops());
    EXPECT_FALSE(form.acceptDrops());
}

// Twips over 1440 times DPI, rounded to nearest: 3744 at 96 dpi is 249.6, so 250; at 120 dpi it is
// exactly 312.
TEST(PixelAusTwips, BeiVerschiedenenDpi) {
    EXPECT_EQ(pixelAusTwips(3744, 120), 312);
    EXPECT_EQ(pixelAusTwips(2556, 120), 213);
    EXPECT_EQ(pixelAusTwips(3744, 96), 250);
    EXPECT_EQ(pixelAusTwips(120, 192), 16);
}

TEST_F(FensterTest, AbgelegteDateiWirdUmgewandelt) {
    ASSERT_TRUE(dateienZiehen({"CDs.cdb"}));
    warteAufLauf();
    EXPECT_EQ(status, 0);
    // The output must equal the reference table byte for byte.
    EXPECT_EQ(lies(pfad("CDs.cdb.xls")), lies(CDB2XLS_FIXTURES "/beispiel.xls"));
}

// Three files in one drop: only the first, zwei.cdb, is converted, and the other two get no table.
TEST_F(FensterTest, VonDreiDateienNurDieErste) {
    QFile::copy(CDB2XLS_FIXTURES "/schief.cdb", pfad("drei.cdb"));
    ASSERT_TRUE(dateienZiehen({"zwei.cdb", "CDs.cdb", "drei.cdb"}));
    warteAufLauf();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(lies(pfad("zwei.cdb.xls")), lies(CDB2XLS_FIXTURES "/achtbit.xls"));
    EXPECT_FALSE(QFile::exists(pfad("CDs.cdb.xls")));
    EXPECT_FALSE(QFile::exists(pfad("drei.cdb.xls")));
}

// Plain text, a remote URL, and a local file dropped on the form outside the label are all
// refused.
TEST_F(FensterTest, NurLokaleDateienWerdenAngenommen) {
    QMimeData text;
    text.setText("CDs.cdb");
    EXPECT_FALSE(ziehen(form.label1(), text));
    QMimeData entfernt;
    entfernt.setUrls({QUrl("https://example.org/CDs.cdb")});
    EXPECT_FALSE(ziehen(form.label1(), entfernt));
    QMimeData datei;
    datei.setUrls({QUrl::fromLocalFile(pfad("CDs.cdb"))});
    EXPECT_FALSE(ziehen(form, datei)) << "the form outside the label takes no drops";
    // Gives any wrongly queued run a chance to start before the checks that nothing ran.
    QApplication::processEvents();
    EXPECT_FALSE(status.has_value());
    EXPECT_FALSE(QFile::exists(pfad("CDs.cdb.xls")));
}

// What the shown box held: title, text, icon and how many buttons it had.
struct Meldung {
    QString titel, text;
    QMessageBox::Icon symbol = QMessageBox::NoIcon;
    int knoepfe = 0;
};

// While it lives: the message box that is shown, as it is shown, is noted
// and answered with OK (from the event loop the box runs).
class MeldungBeantworten final : public QObject {
public:
    // The filter sits on the application, so it also sees boxes the form creates later, while the
    // drop is running.
    explicit MeldungBeantworten(std::optional<Meldung>& meldung) : meldung_(meldung) {
        QApplication::instance()->installEventFilter(this);
    }
    bool eventFilter(QObject* objekt, QEvent* ereignis) override {
        auto* box = qobject_cast<QMessageBox*>(objekt);
        if (box != nullptr && ereignis->type() == QEvent::Show) {
            meldung_ = Meldung{box->windowTitle(), box->text(), box->icon(), static_cast<int>(box->buttons().size())};
            // The click is queued rather than made inside the filter, so it runs from the box's
            // own event loop once the box is up; returning false lets the show go ahead unchanged.
            QMetaObject::invokeMethod(box, [box] { box->button(QMessageBox::Ok)->click(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    std::optional<Meldung>& meldung_;
};

// Both a missing file and a folder named like a cdb file must show one critical box, end with
// status 1 and write no table.
TEST_F(FensterTest, FehlendeDateiMeldetUndSchreibtNichts) {
    QDir(ordner.path()).mkdir("Ordner.cdb");
    for (const QString name : {"weg.cdb", "Ordner.cdb"}) {
        // Cleared before each drop, so the wait stops at this drop's run and not at the last
        // one's.
        status.reset();
        std::optional<Meldung> meldung;
        const MeldungBeantworten beantworten(meldung);
        ASSERT_TRUE(dateienZiehen({name}));
        warteAufLauf();
        ASSERT_TRUE(meldung.has_value()) << name.toStdString();
        EXPECT_EQ(meldung->titel, "Häää?");
        // A folder is there, but is no file: the box says so below the path.
        const QString grund = name == "Ordner.cdb" ? "\n\nist keine Datei, sondern ein Ordner" : "";
        EXPECT_EQ(meldung->text, "cdb-Datei nicht gefunden:\n\n" + pfad(name) + grund);
        EXPECT_EQ(meldung->symbol, QMessageBox::Critical);
        EXPECT_EQ(meldung->knoepfe, 1);
        EXPECT_EQ(status, 1);
        EXPECT_FALSE(QFile::exists(pfad(name + ".xls")));
    }
}

// For a keyboard and a screen reader: the label takes the focus and has its
// caption as name and how to open the chooser as description; the window is
// a window to them; a click, Enter and Space ask for the chooser, other keys
// and other buttons do not.
TEST_F(FensterTest, OhneMausZuBedienen) {
    Label1& label = form.label1();
    EXPECT_EQ(label.focusPolicy(), Qt::StrongFocus);
    QAccessibleInterface* labelZugang = QAccessible::queryAccessibleInterface(&label);
    ASSERT_NE(labelZugang, nullptr);
    EXPECT_EQ(labelZugang->text(QAccessible::Name), QString::fromUtf8(entwurf::kLabelText));
    EXPECT_EQ(labelZugang->text(QAccessible::Description), QString::fromUtf8(entwurf::kLabelBeschreibung));
    EXPECT_TRUE(labelZugang->state().focusable);
    QAccessibleInterface* fensterZugang = QAccessible::queryAccessibleInterface(&form);
    ASSERT_NE(fensterZugang, nullptr);
    EXPECT_EQ(fensterZugang->role(), QAccessible::Window);
    QAccessibleActionInterface* aktionen = labelZugang->actionInterface();
    ASSERT_NE(aktionen, nullptr);
    EXPECT_TRUE(aktionen->actionNames().contains(QAccessibleActionInterface::pressAction()));

    // The chooser itself is tried end to end (fenster_xvfb.sh); here only who asks for it.
    QObject::disconnect(&label, &Label1::waehlen, &form, &Form1::dateiWaehlen);
    int gewaehlt = 0;
    QObject::connect(&label, &Label1::waehlen, [&gewaehlt] { ++gewaehlt; });
    // Only a release is sent, the event the label reacts to here.
    const auto klick = [&label](Qt::MouseButton knopf) {
        QMouseEvent loslassen(QEvent::MouseButtonRelease, QPointF(20, 20), label.mapToGlobal(QPointF(20, 20)), knopf,
                              Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&label, &loslassen);
    };
    const auto taste = [&label](int schluessel) {
        QKeyEvent druecken(QEvent::KeyPress, schluessel, Qt::NoModifier);
        QApplication::sendEvent(&label, &druecken);
    };
    klick(Qt::LeftButton);
    taste(Qt::Key_Return);
    taste(Qt::Key_Enter);
    taste(Qt::Key_Space);
    aktionen->doAction(QAccessibleActionInterface::pressAction());
    QApplication::processEvents();  // the action's call returns first, then the chooser is asked for
    // Five requests: left click, Return, Enter, Space and the accessible press action.
    EXPECT_EQ(gewaehlt, 5);
    // Right button, a letter and Tab must leave the count unchanged.
    klick(Qt::RightButton);
    taste(Qt::Key_A);
    taste(Qt::Key_Tab);
    EXPECT_EQ(gewaehlt, 5);
}

// A photo dropped by mistake: the run succeeds with an empty table, and the
// warning is a box with the warning icon, since nobody sees stderr there.
TEST_F(FensterTest, KeineCdbDateiWarntImFenster) {
    // A few image header bytes and no <LIST> line: the run still succeeds, warns in a box and
    // writes an empty table.
    QFile foto(pfad("urlaub.jpg"));
    ASSERT_TRUE(foto.open(QIODevice::WriteOnly));
    foto.write("\xff\xd8\xff\xe0JFIF");
    foto.close();
    std::optional<Meldung> meldung;
    const MeldungBeantworten beantworten(meldung);
    ASSERT_TRUE(dateienZiehen({"urlaub.jpg"}));
    warteAufLauf();
    ASSERT_TRUE(meldung.has_value());
    EXPECT_EQ(meldung->text, "kein <LIST>-Abschnitt gefunden:\n\n" + pfad("urlaub.jpg"));
    EXPECT_EQ(meldung->symbol, QMessageBox::Warning);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(lies(pfad("urlaub.jpg.xls")), "");
}

// A name from an old file system (Latin-1 bytes) shows as it is spelt, not
// as replacement characters; UTF-8 names and reasons as they are.
TEST(Hinweisfenster, ZeigtDenPfadWieDasDateisystemIhnNennt) {
    std::optional<Meldung> meldung;
    const MeldungBeantworten beantworten(meldung);
    // The path is given as Latin-1 bytes and the box has no parent; lead text, path and reason are
    // expected joined by blank lines.
    hinweisZeigen(Hinweis{"Häää?", "cdb-Datei nicht lesbar:", "/cds/\xc4rzte \xfc.cdb", "Keine Berechtigung"}, nullptr);
    ASSERT_TRUE(meldung.has_value());
    EXPECT_EQ(meldung->text, "cdb-Datei nicht lesbar:\n\n/cds/Ärzte ü.cdb\n\nKeine Berechtigung");
    // A name that is already UTF-8 passes through unchanged.
    EXPECT_EQ(anzeigetext("Ärzte.cdb"), "Ärzte.cdb");
}

// The Wayland probe against a real compositor (weston, headless) and against
// a socket that is listened on and never read.
TEST(Anzeige, WaylandProbe) {
    const QString weston = QStandardPaths::findExecutable("weston");
    if (weston.isEmpty()) GTEST_SKIP() << "weston fehlt";
    QTemporaryDir laufzeit;
    // The runtime folder is made readable only by its owner before the compositor starts in it.
    QFile::setPermissions(laufzeit.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcess compositor;
    QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
    umgebung.insert("XDG_RUNTIME_DIR", laufzeit.path());
    compositor.setProcessEnvironment(umgebung);
    // Headless, with a fixed socket name inside the runtime folder set above.
    compositor.start(weston, {"--backend=headless-backend.so", "--socket=wayland-probe", "--idle-time=0"});
    ASSERT_TRUE(compositor.waitForStarted());
    // Its socket appears when it listens.
    for (int i = 0; i < 500 && !QFile::exists(laufzeit.filePath("wayland-probe")); ++i) QThread::msleep(20);

    // A socket that is bound and listened on but never accepted or read, standing for a display
    // that never answers.
    const int stumm = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un adresse{};
    adresse.sun_family = AF_UNIX;
    const QByteArray stummPfad = laufzeit.filePath("wayland-stumm").toLocal8Bit();
    // `adresse` was zero-initialised, so the bytes after the copied path stay zero.
    std::memcpy(adresse.sun_path, stummPfad.constData(), static_cast<std::size_t>(stummPfad.size()));
    ASSERT_EQ(::bind(stumm, reinterpret_cast<const sockaddr*>(&adresse), sizeof adresse), 0);
    ASSERT_EQ(::listen(stumm, 8), 0);

    // The display variables are saved so they can be put back after the probes.
    const QByteArray vorher = qgetenv(kQtPlattform), x = qgetenv(kXAnzeige), laufzeitVorher = qgetenv("XDG_RUNTIME_DIR");
    qunsetenv(kXAnzeige);
    qputenv("XDG_RUNTIME_DIR", laufzeit.path().toLocal8Bit());
    qputenv("XDG_SESSION_TYPE", "wayland");
    // The real compositor must be chosen and must set the Qt platform to wayland; the silent
    // socket must not be chosen.
    for (const auto& [name, antwortet] : {std::pair{"wayland-probe", true}, std::pair{"wayland-stumm", false}}) {
        // Unset on each pass, so a platform set by the first probe cannot carry over into the
        // second.
        qunsetenv(kQtPlattform);
        qputenv(kWaylandAnzeige, name);
        EXPECT_EQ(anzeigeWaehlen(), antwortet) << name;
        if (antwortet) {
            EXPECT_EQ(qgetenv(kQtPlattform), "wayland");
        }
    }
    qputenv(kQtPlattform, vorher);
    qputenv(kXAnzeige, x);
    qputenv("XDG_RUNTIME_DIR", laufzeitVorher);
    qunsetenv(kWaylandAnzeige);
    qunsetenv("XDG_SESSION_TYPE");
    ::close(stumm);
    // The compositor is stopped and waited for, so no process outlives the test.
    compositor.kill();
    compositor.waitForFinished();
}

}  // namespace
}  // namespace cdb2xls::qt

int main(int argc, char** argv) {
    // Offscreen is used only when no platform has been chosen, so a caller can still run the tests
    // on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    cdb2xls::qt::Anwendung anwendung(argc, argv);
    cdb2xls::qt::zugaenglichkeitEinrichten();  // as the module does, before any window
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

#include "ui/qt/form1.h"

#include "res/version.h"
#include "ui/entwurf.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QShortcut>
#include <QStandardPaths>
#include <QMimeData>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>

#include "res/cdb2xls.xpm"

namespace cdb2xls::qt {
namespace {

using namespace entwurf;

QString ersteLokaleDatei(const QMimeData* daten) {
    if (daten == nullptr || !daten->hasUrls()) return {};
    for (const QUrl& url : daten->urls()) {
        if (url.isLocalFile()) return url.toLocalFile();
    }
    return {};
}

}  // namespace

Label1::Label1(QWidget* eltern) : QLabel(eltern) {
    setObjectName("Label1");
    setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QString::fromUtf8(kLabelText));
    setAccessibleDescription(QString::fromUtf8(kLabelBeschreibung));
}

void Label1::mouseReleaseEvent(QMouseEvent* ereignis) {
    if (ereignis->button() == Qt::LeftButton && rect().contains(ereignis->position().toPoint())) {
        emit waehlen();
        return;
    }
    QLabel::mouseReleaseEvent(ereignis);
}

void Label1::keyPressEvent(QKeyEvent* ereignis) {
    switch (ereignis->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space: emit waehlen(); return;
        default: QLabel::keyPressEvent(ereignis);
    }
}

void Label1::dragEnterEvent(QDragEnterEvent* ereignis) {
    if (!ersteLokaleDatei(ereignis->mimeData()).isEmpty()) {
        ereignis->acceptProposedAction();
    } else {
        ereignis->ignore();
    }
}

void Label1::dropEvent(QDropEvent* ereignis) {
    const QString pfad = ersteLokaleDatei(ereignis->mimeData());
    if (pfad.isEmpty()) {
        ereignis->ignore();
        return;
    }
    ereignis->acceptProposedAction();
    emit dateiAbgelegt(pfad);
}

Form1::Form1(Umwandlung umwandlung, bool arbeitsmappe, QWidget* eltern)
    : QWidget(eltern), umwandlung_(std::move(umwandlung)), label1_(new Label1(this)) {
    setObjectName("Form1");
    setWindowTitle(QString::fromUtf8(CDB2XLS_PRODUKT) + (arbeitsmappe ? QString::fromUtf8(kArbeitsmappenZusatz) : ""));
    setWindowIcon(QIcon(QPixmap(cdb2xls_xpm)));

    label1_->setText(QString::fromUtf8(kLabelText));
    label1_->setWordWrap(true);
    label1_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont schrift(QString::fromUtf8(kSchriftart));
    schrift.setPointSizeF(kSchriftZehntelPunkte / 10.0);
    schrift.setWeight(QFont::Normal);
    schrift.setItalic(false);
    schrift.setUnderline(false);
    schrift.setStrikeOut(false);
    label1_->setFont(schrift);
    // The label in the colours of a text area; the form keeps its own
    // window colour, so the strips around the label show.
    QPalette farben = label1_->palette();
    farben.setColor(QPalette::Window, farben.color(QPalette::Base));
    farben.setColor(QPalette::WindowText, farben.color(QPalette::Text));
    label1_->setPalette(farben);
    label1_->setAutoFillBackground(true);

    legeFest();

    // Run after the drop has been delivered, so the source of the drag is not
    // kept waiting while the table is written or a notice is open.
    connect(label1_, &Label1::dateiAbgelegt, this,
            [this](const QString& pfad) { QTimer::singleShot(0, this, [this, pfad] { umwandeln(pfad); }); });

    // Without a mouse: the label has the focus from the start.
    connect(label1_, &Label1::waehlen, this, &Form1::dateiWaehlen);
    auto* oeffnen = new QShortcut(QKeySequence::Open, this);
    connect(oeffnen, &QShortcut::activated, this, &Form1::dateiWaehlen);
    auto* schliessen = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(schliessen, &QShortcut::activated, this, &QWidget::close);
    label1_->setFocus();
}

void Form1::dateiWaehlen() {
    // The documents folder, where there is one; a missing one the chooser
    // would offer as a file name.
    const QString dokumente = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString anfang = QDir(dokumente).exists() ? dokumente : QDir::homePath();
    const QString pfad = QFileDialog::getOpenFileName(this, QString::fromUtf8(kWaehlerTitel), anfang,
                                                      QString::fromUtf8(kWaehlerFilter));
    if (!pfad.isEmpty()) umwandeln(pfad);
}

namespace {

// The label as a screen reader sees it: its text, and an action that opens
// the chooser, as Enter does.
class ZugangLabel1 final : public QAccessibleWidget {
public:
    explicit ZugangLabel1(Label1* label) : QAccessibleWidget(label, QAccessible::StaticText) {}
    QStringList actionNames() const override { return QAccessibleWidget::actionNames() << pressAction(); }
    void doAction(const QString& name) override {
        if (name == pressAction()) {
            // After the answer: the chooser is modal, and the screen reader
            // waits for its call to return.
            auto* label = static_cast<Label1*>(widget());
            QMetaObject::invokeMethod(label, [label] { emit label->waehlen(); }, Qt::QueuedConnection);
        } else {
            QAccessibleWidget::doAction(name);
        }
    }
};

// A plain QWidget is a filler to a screen reader; Form1 is the program's window.
QAccessibleInterface* zugang(const QString& klasse, QObject* objekt) {
    if (objekt == nullptr || !objekt->isWidgetType()) return nullptr;
    if (klasse == QLatin1String(Form1::staticMetaObject.className())) {
        return new QAccessibleWidget(static_cast<QWidget*>(objekt), QAccessible::Window);
    }
    if (klasse == QLatin1String(Label1::staticMetaObject.className())) {
        return new ZugangLabel1(static_cast<Label1*>(objekt));
    }
    return nullptr;
}

}  // namespace

void zugaenglichkeitEinrichten() {
    static bool eingerichtet = false;
    if (!eingerichtet) QAccessible::installFactory(zugang);
    eingerichtet = true;
}

void Form1::legeFest() {
    const int dpi = logicalDpiX();
    setFixedSize(pixelAusTwips(kFensterBreite, dpi), pixelAusTwips(kFensterHoehe, dpi));
    label1_->setGeometry(pixelAusTwips(kLabelLinks, dpi), pixelAusTwips(kLabelOben, dpi),
                         pixelAusTwips(kLabelBreite, dpi), pixelAusTwips(kLabelHoehe, dpi));
}

// The run's notices as boxes over this window.
class Fenstermeldung final : public Meldestelle {
public:
    explicit Fenstermeldung(QWidget* fenster) : fenster_(fenster) {}
    void melden(const Hinweis& hinweis) override { hinweisZeigen(hinweis, fenster_); }
    void ohneListe(const std::string& eingabe, bool lfAllein) override {
        warnungZeigen(ohneListeHinweis(eingabe, lfAllein), fenster_);
    }

private:
    QWidget* fenster_;
};

void Form1::umwandeln(const QString& pfad) {
    Fenstermeldung meldung(this);
    emit laufBeendet(umwandlung_(QFile::encodeName(pfad).toStdString(), meldung));
}

QString anzeigetext(const std::string& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (!utf8.hasError()) return text;
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

namespace {

void boxZeigen(const Hinweis& hinweis, QWidget* eltern, QMessageBox::Icon symbol) {
    // As the box of the Windows program lays it out, with line ends for CRs;
    // each paragraph spelt as it is (a path may be an old Latin-1 name).
    const QString text = hinweis.verbunden(QString("\n\n"), anzeigetext);
    QMessageBox box(symbol, QString::fromUtf8(hinweis.Titel.c_str()), text, QMessageBox::Ok, eltern);
    box.setWindowIcon(QIcon(QPixmap(cdb2xls_xpm)));
    box.exec();
}

}  // namespace

void hinweisZeigen(const Hinweis& hinweis, QWidget* eltern) { boxZeigen(hinweis, eltern, QMessageBox::Critical); }

void warnungZeigen(const Hinweis& hinweis, QWidget* eltern) { boxZeigen(hinweis, eltern, QMessageBox::Warning); }

}  // namespace cdb2xls::qt

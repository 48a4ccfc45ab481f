/*
 * Builds the About dialog: a picture with the product name, version and description beside it, the
 * licence text from the program's resources below, and an OK button that accepts the dialog.
 */
#include "chrome/TAboutForm.h"

#include <QFile>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TAboutForm::TAboutForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("AboutForm");
    setWindowTitle("About");

    auto* picture = new QLabel(this);
    picture->setObjectName("IProduct");
    picture->setPixmap(QPixmap(":/splash/catalog.png"));
    LProductName =
        new QLabel(QStringLiteral("Quarnel v") + QStringLiteral(QUARNEL_VERSION_TEXT), this);
    LProductName->setObjectName("LProductName");
    QFont title = LProductName->font();
    // The title is 1.8 times the label's default point size, in bold.
    title.setPointSizeF(title.pointSizeF() * 1.8);
    title.setBold(true);
    LProductName->setFont(title);
    LProductDescription = new QLabel("Disk catalogue software", this);
    LProductDescription->setObjectName("LProductDescription");

    QFile licences(":/about/licences.txt");
    // A resource of the program itself: it opens unless the build is broken,
    // and then the text area is simply empty.
    licences.open(QIODevice::ReadOnly);
    MLicense = new QPlainTextEdit(QString::fromUtf8(licences.readAll()), this);
    MLicense->setObjectName("MLicense");
    MLicense->setReadOnly(true);
    // The fixed-width system font keeps the licence text's columns aligned.
    MLicense->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    MLicense->setMinimumSize(560, 300);

    BOK = new QPushButton("OK", this);
    BOK->setObjectName("BOK");
    BOK->setDefault(true);

    auto* names = new QVBoxLayout;
    names->addStretch();
    names->addWidget(LProductName);
    names->addWidget(LProductDescription);
    names->addStretch();
    auto* heading = new QHBoxLayout;
    heading->addWidget(picture);
    heading->addSpacing(12);
    // Stretch factor 1 gives the names column the spare width; the stretches above and below
    // centre the labels beside the picture.
    heading->addLayout(names, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BOK);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(heading);
    // Only the licence area grows when the dialog is resized.
    layout->addWidget(MLicense, 1);
    layout->addLayout(buttons);

    // OK only accepts; Escape closes the dialog through QDialog's own reject.
    connect(BOK, &QPushButton::clicked, this, &QDialog::accept);
}

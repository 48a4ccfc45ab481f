/*
 * Builds the modal window for one extension and its media type. Execute loads the two fields, runs
 * the dialog and copies the fields back only when it is accepted. OK goes through BOKClick, which
 * cleans the extension in place and accepts only when both fields hold something.
 */
#include "options/TOptionsMimeTypeForm.h"

#include "core/TalCatalogText.h"
#include "options/TalOptions.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TOptionsMimeTypeForm::TOptionsMimeTypeForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("OptionsMimeTypeForm");
    setWindowTitle("Mime Type");
    EExtension = new QLineEdit(this);
    EExtension->setObjectName("EExtension");
    EMediaType = new QLineEdit(this);
    EMediaType->setObjectName("EMediaType");
    EMediaType->setMinimumWidth(260);
    BOK = new QPushButton("OK", this);
    BOK->setObjectName("BOK");
    BOK->setDefault(true);
    BCancel = new QPushButton("Cancel", this);
    BCancel->setObjectName("BCancel");

    auto* fields = new QFormLayout;
    fields->addRow("Extension:", EExtension);
    fields->addRow("Media type:", EMediaType);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BOK);
    buttons->addWidget(BCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    // The window is fixed at the layout's preferred size, so it can't be resized.
    setFixedSize(sizeHint());

    // OK is not wired to accept directly, so every acceptance passes the checks in BOKClick.
    connect(BOK, &QPushButton::clicked, this, [this] { BOKClick(); });
    connect(BCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool TOptionsMimeTypeForm::Execute(std::string& ext, std::string& mediaType, bool extensionReadOnly)
{
    EExtension->setText(QString::fromStdString(ext));
    EMediaType->setText(QString::fromStdString(mediaType));
    // Read-only is set on every call, because the same window serves both adding and modifying.
    EExtension->setReadOnly(extensionReadOnly);
    (extensionReadOnly ? EMediaType : EExtension)->setFocus();
    // On Cancel or Escape, ext and mediaType are left exactly as the caller passed them.
    if (exec() != QDialog::Accepted)
        return false;
    ext = EExtension->text().toStdString();
    mediaType = EMediaType->text().toStdString();
    return true;
}

void TOptionsMimeTypeForm::BOKClick()
{
    // For example, " *.JPG " becomes "JPG" and is written back into the field. Execute therefore
    // returns the cleaned text, and the user sees it even when the window stays open.
    const std::string ext = TalOptions::TypedExtension(EExtension->text().toStdString());
    EExtension->setText(QString::fromStdString(ext));
    // When either value is empty, nothing is shown and the window simply stays open.
    if (!ext.empty() && !TalCatalogText::Trim(EMediaType->text().toStdString()).empty())
        accept();
}

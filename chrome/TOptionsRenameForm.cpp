/*
 * Builds the rename dialog and runs it. Execute fills the field and selects it for overtyping,
 * then shows the dialog modally. OK passes through BOKClick, which refuses a blank value before
 * accepting.
 */
#include "chrome/TOptionsRenameForm.h"

#include "platform/TalMessageSink.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TOptionsRenameForm::TOptionsRenameForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("OptionsRenameForm");
    setWindowTitle("Rename");
    auto* label = new QLabel("New value:", this);
    EName = new QLineEdit(this);
    EName->setObjectName("EName");
    EName->setMinimumWidth(280);
    label->setBuddy(EName);
    BOK = new QPushButton("OK", this);
    BOK->setObjectName("BOK");
    BOK->setDefault(true);
    BCancel = new QPushButton("Cancel", this);
    BCancel->setObjectName("BCancel");

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BOK);
    buttons->addWidget(BCancel);
    auto* layout = new QGridLayout(this);
    layout->addWidget(label, 0, 0);
    layout->addWidget(EName, 1, 0);
    layout->addLayout(buttons, 2, 0);
    // Fixed at its laid-out size, so the dialog cannot be resized.
    setFixedSize(sizeHint());

    // OK goes through BOKClick rather than straight to accept, so a blank value keeps the dialog
    // open.
    connect(BOK, &QPushButton::clicked, this, [this] { BOKClick(); });
    connect(BCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool TOptionsRenameForm::Execute(std::string& value)
{
    EName->setText(QString::fromStdString(value));
    EName->selectAll();
    EName->setFocus();
    if (exec() != QDialog::Accepted)
        return false;
    // The text comes back untrimmed; only the blank check trims it.
    value = EName->text().toStdString();
    return true;
}

void TOptionsRenameForm::BOKClick()
{
    if (EName->text().trimmed().isEmpty())
    {
        TalMessageSink::ShowError("Enter something!");
        return;
    }
    accept();
}

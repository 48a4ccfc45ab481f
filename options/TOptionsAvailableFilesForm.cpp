/*
 * Builds the modal list of extensions offered for an icon and returns the user's pick. Prepare
 * fills the list widget and _m_Extensions in the same order, so a row number indexes both. Execute
 * runs the dialog and maps the current row back to the stored extension, not to the displayed
 * text.
 */
#include "options/TOptionsAvailableFilesForm.h"

#include "core/TalDisplayText.h"
#include "options/TalOptions.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TOptionsAvailableFilesForm::TOptionsAvailableFilesForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("OptionsAvailableFilesForm");
    setWindowTitle("Available Files");
    auto* label = new QLabel("Available files:", this);
    LBIconsAsociation = new QListWidget(this);
    LBIconsAsociation->setObjectName("LBIconsAsociation");
    label->setBuddy(LBIconsAsociation);
    BOK = new QPushButton("OK", this);
    BOK->setObjectName("BOK");
    BOK->setDefault(true);
    BCancel = new QPushButton("Cancel", this);
    BCancel->setObjectName("BCancel");

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BOK);
    buttons->addWidget(BCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(LBIconsAsociation);
    layout->addLayout(buttons);
    resize(260, 360);

    // OK and a double-click both go through BOKClick, which closes the window only when an item is
    // selected.
    connect(BOK, &QPushButton::clicked, this, [this] { BOKClick(); });
    connect(BCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(LBIconsAsociation, &QListWidget::itemDoubleClicked, this, [this] { BOKClick(); });
}

bool TOptionsAvailableFilesForm::Prepare(TalOptions& options)
{
    LBIconsAsociation->clear();
    // Both are cleared before the read, so a failed read leaves an empty list rather than the
    // previous one.
    _m_Extensions.clear();
    std::optional<std::vector<std::string>> extensions = options.AvailableExtensions();
    if (!extensions)
        return false;
    _m_Extensions = std::move(*extensions);
    for (const std::string& ext : _m_Extensions)
        LBIconsAsociation->addItem(DisplayText(TalOptions::ExtensionEntry(ext)));
    if (!_m_Extensions.empty())
        LBIconsAsociation->setCurrentRow(0);
    return true;
}

std::optional<std::string> TOptionsAvailableFilesForm::Execute()
{
    LBIconsAsociation->setFocus();
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    const int row = LBIconsAsociation->currentRow();
    // No current row (−1), or one past the stored list, yields no choice.
    if (row < 0 || row >= static_cast<int>(_m_Extensions.size()))
        return std::nullopt;
    return _m_Extensions[static_cast<std::size_t>(row)];
}

void TOptionsAvailableFilesForm::BOKClick()
{
    // A list can have a current row whose item is deselected, and that does not count as a choice.
    if (LBIconsAsociation->currentRow() >= 0 && LBIconsAsociation->currentItem()->isSelected())
        accept();
}

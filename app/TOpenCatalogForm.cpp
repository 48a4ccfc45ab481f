/*
 * A dialog where the user types or picks a catalog file, and which closes with OK only when the
 * catalog manager reads a name from that file. The constructor lays out the field, the "..."
 * button and Open/Cancel, and connects their clicks. Prepare resets the field and the stored name
 * before each showing. BSelectFileClick fills the field from the replaceable chooser. BOpenClick
 * passes the typed path to the manager, and on success keeps the name for CatalogName and accepts.
 */
#include "app/TOpenCatalogForm.h"

#include "actions/TalCatalogManager.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace
{
// Default chooser: it starts in the given folder, and Qt returns an empty string when the user
// cancels.
QString ChooseOpenFile(QWidget* parent, const QString& folder)
{
    return QFileDialog::getOpenFileName(parent, "Open catalog", folder,
                                        "Quarnel Files(*.qnc);;All Files(*.*)");
}
} // namespace

// Starts with the Qt file dialog; SetFileChooser can put another chooser in its place.
TOpenCatalogForm::TOpenCatalogForm(QWidget* parent) : QDialog(parent), _m_ChooseFile(ChooseOpenFile)
{
    setObjectName("OpenCatalogForm");
    setWindowTitle("Open catalog");
    ECatalogFileName = new QLineEdit(this);
    ECatalogFileName->setObjectName("ECatalogFileName");
    ECatalogFileName->setMinimumWidth(360);
    BSelectFile = new QPushButton("...", this);
    BSelectFile->setObjectName("BSelectFile");
    // With auto-default off, Enter in the field goes to Open, the default button, even after "..."
    // had focus.
    BSelectFile->setAutoDefault(false);
    BSelectFile->setFixedWidth(32);
    BOpen = new QPushButton("Open", this);
    BOpen->setObjectName("BOpen");
    BOpen->setDefault(true);
    BCancel = new QPushButton("Cancel", this);
    BCancel->setObjectName("BCancel");
    BCancel->setAutoDefault(false);

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel("Catalog file name:", this), 0, 0, 1, 2);
    layout->addWidget(ECatalogFileName, 1, 0);
    layout->addWidget(BSelectFile, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BOpen);
    buttons->addWidget(BCancel);
    layout->addLayout(buttons, 2, 0, 1, 2);
    // Fixed at the layout's natural height: the window can widen but never grow taller.
    setFixedHeight(sizeHint().height());

    connect(BSelectFile, &QPushButton::clicked, this, [this] { BSelectFileClick(); });
    connect(BOpen, &QPushButton::clicked, this, [this] { BOpenClick(); });
    connect(BCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TOpenCatalogForm::Prepare(const std::string& initialFolder)
{
    ECatalogFileName->clear();
    // Cleared so CatalogName never reports the result of an earlier showing.
    _m_CatalogName.clear();
    _m_InitialFolder = QString::fromStdString(initialFolder);
    ECatalogFileName->setFocus();
}

std::string TOpenCatalogForm::CatalogFileName() const
{
    return ECatalogFileName->text().toStdString();
}

void TOpenCatalogForm::BSelectFileClick()
{
    const QString chosen = _m_ChooseFile(this, _m_InitialFolder);
    // A cancelled choice leaves whatever was typed.
    if (!chosen.isEmpty())
        ECatalogFileName->setText(chosen);
}

void TOpenCatalogForm::BOpenClick()
{
    // Without a manager, Open does nothing and the dialog stays open.
    if (_m_Manager == nullptr)
        return;
    // An empty optional keeps the window open so the path can be corrected; only a read name
    // closes it with OK.
    if (std::optional<std::string> name = _m_Manager->ReadCatalogToOpen(CatalogFileName()))
    {
        _m_CatalogName = *name;
        accept();
    }
}

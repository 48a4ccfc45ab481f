/*
 * A dialog for making a new catalog, with a file name, a catalog name and a comment. Prepare
 * clears the fields and sets the folder the file chooser opens in. The "..." button asks
 * _m_ChooseFile, which starts as a save dialog. Save hands the three values to
 * _m_Manager->CreateCatalog and closes the dialog as accepted only when that succeeds; Cancel
 * rejects it.
 */
#include "app/TNewCatalogForm.h"

#include "actions/TalCatalogManager.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace
{
QString ChooseSaveFile(QWidget* parent, const QString& folder)
{
    // The default suffix means a typed name without an extension gets ".qnc" added.
    QFileDialog dialog(parent, "New catalog", folder, "Quarnel File (*.qnc);;All Files(*.*)");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix("qnc");
    // A cancelled dialog, or no file chosen, gives an empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}
} // namespace

TNewCatalogForm::TNewCatalogForm(QWidget* parent) : QDialog(parent), _m_ChooseFile(ChooseSaveFile)
{
    setObjectName("NewCatalogForm");
    setWindowTitle("New catalog");
    ECatalogFileName = new QLineEdit(this);
    ECatalogFileName->setObjectName("ECatalogFileName");
    ECatalogFileName->setMinimumWidth(360);
    BSelectFile = new QPushButton("...", this);
    BSelectFile->setObjectName("BSelectFile");
    // With autoDefault off here and on Cancel, Save is the only button left with the auto-default
    // role.
    BSelectFile->setAutoDefault(false);
    BSelectFile->setFixedWidth(32);
    ECatalogName = new QLineEdit(this);
    ECatalogName->setObjectName("ECatalogName");
    MCatalogComment = new QPlainTextEdit(this);
    MCatalogComment->setObjectName("MCatalogComment");
    // Tab moves on to the next control instead of typing a tab character.
    MCatalogComment->setTabChangesFocus(true);
    BSave = new QPushButton("Save", this);
    BSave->setObjectName("BSave");
    BCancel = new QPushButton("Cancel", this);
    BCancel->setObjectName("BCancel");
    BCancel->setAutoDefault(false);

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel("Catalog file name:", this), 0, 0, 1, 2);
    layout->addWidget(ECatalogFileName, 1, 0);
    layout->addWidget(BSelectFile, 1, 1);
    layout->addWidget(new QLabel("Catalog name:", this), 2, 0, 1, 2);
    layout->addWidget(ECatalogName, 3, 0, 1, 2);
    layout->addWidget(new QLabel("Comment:", this), 4, 0, 1, 2);
    layout->addWidget(MCatalogComment, 5, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BSave);
    buttons->addWidget(BCancel);
    layout->addLayout(buttons, 6, 0, 1, 2);

    connect(BSelectFile, &QPushButton::clicked, this, [this] { BSelectFileClick(); });
    connect(BSave, &QPushButton::clicked, this, [this] { BSaveClick(); });
    connect(BCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TNewCatalogForm::Prepare(const std::string& initialFolder)
{
    ECatalogFileName->clear();
    ECatalogName->clear();
    MCatalogComment->clear();
    // The folder is used only the next time the chooser opens; the file name field starts empty.
    _m_InitialFolder = QString::fromStdString(initialFolder);
    ECatalogFileName->setFocus();
}

std::string TNewCatalogForm::CatalogFileName() const
{
    return ECatalogFileName->text().toStdString();
}

std::string TNewCatalogForm::CatalogName() const
{
    return ECatalogName->text().toStdString();
}

void TNewCatalogForm::BSelectFileClick()
{
    const QString chosen = _m_ChooseFile(this, _m_InitialFolder);
    // An empty answer, as from a cancelled chooser, keeps whatever name was typed.
    if (!chosen.isEmpty())
        ECatalogFileName->setText(chosen);
}

void TNewCatalogForm::BSaveClick()
{
    // Without a manager, Save does nothing and the dialog stays open.
    if (_m_Manager == nullptr)
        return;
    // Lines of the comment are stored separated by CR LF.
    const std::string comment = MCatalogComment->toPlainText().replace("\n", "\r\n").toStdString();
    // When creation fails, the dialog stays open with the entries intact.
    if (_m_Manager->CreateCatalog(CatalogFileName(), CatalogName(), comment))
        accept();
}

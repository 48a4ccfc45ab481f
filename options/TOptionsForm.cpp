/*
 * Builds the three-page options dialog and ties its controls to a TalOptions object that reads and
 * writes the settings. SetMasterDatabase must come before PrepareOptions. PrepareOptions loads the
 * icon list, the mime-type list and the general settings into the controls, with _m_Loading set so
 * that filling them writes nothing back. After that, check boxes and the size list write as soon
 * as they change, while the path and date settings are written only through their Apply buttons.
 * Each icon and mime-type button calls TalOptions, then reloads its list from it. The two helper
 * dialogs are passed in or made on first use.
 */
#include "options/TOptionsForm.h"

#include "core/TalDisplayText.h"
#include "options/TOptionsAvailableFilesForm.h"
#include "options/TOptionsMimeTypeForm.h"
#include "platform/TalPathDelimiter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace
{
// This is the side of the icon and mask views in pixels. Enlarged scales to two less so the image
// fits inside the frame.
constexpr int IconViewSize = 64;

std::optional<std::string> ChooseBitmapFile(QWidget* parent)
{
    // An empty result means the dialog was cancelled and becomes no value.
    const QString file =
        QFileDialog::getOpenFileName(parent, "Open", QString(), "Bitmaps(*.bmp);;All Files(*)");
    if (file.isEmpty())
        return std::nullopt;
    return file.toStdString();
}

std::optional<std::string> ChooseFolder(QWidget* parent, const std::string& folder)
{
    // Qt's folder dialog lets the user type a new name and create the folder.
    const QString chosen =
        QFileDialog::getExistingDirectory(parent, "Select folder", QString::fromStdString(folder));
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen.toStdString();
}

QPushButton* Button(const char* name, const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

QCheckBox* CheckBox(const char* name, const QString& caption, QWidget* parent)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    return box;
}

QComboBox* DropDownList(const char* name, const QStringList& items, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->addItems(items);
    return combo;
}

QListWidget* ListBox(const char* name, QWidget* parent)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

QLabel* Picture(const char* name, QWidget* parent)
{
    auto* picture = new QLabel(parent);
    picture->setObjectName(name);
    picture->setFixedSize(IconViewSize, IconViewSize);
    picture->setFrameShape(QFrame::StyledPanel);
    picture->setAlignment(Qt::AlignCenter);
    return picture;
}

// A stored bitmap stretched over the 64 x 64 view, its pixels kept sharp.
QPixmap Enlarged(const std::string& bitmap)
{
    QImage image;
    // The bytes are parsed as BMP whatever they hold. Data that cannot be read gives an empty
    // pixmap, which leaves the view blank.
    image.loadFromData(reinterpret_cast<const uchar*>(bitmap.data()),
                       static_cast<int>(bitmap.size()), "BMP");
    if (image.isNull())
        return {};
    // Nearest-pixel scaling keeps hard edges. The aspect ratio is ignored, so every bitmap fills
    // 62 x 62.
    return QPixmap::fromImage(image.scaled(IconViewSize - 2, IconViewSize - 2,
                                           Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

void SelectTextEqualTo(QComboBox* combo, const std::string& value)
{
    // findText gives −1 when no entry matches, leaving the list with nothing chosen. Button1Click
    // then refuses to apply.
    combo->setCurrentIndex(combo->findText(QString::fromStdString(value), Qt::MatchExactly));
}
} // namespace

// The file and folder choices of this form all go through these two callables, which start as the
// dialog helpers above.
TOptionsForm::TOptionsForm(QWidget* parent)
    : QDialog(parent), _m_ChooseFile(ChooseBitmapFile), _m_ChooseFolder(ChooseFolder)
{
    setObjectName("OptionsForm");
    setWindowTitle("Options");
    PageControl = new QTabWidget(this);
    PageControl->setObjectName("PageControl");
    PageControl->addTab(CreateGeneralPage(), "General");
    PageControl->addTab(CreateIconsPage(), "Icons");
    PageControl->addTab(CreateMimeTypesPage(), "Mime Types");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl);
    resize(480, 420);
}

TOptionsForm::~TOptionsForm() = default;

QWidget* TOptionsForm::CreateGeneralPage()
{
    auto* page = new QWidget(this);
    page->setObjectName("TSGeneral");

    auto* pathLabel = new QLabel("Default path for new catalogs:", page);
    EGNewCatalogDefaultPath = new QLineEdit(page);
    EGNewCatalogDefaultPath->setObjectName("EGNewCatalogDefaultPath");
    pathLabel->setBuddy(EGNewCatalogDefaultPath);
    Button10 = Button("Button10", "...", page);
    Button10->setFixedWidth(32);
    Button5 = Button("Button5", "Apply", page);
    auto* path = new QHBoxLayout;
    path->addWidget(EGNewCatalogDefaultPath, 1);
    path->addWidget(Button10);
    path->addWidget(Button5);

    // The chosen format and separator are stored together, and only through Button1.
    CBGDateFormat = DropDownList("CBGDateFormat", {"yyyy/mm/dd", "mm/dd/yyyy", "dd/mm/yyyy"}, page);
    CBGDateSeparator = DropDownList("CBGDateSeparator", {".", "/", "-"}, page);
    Button1 = Button("Button1", "Apply", page);
    auto* date = new QHBoxLayout;
    date->addWidget(new QLabel("Date format:", page));
    date->addWidget(CBGDateFormat);
    date->addSpacing(8);
    date->addWidget(new QLabel("Separator:", page));
    date->addWidget(CBGDateSeparator);
    date->addStretch();
    date->addWidget(Button1);

    CBGShowItemsHint = CheckBox("CBGShowItemsHint", "Show volumes/folders/files hint", page);
    CBGMenuTranslucency = CheckBox("CBGMenuTranslucency", "Enable menu translucency", page);
    CBGHintTranslucency = CheckBox("CBGHintTranslucency", "Enable hint translucency", page);
    CBGSizeFormat = DropDownList("CBGSizeFormat",
                                 {"Bytes", "Bytes with thousandth separators", "KBytes",
                                  "KBytes with thousandth separators", "MBytes",
                                  "MBytes with thousandth separators"},
                                 page);
    auto* sizes = new QHBoxLayout;
    sizes->addWidget(new QLabel("Show sizes in: ", page));
    sizes->addWidget(CBGSizeFormat);
    sizes->addStretch();
    CBGSaveImportOptions =
        CheckBox("CBGSaveImportOptions", "Save volume import options on exit", page);
    CBGSaveExportOptions = CheckBox("CBGSaveExportOptions", "Save export options on exit", page);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(pathLabel);
    layout->addLayout(path);
    layout->addSpacing(6);
    layout->addLayout(date);
    layout->addSpacing(6);
    layout->addWidget(CBGShowItemsHint);
    layout->addWidget(CBGMenuTranslucency);
    layout->addWidget(CBGHintTranslucency);
    layout->addSpacing(6);
    layout->addLayout(sizes);
    layout->addSpacing(6);
    layout->addWidget(CBGSaveImportOptions);
    layout->addWidget(CBGSaveExportOptions);
    layout->addStretch();

    connect(Button10, &QPushButton::clicked, this, [this] { Button10Click(); });
    connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    const std::pair<QCheckBox*, const char*> boxes[] = {
        {CBGShowItemsHint, "ShowItemsHint"},
        {CBGMenuTranslucency, "EnableMenuTranslucency"},
        {CBGHintTranslucency, "EnableHintTranslucency"},
        {CBGSaveImportOptions, "SaveImportOptions"},
        {CBGSaveExportOptions, "SaveExportOptions"}};
    // Each check box writes its own key when clicked. QAbstractButton::clicked is not emitted by
    // setChecked, and WriteCheckBox checks _m_Loading too.
    for (const auto& [box, key] : boxes)
        connect(box, &QCheckBox::clicked, this,
                [this, box = box, key = key] { WriteCheckBox(key, box); });
    // currentIndexChanged also fires when PrepareOptions sets the index, which is why
    // CBGSizeFormatChange checks _m_Loading.
    connect(CBGSizeFormat, &QComboBox::currentIndexChanged, this,
            [this] { CBGSizeFormatChange(); });
    return page;
}

QWidget* TOptionsForm::CreateIconsPage()
{
    auto* page = new QWidget(this);
    page->setObjectName("TSIcons");
    LBIcons = ListBox("LBIcons", page);
    LBIcons->setFixedWidth(90);
    IIIcon = Picture("IIIcon", page);
    IIMask = Picture("IIMask", page);
    Button6 = Button("Button6", "Add", page);
    Button4 = Button("Button4", "Replace", page);
    Button9 = Button("Button9", "Delete", page);
    auto* associationLabel = new QLabel("Files using this icon:", page);
    LBIconsAsociation = ListBox("LBIconsAsociation", page);
    associationLabel->setBuddy(LBIconsAsociation);
    Button7 = Button("Button7", "Add", page);
    Button8 = Button("Button8", "Delete", page);

    auto* pictures = new QGridLayout;
    pictures->addWidget(new QLabel("Icon", page), 0, 0, Qt::AlignHCenter);
    pictures->addWidget(new QLabel("Mask", page), 0, 1, Qt::AlignHCenter);
    pictures->addWidget(IIIcon, 1, 0);
    pictures->addWidget(IIMask, 1, 1);
    auto* iconButtons = new QHBoxLayout;
    for (QPushButton* button : {Button6, Button4, Button9})
        iconButtons->addWidget(button);
    iconButtons->addStretch();
    auto* extensionButtons = new QHBoxLayout;
    extensionButtons->addWidget(Button7);
    extensionButtons->addWidget(Button8);
    extensionButtons->addStretch();

    auto* right = new QVBoxLayout;
    right->addLayout(pictures);
    right->addLayout(iconButtons);
    right->addSpacing(8);
    right->addWidget(associationLabel);
    right->addWidget(LBIconsAsociation, 1);
    right->addLayout(extensionButtons);
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(LBIcons);
    layout->addLayout(right, 1);

    // This signal is blocked while LoadIconList and SelectIcon change the list, so their callers
    // run LBIconsClick themselves.
    connect(LBIcons, &QListWidget::currentRowChanged, this, [this] { LBIconsClick(); });
    connect(Button6, &QPushButton::clicked, this, [this] { Button6Click(); });
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    connect(Button9, &QPushButton::clicked, this, [this] { Button9Click(); });
    connect(Button7, &QPushButton::clicked, this, [this] { Button7Click(); });
    connect(Button8, &QPushButton::clicked, this, [this] { Button8Click(); });
    return page;
}

QWidget* TOptionsForm::CreateMimeTypesPage()
{
    auto* page = new QWidget(this);
    page->setObjectName("TSMimeTypes");
    LBMimeTypes = ListBox("LBMimeTypes", page);
    Button11 = Button("Button11", "Add", page);
    Button12 = Button("Button12", "Modify", page);
    Button13 = Button("Button13", "Delete", page);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {Button11, Button12, Button13})
        buttons->addWidget(button);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(LBMimeTypes, 1);
    layout->addLayout(buttons);

    connect(Button11, &QPushButton::clicked, this, [this] { Button11Click(); });
    connect(Button12, &QPushButton::clicked, this, [this] { Button12Click(); });
    connect(Button13, &QPushButton::clicked, this, [this] { Button13Click(); });
    // A double-click opens the same Modify window as Button12.
    connect(LBMimeTypes, &QListWidget::itemDoubleClicked, this, [this] { Button12Click(); });
    return page;
}

void TOptionsForm::SetMasterDatabase(TalSQLiteDatabase* masterDatabase)
{
    // Each call makes a new TalOptions for the given database and drops the previous one.
    _m_Options = std::make_unique<TalOptions>(masterDatabase);
}

void TOptionsForm::SetForms(TOptionsAvailableFilesForm* availableFiles,
                            TOptionsMimeTypeForm* mimeType)
{
    // Forms passed here are used instead of ones made on demand. A null form is created on first
    // use, with this dialog as its parent.
    _m_AvailableFilesForm = availableFiles;
    _m_MimeTypeForm = mimeType;
}

TOptionsAvailableFilesForm* TOptionsForm::AvailableFilesForm()
{
    if (_m_AvailableFilesForm == nullptr)
        _m_AvailableFilesForm = new TOptionsAvailableFilesForm(this);
    return _m_AvailableFilesForm;
}

TOptionsMimeTypeForm* TOptionsForm::MimeTypeForm()
{
    if (_m_MimeTypeForm == nullptr)
        _m_MimeTypeForm = new TOptionsMimeTypeForm(this);
    return _m_MimeTypeForm;
}

bool TOptionsForm::PrepareOptions()
{
    // Without SetMasterDatabase there is nothing to load.
    if (_m_Options == nullptr)
        return false;
    if (!LoadIconList())
        return false;
    // SelectIcon ignores row 0 when the list is empty, and so does SelectMimeType below.
    SelectIcon(0);
    if (!LoadMimeTypeList())
        return false;
    SelectMimeType(0);
    const std::optional<TalOptions::General> general = _m_Options->ReadGeneral();
    if (!general)
        return false;
    // _m_Loading covers every control set below. Without it, the size list's currentIndexChanged
    // would write the loaded value straight back.
    _m_Loading = true;
    EGNewCatalogDefaultPath->setText(QString::fromStdString(general->NewCatalogDefaultPath));
    SelectTextEqualTo(CBGDateFormat, general->DateFormat);
    SelectTextEqualTo(CBGDateSeparator, general->DateSeparator);
    CBGShowItemsHint->setChecked(general->ShowItemsHint);
    CBGMenuTranslucency->setChecked(general->EnableMenuTranslucency);
    CBGHintTranslucency->setChecked(general->EnableHintTranslucency);
    // The stored number is the list index. A value outside 0..5, such as 7, leaves nothing chosen
    // instead of passing an invalid index.
    CBGSizeFormat->setCurrentIndex(general->SizeFormat >= 0 &&
                                           general->SizeFormat < CBGSizeFormat->count()
                                       ? general->SizeFormat
                                       : -1);
    CBGSaveImportOptions->setChecked(general->SaveImportOptions);
    CBGSaveExportOptions->setChecked(general->SaveExportOptions);
    _m_Loading = false;
    // SelectIcon blocked the row-change signal, so the first icon's pictures and extensions are
    // shown here.
    LBIconsClick();
    PageControl->setCurrentIndex(0);
    _m_Options->ClearChanged();
    return true;
}

bool TOptionsForm::LoadIconList()
{
    const std::optional<std::vector<std::int32_t>> ids = _m_Options->LoadIconList();
    if (!ids)
        return false;
    // Blocked so that clearing and refilling does not run LBIconsClick for every current row that
    // passes.
    const QSignalBlocker blocker(LBIcons);
    LBIcons->clear();
    for (const std::int32_t id : *ids)
        LBIcons->addItem(QString::number(id));
    return true;
}

bool TOptionsForm::LoadMimeTypeList()
{
    std::optional<std::vector<TalOptions::MimeType>> types = _m_Options->LoadMimeTypeList();
    if (!types)
        return false;
    _m_MimeTypes = std::move(*types);
    // Not blocked: LBMimeTypes has no row-change handler, and _m_MimeTypes stays parallel to its
    // rows.
    LBMimeTypes->clear();
    for (const TalOptions::MimeType& type : _m_MimeTypes)
        LBMimeTypes->addItem(DisplayText(TalOptions::MimeTypeEntry(type)));
    return true;
}

void TOptionsForm::SelectIcon(int row)
{
    const QSignalBlocker blocker(LBIcons);
    if (row >= 0 && row < LBIcons->count())
        LBIcons->setCurrentRow(row);
}

void TOptionsForm::SelectMimeType(int row)
{
    if (row >= 0 && row < LBMimeTypes->count())
        LBMimeTypes->setCurrentRow(row);
}

void TOptionsForm::Button10Click()
{
    // The folder dialog opens at the program's path, not at the path in the edit box.
    std::string folder = _m_ProgramPath;
    // A trailing delimiter is dropped for the dialog unless the path is the delimiter alone, so
    // "/opt/x/" opens at "/opt/x" while "/" stays "/".
    if (folder.size() > 1 && folder.back() == TalPathDelimiter)
        folder.pop_back();
    const std::optional<std::string> chosen = _m_ChooseFolder(this, folder);
    if (!chosen)
        return;
    std::string path = *chosen;
    // The choice is shown with a trailing delimiter; nothing is stored until Button5 applies it.
    if (path.empty() || path.back() != TalPathDelimiter)
        path += TalPathDelimiter;
    EGNewCatalogDefaultPath->setText(QString::fromStdString(path));
}

void TOptionsForm::Button5Click()
{
    // Stores whatever the edit box holds, whether typed or chosen.
    _m_Options->ApplyNewCatalogDefaultPath(EGNewCatalogDefaultPath->text().toStdString());
}

void TOptionsForm::Button1Click()
{
    // A list without a chosen entry would store an empty date format.
    if (CBGDateFormat->currentIndex() < 0 || CBGDateSeparator->currentIndex() < 0)
        return;
    _m_Options->ApplyDateFormat(CBGDateFormat->currentText().toStdString(),
                                CBGDateSeparator->currentText().toStdString());
}

void TOptionsForm::WriteCheckBox(const char* key, QCheckBox* box)
{
    if (!_m_Loading)
        _m_Options->WriteBoolean(key, box->isChecked());
}

void TOptionsForm::CBGSizeFormatChange()
{
    // −1, meaning nothing is chosen, is never written.
    if (!_m_Loading && CBGSizeFormat->currentIndex() >= 0)
        _m_Options->WriteSizeFormat(CBGSizeFormat->currentIndex());
}

void TOptionsForm::LBIconsClick()
{
    const QListWidgetItem* item = LBIcons->currentItem();
    if (item == nullptr)
        return;
    // The row text is the icon id exactly as LoadIconList wrote it.
    const std::int32_t id = TalOptions::IconNumber(item->text().toStdString());
    // Both views are cleared first, so an icon that cannot be read shows nothing instead of the
    // previous one's pictures.
    IIIcon->clear();
    IIMask->clear();
    if (const std::optional<TalOptions::IconBitmaps> icon = _m_Options->ReadIcon(id))
    {
        IIIcon->setPixmap(Enlarged(icon->Icon));
        IIMask->setPixmap(Enlarged(icon->Mask));
    }
    LBIconsAsociation->clear();
    // _m_IconExtensions stays parallel to the rows of LBIconsAsociation, which Button8Click
    // indexes by row.
    _m_IconExtensions.clear();
    if (std::optional<std::vector<std::string>> extensions = _m_Options->ExtensionsOfIcon(id))
    {
        _m_IconExtensions = std::move(*extensions);
        for (const std::string& ext : _m_IconExtensions)
            LBIconsAsociation->addItem(DisplayText(TalOptions::ExtensionEntry(ext)));
        if (!_m_IconExtensions.empty())
            LBIconsAsociation->setCurrentRow(0);
    }
}

TalOptions::BitmapChooser TOptionsForm::BitmapChooser()
{
    // Calls _m_ChooseFile with this form as the dialog's parent; the callable captures this.
    return [this] { return _m_ChooseFile(this); };
}

void TOptionsForm::Button6Click()
{
    if (!_m_Options->AddIcon(BitmapChooser()))
        return;
    if (!LoadIconList())
        return;
    // Selects the last row of the reloaded list, then shows it explicitly, since SelectIcon blocks
    // the row-change signal.
    SelectIcon(LBIcons->count() - 1);
    LBIconsClick();
}

void TOptionsForm::Button4Click()
{
    const QListWidgetItem* item = LBIcons->currentItem();
    if (item == nullptr || !_m_Options->ReplaceIcon(item->text().toStdString(), BitmapChooser()))
        return;
    if (!LoadIconList())
        return;
    // As after an add, the last row of the reloaded list is selected and shown.
    SelectIcon(LBIcons->count() - 1);
    LBIconsClick();
}

void TOptionsForm::Button9Click()
{
    const QListWidgetItem* item = LBIcons->currentItem();
    if (item == nullptr || !_m_Options->DeleteIcon(item->text().toStdString()))
        return;
    if (!LoadIconList())
        return;
    // After a delete the first row is selected and shown.
    SelectIcon(0);
    LBIconsClick();
}

void TOptionsForm::Button7Click()
{
    const QListWidgetItem* item = LBIcons->currentItem();
    if (item == nullptr)
        return;
    const std::string selected = item->text().toStdString();
    if (!_m_Options->CanAddExtensionTo(selected))
        return;
    TOptionsAvailableFilesForm* form = AvailableFilesForm();
    // If Prepare fails, the window does not open and nothing changes.
    if (!form->Prepare(*_m_Options))
        return;
    const std::optional<std::string> ext = form->Execute();
    if (!ext)
        return;
    // The id comes from the row text read before the window opened.
    if (_m_Options->SetExtensionIcon(*ext, TalOptions::IconNumber(selected)))
        LBIconsClick();
}

void TOptionsForm::Button8Click()
{
    const int row = LBIconsAsociation->currentRow();
    // A stale or missing row is ignored rather than used to index _m_IconExtensions.
    if (row < 0 || row >= static_cast<int>(_m_IconExtensions.size()))
        return;
    if (_m_Options->RemoveExtensionFromIcon(_m_IconExtensions[static_cast<std::size_t>(row)]))
        LBIconsClick();
}

void TOptionsForm::Button11Click()
{
    std::string ext;
    std::string mediaType;
    // The third argument is true only for Modify, where the extension is read-only.
    if (!MimeTypeForm()->Execute(ext, mediaType, false))
        return;
    if (!_m_Options->AddMimeType(ext, mediaType))
        return;
    // After an add the list is reloaded and its first row selected.
    if (LoadMimeTypeList())
        SelectMimeType(0);
}

void TOptionsForm::Button12Click()
{
    const int row = LBMimeTypes->currentRow();
    if (row < 0 || row >= static_cast<int>(_m_MimeTypes.size()))
        return;
    // Copies go to the dialog, which edits them in place without touching _m_MimeTypes.
    std::string ext = _m_MimeTypes[static_cast<std::size_t>(row)].Ext;
    std::string mediaType = _m_MimeTypes[static_cast<std::size_t>(row)].MediaType;
    if (!MimeTypeForm()->Execute(ext, mediaType, true))
        return;
    // The extension is read-only: the row's own value is the one written.
    if (!_m_Options->ModifyMimeType(_m_MimeTypes[static_cast<std::size_t>(row)].Ext, mediaType))
        return;
    if (LoadMimeTypeList())
        SelectMimeType(row);
}

void TOptionsForm::Button13Click()
{
    const int row = LBMimeTypes->currentRow();
    if (row < 0 || row >= static_cast<int>(_m_MimeTypes.size()))
        return;
    // The row is deleted by its extension.
    if (!_m_Options->DeleteMimeType(_m_MimeTypes[static_cast<std::size_t>(row)].Ext))
        return;
    if (LoadMimeTypeList())
        SelectMimeType(0);
}

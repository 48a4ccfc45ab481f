/*
 * Builds the properties dialog's four pages from label lists and keeps a map from each page and
 * label to its read-only line edit. Each Show call fills one page from a TalProperties reader
 * built fresh from the connections and date format that SetDatabases stored, so SetDatabases must
 * run first. A file page also picks one of three description panels stacked in the same place,
 * with or without a thumbnail. Only the catalog and volume memos set the modified flag, and
 * BOKClick reads the mode set by the last Show call to decide which comment, if any, to save.
 */
#include "browse/TPropertiesForm.h"

#include "browse/TalProperties.h"
#include "core/TalDisplayText.h"
#include "platform/TalMessageSink.h"
#include "storage/TalSQLiteDatabase.h"

#include <QFont>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
// The media memo starts 4 pixels below the 64-pixel thumbnail (64 + 4 = 68) and fills the rest of
// the 232-pixel panel (232 - 68 = 164).
constexpr int PanelHeight = 232;
constexpr int MediaMemoTop = 68;
constexpr int MediaMemoHeight = 164;

// Parented to the given widget, so Qt deletes it with that widget; only the two comment memos are
// made writable.
QPlainTextEdit* Memo(const char* name, bool readOnly, QWidget* parent)
{
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(name);
    memo->setReadOnly(readOnly);
    return memo;
}

// Sits at the panel's top-left corner with the shared ThumbnailHeight; only the width differs
// between the image and media panels.
QLabel* Thumbnail(const char* name, int width, QWidget* parent)
{
    auto* picture = new QLabel(parent);
    picture->setObjectName(name);
    picture->setGeometry(0, 0, width, TPropertiesForm::ThumbnailHeight);
    picture->setScaledContents(true); // drawn stretched over the whole rectangle
    return picture;
}

// Type 1 decodes as BMP and type 2 as JPEG. Any other type, or bytes that fail to decode, leave
// the QImage null, so the label gets an empty pixmap and shows nothing.
QPixmap StoredPicture(const TalProperties::FilePage& page)
{
    QImage image;
    if (page.ThumbnailType == 1 || page.ThumbnailType == 2)
        image.loadFromData(reinterpret_cast<const uchar*>(page.Thumbnail.data()),
                           static_cast<int>(page.Thumbnail.size()),
                           page.ThumbnailType == 1 ? "BMP" : "JPG");
    return QPixmap::fromImage(image);
}

// The memo's text as stored: lines joined by CR LF.
std::string StoredComment(const QPlainTextEdit* memo)
{
    // The memo separates lines with "\n", so "a\nb" is stored as "a\r\nb", encoded as UTF-8 by
    // toStdString.
    return memo->toPlainText().replace("\n", "\r\n").toStdString();
}
} // namespace

TPropertiesForm::TPropertiesForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("PropertiesForm");
    setWindowTitle("Properties");

    PCatalog = CreatePage(
        "PCatalog", "Catalog properties",
        {"Name:", "Catalog path:", "Creation time:", "Version:", "Operating system:",
         "Volumes count:", "Folders count:", "Files count:", "Total size:", "Catalog file size:"});
    MCatalogComment = Memo("MCatalogComment", false, PCatalog);
    static_cast<QFormLayout*>(PCatalog->layout())->addRow("Comment:", MCatalogComment);

    PVolume = CreatePage(
        "PVolume", "Volume properties",
        {"Type:", "Serial number:", "Name:", "Creation time:", "Version:", "Operating system:",
         "Root path:", "Folders count:", "Files count:", "Total size:"});
    MVolumeComment = Memo("MVolumeComment", false, PVolume);
    static_cast<QFormLayout*>(PVolume->layout())->addRow("Comment:", MVolumeComment);

    PFolder = CreatePage(
        "PFolder", "Folder properties",
        {"Name:", "Path:", "Parent folder:", "Creation time:", "Last access time:",
         "Last write time:", "Attributes:", "Folders count:", "Files count:", "Total size:"});

    PFile = CreatePage(
        "PFile", "File properties",
        {"Name:", "Extension:", "Path:", "Parent folder:", "Creation time:", "Last access time:",
         "Last write time:", "Attributes:", "Size:", "Media type:"});
    // The description area becomes one full-width row under the file page's fields.
    static_cast<QFormLayout*>(PFile->layout())->addRow(CreateDescriptionPanels(PFile));

    BOK = new QPushButton("OK", this);
    BOK->setObjectName("BOK");
    BOK->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BOK);

    // With a fixed-size constraint, hiding pages in ShowOnly shrinks the dialog to the one page
    // left visible.
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize); // each page sets the size
    for (QWidget* page : {PCatalog, PVolume, PFolder, PFile})
        layout->addWidget(page);
    layout->addLayout(buttons);
    // The catalog page is shown first, so only one page is visible even before any Show call.
    ShowOnly(PCatalog);

    // textChanged also fires when a Show call fills a memo in code, so every Show call resets the
    // flag after setPlainText; otherwise "OK" would ask to save an untouched comment.
    for (QPlainTextEdit* memo : {MCatalogComment, MVolumeComment})
        connect(memo, &QPlainTextEdit::textChanged, this, [this] { _m_CommentModified = true; });
    connect(BOK, &QPushButton::clicked, this, [this] { BOKClick(); });
}

// The heading is bold at 1.15 times the default point size. Each label gets a read-only field at
// least 330 pixels wide, registered under the page and the exact label text, colon included, which
// Field and SetFields must match.
QWidget* TPropertiesForm::CreatePage(const char* name, const QString& title,
                                     std::initializer_list<const char*> labels)
{
    auto* page = new QWidget(this);
    page->setObjectName(name);
    auto* form = new QFormLayout(page);
    form->setContentsMargins(0, 0, 0, 0);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    auto* heading = new QLabel(title, page);
    QFont bold = heading->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.15);
    heading->setFont(bold);
    form->addRow(heading);
    for (const char* label : labels)
    {
        auto* field = new QLineEdit(page);
        field->setReadOnly(true);
        field->setMinimumWidth(MediaThumbnailWidth);
        form->addRow(label, field);
        _m_Fields[{page, QString(label)}] = field;
    }
    return page;
}

// Three panels with the same 330 by 232 rectangle share one fixed area, and ShowFileProperties
// shows at most one of them.
QWidget* TPropertiesForm::CreateDescriptionPanels(QWidget* page)
{
    auto* area = new QWidget(page);
    area->setObjectName("PDescription");
    area->setFixedSize(MediaThumbnailWidth, PanelHeight);

    PImageFile = new QWidget(area);
    PImageFile->setObjectName("PImageFile");
    PImageFile->setGeometry(0, 0, MediaThumbnailWidth, PanelHeight);
    IImageFile = Thumbnail("IImageFile", ImageThumbnailWidth, PImageFile);
    MImageFile = Memo("MImageFile", true, PImageFile);
    // The image memo starts 4 pixels right of the 96-pixel thumbnail, at x 100, and is 330 - 96 -
    // 4 = 230 pixels wide.
    MImageFile->setGeometry(ImageThumbnailWidth + 4, 0,
                            MediaThumbnailWidth - ImageThumbnailWidth - 4, PanelHeight);

    PMediaFile = new QWidget(area);
    PMediaFile->setObjectName("PMediaFile");
    PMediaFile->setGeometry(0, 0, MediaThumbnailWidth, PanelHeight);
    IMediaFile = Thumbnail("IMediaFile", MediaThumbnailWidth, PMediaFile);
    // No geometry is set here; ShowFileProperties places this memo each time, depending on whether
    // a thumbnail is shown.
    MMediaFile = Memo("MMediaFile", true, PMediaFile);

    PGenericFile = new QWidget(area);
    PGenericFile->setObjectName("PGenericFile");
    PGenericFile->setGeometry(0, 0, MediaThumbnailWidth, PanelHeight);
    MGenericFile = Memo("MGenericFile", true, PGenericFile);
    MGenericFile->setGeometry(0, 0, MediaThumbnailWidth, PanelHeight);
    return area;
}

// Only the pointers and the format are kept; each later Show call and BOKClick build a
// TalProperties from them, so both connections must stay valid while the dialog is in use.
void TPropertiesForm::SetDatabases(TalSQLiteDatabase* catalogDatabase,
                                   TalSQLiteDatabase* masterDatabase,
                                   const std::string& dateTimeFormat)
{
    _m_CatalogDatabase = catalogDatabase;
    _m_MasterDatabase = masterDatabase;
    _m_DateTimeFormat = dateTimeFormat;
}

// A label that is not on that page, or differs in any character, gives null.
QLineEdit* TPropertiesForm::Field(const QWidget* page, const QString& label) const
{
    const auto found = _m_Fields.find({page, label});
    return found != _m_Fields.end() ? found->second : nullptr;
}

void TPropertiesForm::ShowOnly(QWidget* page)
{
    for (QWidget* each : {PCatalog, PVolume, PFolder, PFile})
        each->setVisible(each == page);
    // Focus goes to "OK" because a focused field would show its whole text selected.
    BOK->setFocus(); // not a field, whose whole text would show selected
}

// Labels that are not on the page are skipped silently.
void TPropertiesForm::SetFields(QWidget* page,
                                std::initializer_list<std::pair<const char*, std::string>> texts)
{
    for (const auto& [label, text] : texts)
        if (QLineEdit* field = Field(page, label))
        {
            field->setText(DisplayText(text));
            // setText leaves the cursor at the end, so moving it back to 0 makes a long path show
            // its beginning.
            field->setCursorPosition(0);
        }
}

void TPropertiesForm::ShowCatalogProperties(const std::string& catalogPath)
{
    // The mode is set first because BOKClick uses it to decide that the catalog comment is the one
    // to save.
    _m_Mode = CatalogMode;
    ShowOnly(PCatalog);
    MCatalogComment->clear();
    const TalProperties::CatalogPage page =
        TalProperties(_m_CatalogDatabase, _m_MasterDatabase, _m_DateTimeFormat)
            .ReadCatalog(catalogPath);
    SetFields(PCatalog, {{"Name:", page.Name},
                         {"Catalog path:", page.CatalogPath},
                         {"Creation time:", page.CreationTime},
                         {"Version:", page.Version},
                         {"Operating system:", page.OperatingSystem},
                         {"Volumes count:", page.VolumesCount},
                         {"Folders count:", page.FoldersCount},
                         {"Files count:", page.FilesCount},
                         {"Total size:", page.TotalSize},
                         {"Catalog file size:", page.CatalogFileSize}});
    MCatalogComment->setPlainText(DisplayMemoText(page.Comment));
    // A catalog this user cannot write shows its comment without offering to change it.
    MCatalogComment->setReadOnly(_m_CatalogDatabase != nullptr &&
                                 _m_CatalogDatabase->GetReadOnly());
    _m_CommentModified = false; // loading the memo is no change
}

void TPropertiesForm::ShowVolumeProperties(std::int32_t volumeId)
{
    _m_Mode = VolumeMode;
    // The Id is kept so that BOKClick saves the comment to the volume that was shown.
    _m_VolumeId = volumeId;
    ShowOnly(PVolume);
    MVolumeComment->clear();
    const TalProperties::VolumePage page =
        TalProperties(_m_CatalogDatabase, _m_MasterDatabase, _m_DateTimeFormat)
            .ReadVolume(volumeId);
    SetFields(PVolume, {{"Type:", page.Type},
                        {"Serial number:", page.SerialNumber},
                        {"Name:", page.Name},
                        {"Creation time:", page.CreationTime},
                        {"Version:", page.Version},
                        {"Operating system:", page.OperatingSystem},
                        {"Root path:", page.RootPath},
                        {"Folders count:", page.FoldersCount},
                        {"Files count:", page.FilesCount},
                        {"Total size:", page.TotalSize}});
    MVolumeComment->setPlainText(DisplayMemoText(page.Comment));
    // The same rule as for the catalog memo: with no catalog database the memo stays editable.
    MVolumeComment->setReadOnly(_m_CatalogDatabase != nullptr && _m_CatalogDatabase->GetReadOnly());
    _m_CommentModified = false;
}

void TPropertiesForm::ShowFolderProperties(std::int32_t volumeId, std::int32_t folderId)
{
    // Folders and files have no comment memo, so the flag is cleared to keep an earlier catalog or
    // volume edit from prompting when "OK" is clicked here.
    _m_Mode = ItemMode;
    _m_CommentModified = false;
    ShowOnly(PFolder);
    const TalProperties::FolderPage page =
        TalProperties(_m_CatalogDatabase, _m_MasterDatabase, _m_DateTimeFormat)
            .ReadFolder(volumeId, folderId);
    SetFields(PFolder, {{"Name:", page.Name},
                        {"Path:", page.Path},
                        {"Parent folder:", page.ParentFolder},
                        {"Creation time:", page.CreationTime},
                        {"Last access time:", page.LastAccessTime},
                        {"Last write time:", page.LastWriteTime},
                        {"Attributes:", page.Attributes},
                        {"Folders count:", page.FoldersCount},
                        {"Files count:", page.FilesCount},
                        {"Total size:", page.TotalSize}});
}

void TPropertiesForm::ShowFileProperties(std::int32_t volumeId, std::int32_t fileId)
{
    _m_Mode = ItemMode;
    _m_CommentModified = false;
    ShowOnly(PFile);
    const TalProperties::FilePage page =
        TalProperties(_m_CatalogDatabase, _m_MasterDatabase, _m_DateTimeFormat)
            .ReadFile(volumeId, fileId);
    SetFields(PFile, {{"Name:", page.Name},
                      {"Extension:", page.Extension},
                      {"Path:", page.Path},
                      {"Parent folder:", page.ParentFolder},
                      {"Creation time:", page.CreationTime},
                      {"Last access time:", page.LastAccessTime},
                      {"Last write time:", page.LastWriteTime},
                      {"Attributes:", page.Attributes},
                      {"Size:", page.Size},
                      {"Media type:", page.MediaType}});

    // Every panel, memo and picture is reset first so that nothing from the file shown before
    // stays visible when this file uses another panel or has no thumbnail.
    for (QWidget* panel : {PImageFile, PMediaFile, PGenericFile})
        panel->hide();
    for (QPlainTextEdit* memo : {MImageFile, MMediaFile, MGenericFile})
        memo->clear();
    IImageFile->clear();
    IMediaFile->clear();
    const QString description = DisplayMemoText(page.Description);
    switch (page.DescriptionPanel)
    {
    case TalProperties::Panel::Image:
        // Without a stored thumbnail the label keeps the empty picture cleared above.
        if (page.ThumbnailType > 0)
            IImageFile->setPixmap(StoredPicture(page));
        MImageFile->setPlainText(description);
        PImageFile->show();
        break;
    case TalProperties::Panel::Media:
        // With a thumbnail, the memo sits under it at y 68 and is 164 pixels high; without one,
        // the picture is hidden and the memo takes the whole 232 pixels. show() is needed because
        // an earlier file may have hidden the picture.
        if (page.ThumbnailType > 0)
        {
            IMediaFile->setPixmap(StoredPicture(page));
            IMediaFile->show();
            MMediaFile->setGeometry(0, MediaMemoTop, MediaThumbnailWidth, MediaMemoHeight);
        }
        else
        {
            IMediaFile->hide();
            MMediaFile->setGeometry(0, 0, MediaThumbnailWidth, PanelHeight);
        }
        MMediaFile->setPlainText(description);
        PMediaFile->show();
        break;
    case TalProperties::Panel::Generic:
        MGenericFile->setPlainText(description);
        PGenericFile->show();
        break;
    case TalProperties::Panel::None:
        break;
    }
    // The area holding all three panels is hidden for Panel::None, so the file page drops the
    // empty 232-pixel block and the fixed-size dialog shrinks.
    PImageFile->parentWidget()->setVisible(page.DescriptionPanel != TalProperties::Panel::None);
}

// The question comes only when a comment memo changed since the last Show call, and Yes is the
// default answer. The saved comment follows the mode, so ItemMode saves nothing. Either answer
// ends in accept().
void TPropertiesForm::BOKClick()
{
    if (_m_CommentModified &&
        TalMessageSink::AskYesNo("Modified comment...", "Want to save changes?",
                                 TalMessageSink::Answer::Yes))
    {
        TalProperties properties(_m_CatalogDatabase, _m_MasterDatabase, _m_DateTimeFormat);
        if (_m_Mode == CatalogMode)
            properties.SaveCatalogComment(StoredComment(MCatalogComment));
        else if (_m_Mode == VolumeMode)
            properties.SaveVolumeComment(_m_VolumeId, StoredComment(MVolumeComment));
    }
    accept();
}

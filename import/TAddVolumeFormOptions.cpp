/*
 * Moves the import options between the master database, the form's check boxes and number edits,
 * and a TalImportOptions value. LoadImportOptions reads the extension lists and the stored
 * options, and it stops running once a load has succeeded. StoreImportOptions writes only after
 * such a load, so controls still at their defaults are never written over options that could not
 * be read. GetImportOptions takes a snapshot of the controls. SetImportOptions pushes a value into
 * them and then calls the thumbnail handlers directly, so the size and count controls match the
 * loaded checks.
 */
#include "import/TAddVolumeForm.h"
#include "import/TalUpDown.h"
#include "platform/TalMessageSink.h"
#include "storage/TalException.h"

#include <QCheckBox>
#include <QLineEdit>

void TAddVolumeForm::LoadImportOptions()
{
    // A missing master database leaves the controls and the lists as they are.
    if (_m_OptionsLoaded || _m_MasterDatabase == nullptr)
        return;
    try
    {
        // The extension lists are read first. If this throws, the stored options are not applied
        // and _m_OptionsLoaded stays false.
        _m_ExtensionLists.Load(_m_MasterDatabase);
        // Starts from what the controls show now. When Load returns false, the controls are left
        // unchanged.
        TalImportOptions options = GetImportOptions();
        if (options.Load(_m_MasterDatabase))
            SetImportOptions(options);
        // Set only after both reads got through. StoreImportOptions depends on it.
        _m_OptionsLoaded = true;
    }
    catch (const TalException& error)
    {
        // Lists read so far stay; the next "Add volume" tries again.
        TalMessageSink::ShowError(error.GetMessage());
    }
}

void TAddVolumeForm::StoreImportOptions()
{
    // Nothing is written until a load has succeeded, so values never read from the database are
    // not stored over it.
    if (!_m_OptionsLoaded || _m_MasterDatabase == nullptr)
        return;
    try
    {
        // A failed write is reported and otherwise ignored; the controls keep their values.
        GetImportOptions().Store(_m_MasterDatabase);
    }
    catch (const TalException& error)
    {
        TalMessageSink::ShowError(error.GetMessage());
    }
}

// The numbers are copied as the edits' raw text; SetImportOptions turns them back into numbers
// through NumberOf.
TalImportOptions TAddVolumeForm::GetImportOptions() const
{
    TalImportOptions options;
    options.ImageDescription = CBImageDescription->isChecked();
    options.ImageThumbnail = CBImageThumbnail->isChecked();
    options.ImageThumbnailSize = EImageThumbnailSize->text().toStdString();
    options.MediaDescription = CBMediaDescription->isChecked();
    options.MediaThumbnail = CBMediaThumbnail->isChecked();
    options.MediaThumbnailCount = EMediaThumbnailCount->text().toStdString();
    options.MediaThumbnailSize = EMediaThumbnailSize->text().toStdString();
    options.TextDescription = CBTextDescription->isChecked();
    options.TextLines = ETextLines->text().toStdString();
    options.PdfDescription = CBPdfDescription->isChecked();
    options.AppVersion = CBApplicationDescription->isChecked();
    options.HtmlDescription = CBHtmlDescription->isChecked();
    options.HtmlLines = EHtmlLines->text().toStdString();
    options.ArchiveComment = CBArchiveComment->isChecked();
    options.ZipArchive = CBZipArchive->isChecked();
    options.RarArchive = CBRarArchive->isChecked();
    options.IsoArchive = CBIsoArchive->isChecked();
    options.TarArchive = CBTarArchive->isChecked();
    options.OtherArchive = CBOtherArchive->isChecked();
    options.Checksums = CBChecksums->isChecked();
    options.CrossFileSystems = CBCrossFileSystems->isChecked();
    return options;
}

void TAddVolumeForm::SetImportOptions(const TalImportOptions& options)
{
    // Each number goes in through its up-down, with the up-down's current position passed to
    // NumberOf alongside the stored text.
    const auto position = [](TalUpDown* upDown, const std::string& text)
    { upDown->SetPosition(TalImportOptions::NumberOf(text, upDown->GetPosition())); };
    CBImageDescription->setChecked(options.ImageDescription);
    CBImageThumbnail->setChecked(options.ImageThumbnail);
    position(UDImageThumbnailSize, options.ImageThumbnailSize);
    // Called after both boxes and the size are set, so the enabled state of the size controls
    // follows the loaded checks.
    CBImageThumbnailClick();
    CBMediaDescription->setChecked(options.MediaDescription);
    CBMediaThumbnail->setChecked(options.MediaThumbnail);
    position(UDMediaThumbnailCount, options.MediaThumbnailCount);
    position(UDMediaThumbnailSize, options.MediaThumbnailSize);
    // Both media numbers are in place before the shared enabled state is worked out.
    CBMediaThumbnailClick();
    CBTextDescription->setChecked(options.TextDescription);
    position(UDTextLines, options.TextLines);
    CBPdfDescription->setChecked(options.PdfDescription);
    CBApplicationDescription->setChecked(options.AppVersion);
    CBHtmlDescription->setChecked(options.HtmlDescription);
    position(UDHtmlLines, options.HtmlLines);
    CBArchiveComment->setChecked(options.ArchiveComment);
    CBZipArchive->setChecked(options.ZipArchive);
    CBRarArchive->setChecked(options.RarArchive);
    CBIsoArchive->setChecked(options.IsoArchive);
    CBTarArchive->setChecked(options.TarArchive);
    CBOtherArchive->setChecked(options.OtherArchive);
    CBChecksums->setChecked(options.Checksums);
    CBCrossFileSystems->setChecked(options.CrossFileSystems);
}

// The size of a thumbnail matters only while both boxes above it are checked,
// so its controls follow both (a stored text may check the second box while
// the first is off).
void TAddVolumeForm::CBImageDescriptionClick()
{
    // Unchecking the description disables the thumbnail box, and through CBImageThumbnailClick its
    // size controls as well.
    CBImageThumbnail->setEnabled(CBImageDescription->isChecked());
    CBImageThumbnailClick();
}

void TAddVolumeForm::CBImageThumbnailClick()
{
    // Disabling a box keeps its check. For example, with the description turned off and then on
    // again, a thumbnail box that stayed checked brings the size back without being clicked.
    const bool enabled = CBImageDescription->isChecked() && CBImageThumbnail->isChecked();
    EImageThumbnailSize->setEnabled(enabled);
    UDImageThumbnailSize->setEnabled(enabled);
}

void TAddVolumeForm::CBMediaDescriptionClick()
{
    // Same rule for media: the thumbnail box follows the description box, and the count and size
    // follow both.
    CBMediaThumbnail->setEnabled(CBMediaDescription->isChecked());
    CBMediaThumbnailClick();
}

void TAddVolumeForm::CBMediaThumbnailClick()
{
    // The count and size share one condition, so one is never editable without the other.
    const bool enabled = CBMediaDescription->isChecked() && CBMediaThumbnail->isChecked();
    EMediaThumbnailCount->setEnabled(enabled);
    UDMediaThumbnailCount->setEnabled(enabled);
    EMediaThumbnailSize->setEnabled(enabled);
    UDMediaThumbnailSize->setEnabled(enabled);
}

void TAddVolumeForm::CBTextDescriptionClick()
{
    // The text line count depends on the text box alone; no second box sits in between.
    ETextLines->setEnabled(CBTextDescription->isChecked());
    UDTextLines->setEnabled(CBTextDescription->isChecked());
}

void TAddVolumeForm::CBHtmlDescriptionClick()
{
    // The HTML line count follows only its own box, in the same way as the text lines.
    EHtmlLines->setEnabled(CBHtmlDescription->isChecked());
    UDHtmlLines->setEnabled(CBHtmlDescription->isChecked());
}

void TAddVolumeForm::CBArchiveCommentClick()
{
    // The archive kinds can be changed only while archive comments are read. Their checks are kept
    // while they are disabled.
    for (QCheckBox* box : {CBZipArchive, CBRarArchive, CBIsoArchive, CBTarArchive, CBOtherArchive})
        box->setEnabled(CBArchiveComment->isChecked());
}

void TAddVolumeForm::ValidateNumberEdit(QLineEdit* edit, TalUpDown* upDown,
                                        const TalImportOptions::Limits& limits)
{
    // The edit changes only through its up-down, and only when ValidateNumberText returns
    // something other than what was typed. Text that is already valid is left alone.
    const std::string text = edit->text().toStdString();
    const std::string valid = TalImportOptions::ValidateNumberText(text, limits);
    // NumberOf gets limits.Minimum alongside the corrected text.
    if (valid != text)
        upDown->SetPosition(TalImportOptions::NumberOf(valid, limits.Minimum));
}

/*
 * Turns catalog items and archive entries into the five column texts and the icon index of a
 * file-list row, using the display format and the extension-to-icon lookup given at construction.
 * Of fills every column through Text and then sets the icon through IconOf, so a whole row and a
 * single column always agree. Size and date columns go through SizeText and DateText, which apply
 * the stored format. The two static helpers give the size column's caption and the status-bar
 * count line.
 */
#include "browse/TalFileListTexts.h"

#include "core/ArchivedItemInfo.h"
#include "core/AttributeCode.h"
#include "core/DateTimeValue.h"
#include "core/SizeText.h"
#include "core/VolumeItemInfo.h"

#include <utility>

TalFileListTexts::TalFileListTexts(TalDisplayFormat format, IconLookup iconOf)
    : _m_Format(std::move(format)), _m_IconOf(std::move(iconOf))
{
}

std::string TalFileListTexts::SizeText(std::int64_t size) const
{
    // A format of 0 or less means no scaling, so the plain byte text is used; any positive format
    // is handed to SizeToText.
    if (_m_Format.SizeFormat <= 0)
        return PlainSizeText(size);
    return SizeToText(_m_Format.SizeFormat, size);
}

std::string TalFileListTexts::DateText(double value) const
{
    return FormatDateTimeText(value, _m_Format.DateTimeFormat);
}

std::string TalFileListTexts::Text(const VolumeItemInfo& item, int column) const
{
    switch (column)
    {
    case 0:
        return item.Name;
    case 1:
        // Volumes and folders show a marker instead of an extension; a file shows its Ext as
        // stored.
        if (item.Kind == VolumeItemInfo::VolumeKind)
            return "<VOL>";
        return item.Kind == VolumeItemInfo::FolderKind ? "<DIR>" : item.Ext;
    case 2:
        return SizeText(item.Size);
    case 3:
        // A volume's date column shows its creation time; folders and files show their last-write
        // time.
        return DateText(item.Kind == VolumeItemInfo::VolumeKind ? item.CreationTime
                                                                : item.LastWriteTime);
    case 4:
        return item.Kind == VolumeItemInfo::VolumeKind ? "-----"
                                                       : AttributeCodeToText(item.Attributes);
    default:
        return {};
    }
}

std::string TalFileListTexts::Text(const ArchivedItemInfo& item, int column) const
{
    // The parent entry shows only ".." in the name column; every other column gets a single space
    // rather than an empty text.
    if (item.IsParentEntry)
        return column == 0 ? ".." : " ";
    const bool folder = item.Kind == ArchivedItemInfo::FolderKind;
    switch (column)
    {
    case 0:
        return item.Name;
    case 1:
        return folder ? "<DIR>" : item.Ext;
    case 2:
        // Folders inside an archive get an empty size text.
        return folder ? std::string() : SizeText(item.Size);
    case 3:
        return DateText(item.FileTime);
    case 4:
        return AttributeCodeToText(item.Attributes);
    default:
        return {};
    }
}

int TalFileListTexts::IconOf(const VolumeItemInfo& item) const
{
    // The volume icons follow FirstVolumeIcon in drive-type order: Type 3 gives icon 2 + 3 = 5.
    if (item.Kind == VolumeItemInfo::VolumeKind)
        return FirstVolumeIcon + item.Type;
    if (item.Kind == VolumeItemInfo::FolderKind)
        return FolderIcon;
    // Without a lookup, every file gets UnknownFileIcon.
    return _m_IconOf ? _m_IconOf(item.Ext) : UnknownFileIcon;
}

int TalFileListTexts::IconOf(const ArchivedItemInfo& item) const
{
    if (item.IsParentEntry || item.Kind == ArchivedItemInfo::FolderKind)
        return FolderIcon;
    return _m_IconOf ? _m_IconOf(item.Ext) : UnknownFileIcon;
}

TalFileListTexts::Row TalFileListTexts::Of(const VolumeItemInfo& item) const
{
    Row row;
    for (int column = 0; column < ColumnCount; ++column)
        row.Texts[static_cast<std::size_t>(column)] = Text(item, column);
    row.Icon = IconOf(item);
    return row;
}

TalFileListTexts::Row TalFileListTexts::Of(const ArchivedItemInfo& item) const
{
    Row row;
    for (int column = 0; column < ColumnCount; ++column)
        row.Texts[static_cast<std::size_t>(column)] = Text(item, column);
    row.Icon = IconOf(item);
    return row;
}

std::string TalFileListTexts::SizeColumnCaption(int sizeFormat)
{
    // Formats 2 and 3 get the kilobyte caption and 4 and 5 the megabyte one; 0, 1 and any other
    // value keep the plain caption.
    if (sizeFormat == 2 || sizeFormat == 3)
        return "Size (KB)";
    if (sizeFormat == 4 || sizeFormat == 5)
        return "Size (MB)";
    return "Size";
}

std::string TalFileListTexts::CountsText(std::int64_t folders, std::int64_t files)
{
    // Both texts are built first, and the checks below pick the combination: 0 folders and 3 files
    // give "3 files loaded...", and 2 folders and 1 file give "2 folders and 1 file loaded...".
    const std::string folderText = folders == 1 ? "1 folder" : std::to_string(folders) + " folders";
    const std::string fileText = files == 1 ? "1 file" : std::to_string(files) + " files";
    if (folders == 0 && files == 0)
        return {};
    if (files == 0)
        return folderText + " loaded...";
    if (folders == 0)
        return fileText + " loaded...";
    return folderText + " and " + fileText + " loaded...";
}

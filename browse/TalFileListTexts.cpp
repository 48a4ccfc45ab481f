#include "browse/TalFileListTexts.h"

#include "app/AttributeCode.h"
#include "app/DateTimeValue.h"
#include "app/SizeText.h"
#include "browse/ArchivedItemInfo.h"
#include "browse/VolumeItemInfo.h"

#include <utility>

TalFileListTexts::TalFileListTexts(TalDisplayFormat format, IconLookup iconOf)
    : _m_Format(std::move(format)), _m_IconOf(std::move(iconOf))
{
}

std::string TalFileListTexts::SizeText(std::int64_t size) const
{
    if (_m_Format.SizeFormat <= 0)
        return PlainSizeText(size);
    return SizeToText(_m_Format.SizeFormat, size);
}

std::string TalFileListTexts::DateText(double value) const
{
    return FormatDateTimeText(value, _m_Format.DateTimeFormat);
}

TalFileListTexts::Row TalFileListTexts::Of(const VolumeItemInfo& item) const
{
    Row row;
    row.Texts[0] = item.Name;
    row.Texts[2] = SizeText(item.Size);
    switch (item.Kind)
    {
    case VolumeItemInfo::VolumeKind:
        row.Texts[1] = "<VOL>";
        row.Texts[3] = DateText(item.CreationTime);
        row.Texts[4] = "-----";
        row.Icon = FirstVolumeIcon + item.Type;
        break;
    case VolumeItemInfo::FolderKind:
        row.Texts[1] = "<DIR>";
        row.Texts[3] = DateText(item.LastWriteTime);
        row.Texts[4] = AttributeCodeToText(item.Attributes);
        row.Icon = FolderIcon;
        break;
    default:
        row.Texts[1] = item.Ext;
        row.Texts[3] = DateText(item.LastWriteTime);
        row.Texts[4] = AttributeCodeToText(item.Attributes);
        row.Icon = _m_IconOf ? _m_IconOf(item.Ext) : UnknownFileIcon;
        break;
    }
    return row;
}

TalFileListTexts::Row TalFileListTexts::Of(const ArchivedItemInfo& item) const
{
    Row row;
    if (item.IsParentEntry)
    {
        row.Texts = {"..", " ", " ", " ", " "};
        row.Icon = FolderIcon;
        return row;
    }
    row.Texts[0] = item.Name;
    row.Texts[3] = DateText(item.FileTime);
    row.Texts[4] = AttributeCodeToText(item.Attributes);
    if (item.Kind == ArchivedItemInfo::FolderKind)
    {
        row.Texts[1] = "<DIR>";
        row.Icon = FolderIcon;
    }
    else
    {
        row.Texts[1] = item.Ext;
        row.Texts[2] = SizeText(item.Size);
        row.Icon = _m_IconOf ? _m_IconOf(item.Ext) : UnknownFileIcon;
    }
    return row;
}

std::string TalFileListTexts::SizeColumnCaption(int sizeFormat)
{
    if (sizeFormat == 2 || sizeFormat == 3)
        return "Size (KB)";
    if (sizeFormat == 4 || sizeFormat == 5)
        return "Size (MB)";
    return "Size";
}

std::string TalFileListTexts::CountsText(std::int64_t folders, std::int64_t files)
{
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

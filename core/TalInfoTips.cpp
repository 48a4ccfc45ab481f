/*
 * Builds the tooltip text for catalog list entries. Framed puts each fact on its own line between
 * two hyphen rules, and Date formats stored date values with the configured format. The two Of
 * overloads choose which facts to show from the item's kind, using 48-hyphen rules for volume
 * lists and 34-hyphen rules for archives.
 */
#include "core/TalInfoTips.h"

#include "core/ArchivedItemInfo.h"
#include "core/AttributeCode.h"
#include "core/DateTimeValue.h"
#include "core/SizeText.h"
#include "core/VolumeItemInfo.h"

#include <initializer_list>
#include <utility>

namespace
{
std::string Framed(std::size_t hyphens, std::initializer_list<std::string> lines)
{
    // The closing rule gets no line end: Framed(3, {"a"}) gives "---\na\n---".
    const std::string rule(hyphens, '-');
    std::string tip = rule + "\n";
    for (const std::string& line : lines)
        tip += line + "\n";
    return tip + rule;
}

std::string FullName(const std::string& name, const std::string& ext)
{
    // A file without an extension is shown without a trailing dot, as "readme" rather than
    // "readme.".
    return ext.empty() ? name : name + "." + ext;
}
} // namespace

TalInfoTips::TalInfoTips(std::string dateTimeFormat, bool showItemsHint)
    : _m_DateTimeFormat(std::move(dateTimeFormat)), _m_ShowItemsHint(showItemsHint)
{
}

std::string TalInfoTips::Date(double value) const
{
    return FormatDateTimeText(value, _m_DateTimeFormat);
}

std::string TalInfoTips::Of(const VolumeItemInfo& item) const
{
    if (!_m_ShowItemsHint)
        return {};
    // The folder and file counts are built once, but only the volume and folder cases use them.
    const std::string contents = "Contain " + PlainSizeText(item.FoldersCount) + " folders" +
                                 " and " + PlainSizeText(item.FilesCount) + " files";
    switch (item.Kind)
    {
    // A volume shows its path and creation time, but no access or write times and no attributes.
    case VolumeItemInfo::VolumeKind:
        return Framed(48, {"Name: " + item.Name, "Path: " + item.Path,
                           "Created on " + Date(item.CreationTime), contents,
                           "Total size: " + PlainSizeText(item.Size) + " bytes"});
    case VolumeItemInfo::FolderKind:
        return Framed(48, {"Name: " + item.Name, "Path: " + item.Path,
                           "Created on " + Date(item.CreationTime),
                           "Last accessed on " + Date(item.LastAccessTime),
                           "Last writed on " + Date(item.LastWriteTime),
                           "Attributes: " + AttributeCodeToText(item.Attributes), contents,
                           "Total size: " + PlainSizeText(item.Size) + " bytes"});
    // Every other kind is shown as a file: the full name with its extension, with no path and no
    // counts.
    default:
        return Framed(48, {"Name: " + FullName(item.Name, item.Ext),
                           "Created on " + Date(item.CreationTime),
                           "Last accessed on " + Date(item.LastAccessTime),
                           "Last writed on " + Date(item.LastWriteTime),
                           "Attributes: " + AttributeCodeToText(item.Attributes),
                           "Size: " + PlainSizeText(item.Size) + " bytes"});
    }
}

std::string TalInfoTips::Of(const ArchivedItemInfo& item) const
{
    if (!_m_ShowItemsHint || item.IsParentEntry)
        return {};
    if (item.Kind == ArchivedItemInfo::FolderKind)
    {
        // A folder without a stored path leaves out the Path line instead of showing it empty.
        if (item.Path.empty())
            return Framed(34, {"Name: " + item.Name, "Date: " + Date(item.FileTime),
                               "Attributes: " + AttributeCodeToText(item.Attributes)});
        return Framed(34,
                      {"Name: " + item.Name, "Path: " + item.Path, "Date: " + Date(item.FileTime),
                       "Attributes: " + AttributeCodeToText(item.Attributes)});
    }
    return Framed(34, {"Name: " + FullName(item.Name, item.Ext), "Date: " + Date(item.FileTime),
                       "Attributes: " + AttributeCodeToText(item.Attributes),
                       "Size: " + PlainSizeText(item.Size) + " bytes"});
}

#pragma once

#include "browse/TalDisplayFormat.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

struct ArchivedItemInfo;
struct VolumeItemInfo;

// The texts and the icon of a file-list row: columns Name, Ext, Size, Date
// and Attr. Texts are the bytes the catalog holds; the view decodes them.
class TalFileListTexts
{
  public:
    static constexpr int ColumnCount = 5;
    // Icons of the file lists' image list below the file-type icons.
    static constexpr int FolderIcon = 6;
    static constexpr int UnknownFileIcon = 7;
    static constexpr int FirstVolumeIcon = 2; // + the drive-type code

    struct Row
    {
        std::array<std::string, ColumnCount> Texts;
        int Icon = 0;
    };

    // The icon index of a file extension (IconIdOfExtension over master.db3).
    using IconLookup = std::function<int(const std::string& extension)>;

    TalFileListTexts(TalDisplayFormat format, IconLookup iconOf);

    Row Of(const VolumeItemInfo& item) const;
    Row Of(const ArchivedItemInfo& item) const;
    // One column's text, without the icon lookup.
    std::string Text(const VolumeItemInfo& item, int column) const;
    std::string Text(const ArchivedItemInfo& item, int column) const;
    // The icon; a file asks the lookup for its extension.
    int IconOf(const VolumeItemInfo& item) const;
    int IconOf(const ArchivedItemInfo& item) const;

    // PlainSizeText for a size format of 0 or less, SizeToText otherwise.
    std::string SizeText(std::int64_t size) const;
    std::string DateText(double value) const;
    const TalDisplayFormat& GetFormat() const { return _m_Format; }

    // The caption of the size column by the size format: "Size", "Size (KB)", "Size (MB)".
    static std::string SizeColumnCaption(int sizeFormat);

    // The status-bar text after a listing: "1 folder and 3 files loaded...",
    // empty for an empty list.
    static std::string CountsText(std::int64_t folders, std::int64_t files);

  private:
    TalDisplayFormat _m_Format;
    IconLookup _m_IconOf;
};

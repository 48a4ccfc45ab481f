/*
 * Checks how TalFileListTexts turns volume, folder, file and archive entries into the five column
 * texts and an icon index. It also checks how sizes follow the size format and how the status
 * line's counts text is built. Each case makes a fresh instance from a display format with a fixed
 * date pattern and an extension lookup.
 */
#include "browse/TalFileListTexts.h"

#include "core/ArchivedItemInfo.h"
#include "core/SizeText.h"
#include "core/VolumeItemInfo.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
using Texts = std::array<std::string, TalFileListTexts::ColumnCount>;

// 24 October 2009 13:05:09 as a date-time value.
constexpr double October24 = 40110 + (13 * 3600 + 5 * 60 + 9) / 86400.0;

// The lookup gives 12 for "jpg" and 7 for anything else, including an empty extension, so each
// icon check shows whether the lookup chose the icon.
TalFileListTexts MakeTexts(int sizeFormat = 0)
{
    TalDisplayFormat format;
    format.DateTimeFormat = "yyyy'.'mm'.'dd hh':'nn':'ss";
    format.SizeFormat = sizeFormat;
    return TalFileListTexts(format, [](const std::string& ext) { return ext == "jpg" ? 12 : 7; });
}
} // namespace

TEST(TalFileListTexts, RowsOfTheFolderList)
{
    VolumeItemInfo volume;
    volume.Kind = VolumeItemInfo::VolumeKind;
    volume.Name = "Backup";
    volume.Type = 3;
    volume.Size = 1234567;
    volume.CreationTime = October24;
    TalFileListTexts::Row row = MakeTexts().Of(volume);
    // A volume shows "<VOL>" in the extension column, its creation time as the date and five
    // dashes as its attributes.
    EXPECT_EQ(row.Texts, (Texts{"Backup", "<VOL>", "1234567", "2009.10.24 13:05:09", "-----"}));
    EXPECT_EQ(row.Icon, 5); // 2 + optical

    VolumeItemInfo folder;
    folder.Kind = VolumeItemInfo::FolderKind;
    folder.Name = "Music";
    folder.Size = 10;
    folder.LastWriteTime = October24;
    folder.CreationTime = 1; // the date column shows the last write
    folder.Attributes = 10010;
    row = MakeTexts().Of(folder);
    EXPECT_EQ(row.Texts, (Texts{"Music", "<DIR>", "10", "2009.10.24 13:05:09", "-h--"}));
    // Folders get the fixed FolderIcon rather than a lookup value.
    EXPECT_EQ(row.Icon, TalFileListTexts::FolderIcon);

    VolumeItemInfo file;
    file.Kind = VolumeItemInfo::FileKind;
    file.Name = "photo";
    file.Ext = "jpg";
    file.Size = 2048;
    file.LastWriteTime = October24;
    file.Attributes = 11001;
    row = MakeTexts().Of(file);
    EXPECT_EQ(row.Texts, (Texts{"photo", "jpg", "2048", "2009.10.24 13:05:09", "r--a"}));
    EXPECT_EQ(row.Icon, 12);
}

TEST(TalFileListTexts, FileWithoutExtensionHasAnEmptyExtAndTheUnknownIcon)
{
    VolumeItemInfo file;
    file.Kind = VolumeItemInfo::FileKind;
    file.Name = "Makefile";
    file.Attributes = 10000;
    const TalFileListTexts::Row row = MakeTexts().Of(file);
    EXPECT_EQ(row.Texts[0], "Makefile");
    EXPECT_EQ(row.Texts[1], "");
    // An empty extension still goes through the lookup and gets its 7.
    EXPECT_EQ(row.Icon, 7);
}

TEST(TalFileListTexts, RowsOfTheArchiveList)
{
    ArchivedItemInfo parent;
    parent.IsParentEntry = true;
    parent.Name = "..";
    TalFileListTexts::Row row = MakeTexts().Of(parent);
    // The ".." entry fills every column after the name with a single space.
    EXPECT_EQ(row.Texts, (Texts{"..", " ", " ", " ", " "}));
    EXPECT_EQ(row.Icon, TalFileListTexts::FolderIcon);

    ArchivedItemInfo folder;
    folder.Kind = ArchivedItemInfo::FolderKind;
    folder.Name = "docs";
    folder.Size = 99; // not shown for folders
    folder.FileTime = October24;
    folder.Attributes = 10000;
    row = MakeTexts().Of(folder);
    // An archived folder leaves the size text empty and shows its FileTime as the date.
    EXPECT_EQ(row.Texts, (Texts{"docs", "<DIR>", "", "2009.10.24 13:05:09", "----"}));

    ArchivedItemInfo file;
    file.Kind = ArchivedItemInfo::FileKind;
    file.Name = "cover";
    file.Ext = "jpg";
    file.Size = 1536;
    file.FileTime = October24;
    file.Attributes = 11000;
    row = MakeTexts(2).Of(file);
    EXPECT_EQ(row.Texts[2], SizeToText(2, 1536)); // kilobytes by the setting
    EXPECT_EQ(row.Texts[4], "---a");
    EXPECT_EQ(row.Icon, 12);
}

TEST(TalFileListTexts, SizeTextFollowsTheSizeFormat)
{
    EXPECT_EQ(MakeTexts(0).SizeText(1234567), "1234567");
    // Formats 0 and -1 both print the plain number, sign included.
    EXPECT_EQ(MakeTexts(-1).SizeText(-5), "-5");
    EXPECT_EQ(MakeTexts(4).SizeText(1234567), SizeToText(4, 1234567));
    EXPECT_EQ(TalFileListTexts::SizeColumnCaption(0), "Size");
    EXPECT_EQ(TalFileListTexts::SizeColumnCaption(1), "Size");
    EXPECT_EQ(TalFileListTexts::SizeColumnCaption(3), "Size (KB)");
    // Captions 0 and 1 both read plain "Size".
    EXPECT_EQ(TalFileListTexts::SizeColumnCaption(5), "Size (MB)");
}

TEST(TalFileListTexts, CountsText)
{
    struct Case
    {
        std::int64_t folders, files;
        const char* text;
    };
    const Case cases[] = {
        {0, 0, ""},
        {1, 0, "1 folder loaded..."},
        {2, 0, "2 folders loaded..."},
        {0, 1, "1 file loaded..."},
        {0, 50000, "50000 files loaded..."},
        {1, 3, "1 folder and 3 files loaded..."},
        {5000, 1, "5000 folders and 1 file loaded..."},
        {1, 1, "1 folder and 1 file loaded..."},
    };
    // The text is empty when both counts are zero. Otherwise each part is singular or plural by
    // its own count, and "and" joins them only when both are non-zero; for example, 1 and 3 give
    // "1 folder and 3 files loaded...".
    for (const Case& c : cases)
        EXPECT_EQ(TalFileListTexts::CountsText(c.folders, c.files), c.text)
            << c.folders << " " << c.files;
}

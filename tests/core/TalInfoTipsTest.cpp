/*
 * Checks the hover texts TalInfoTips builds for items of a volume listing and entries of an
 * archive listing. Each tip is a block of "Name: value" lines framed above and below by a rule of
 * dashes, 48 long for volume items and 34 for archive entries. Which lines appear depends on the
 * item's kind and on which of its fields are set. A tips object made with false as its second
 * argument gives empty text for both kinds of item.
 */
#include "core/TalInfoTips.h"

#include "core/ArchivedItemInfo.h"
#include "core/VolumeItemInfo.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
const std::string Rule48(48, '-');
const std::string Rule34(34, '-');
// Day is a day count with a half-day fraction, so adding 1 moves the shown time by one whole day,
// as the folder case below expects.
constexpr double Day = 40110.5; // 2009-10-24 12:00:00
const char* const Format = "yyyy'-'mm'-'dd hh':'nn':'ss";
} // namespace

TEST(TalInfoTips, FolderListTips)
{
    const TalInfoTips tips(Format, true);

    VolumeItemInfo volume;
    volume.Kind = VolumeItemInfo::VolumeKind;
    volume.Name = "Backup";
    volume.Path = "/media/backup/";
    volume.CreationTime = Day;
    volume.FoldersCount = 12;
    volume.FilesCount = 345;
    volume.Size = 6789;
    // A volume shows its creation time, counts and total size, but no access or write times and no
    // attributes.
    EXPECT_EQ(tips.Of(volume), Rule48 +
                                   "\nName: Backup\nPath: /media/backup/\n"
                                   "Created on 2009-10-24 12:00:00\n"
                                   "Contain 12 folders and 345 files\n"
                                   "Total size: 6789 bytes\n" +
                                   Rule48);

    VolumeItemInfo folder;
    folder.Kind = VolumeItemInfo::FolderKind;
    folder.Name = "Music";
    folder.Path = "/media/backup/";
    folder.CreationTime = Day;
    folder.LastAccessTime = Day + 1;
    folder.LastWriteTime = Day + 2;
    folder.Attributes = 10001;
    folder.FoldersCount = 1;
    folder.FilesCount = 2;
    folder.Size = 3;
    EXPECT_EQ(tips.Of(folder), Rule48 +
                                   "\nName: Music\nPath: /media/backup/\n"
                                   "Created on 2009-10-24 12:00:00\n"
                                   "Last accessed on 2009-10-25 12:00:00\n"
                                   "Last writed on 2009-10-26 12:00:00\n"
                                   "Attributes: r---\n"
                                   "Contain 1 folders and 2 files\n"
                                   "Total size: 3 bytes\n" +
                                   Rule48);

    VolumeItemInfo file;
    file.Kind = VolumeItemInfo::FileKind;
    file.Name = "song";
    file.Ext = "ogg";
    file.CreationTime = Day;
    file.LastAccessTime = Day;
    file.LastWriteTime = Day;
    file.Attributes = 10000;
    file.Size = 4096;
    // A file's name is joined to its extension with a full stop, and a single Size line takes the
    // place of counts; no Path line appears because Path is left empty.
    EXPECT_EQ(tips.Of(file), Rule48 +
                                 "\nName: song.ogg\n"
                                 "Created on 2009-10-24 12:00:00\n"
                                 "Last accessed on 2009-10-24 12:00:00\n"
                                 "Last writed on 2009-10-24 12:00:00\n"
                                 "Attributes: ----\n"
                                 "Size: 4096 bytes\n" +
                                 Rule48);

    // Without an extension the name has no trailing full stop.
    file.Ext.clear();
    // The first rule and its line end take 49 characters, so the name line starts at offset 49.
    EXPECT_EQ(tips.Of(file).substr(49, 12), "Name: song\nC");
}

TEST(TalInfoTips, ArchiveListTips)
{
    const TalInfoTips tips(Format, true);
    ArchivedItemInfo parent;
    parent.IsParentEntry = true;
    parent.Name = "..";
    // An entry marked as the parent gives an empty tip.
    EXPECT_EQ(tips.Of(parent), "");

    ArchivedItemInfo folder;
    folder.Kind = ArchivedItemInfo::FolderKind;
    folder.Name = "docs";
    folder.FileTime = Day;
    folder.Attributes = 10000;
    EXPECT_EQ(tips.Of(folder),
              Rule34 + "\nName: docs\nDate: 2009-10-24 12:00:00\nAttributes: ----\n" + Rule34);
    // Setting a path adds a Path line after the name; with the path empty, as above, that line is
    // left out.
    folder.Path = "src/docs";
    EXPECT_EQ(tips.Of(folder), Rule34 +
                                   "\nName: docs\nPath: src/docs\n"
                                   "Date: 2009-10-24 12:00:00\nAttributes: ----\n" +
                                   Rule34);

    ArchivedItemInfo file;
    file.Kind = ArchivedItemInfo::FileKind;
    file.Name = "README";
    file.FileTime = Day;
    file.Attributes = 11000;
    file.Size = 12;
    EXPECT_EQ(tips.Of(file), Rule34 +
                                 "\nName: README\nDate: 2009-10-24 12:00:00\n"
                                 "Attributes: ---a\nSize: 12 bytes\n" +
                                 Rule34);
}

TEST(TalInfoTips, SwitchedOffTipsAreEmpty)
{
    const TalInfoTips tips(Format, false);
    VolumeItemInfo file;
    file.Name = "song";
    ArchivedItemInfo entry;
    entry.Name = "x";
    EXPECT_EQ(tips.Of(file), "");
    EXPECT_EQ(tips.Of(entry), "");
}

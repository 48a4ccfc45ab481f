#include "browse/TalFileListOrder.h"

#include <gtest/gtest.h>

namespace
{
struct Case
{
    int column;
    bool descending;
    const char* folders;
    const char* files;
    const char* archive;
};

const Case Cases[] = {
    {0, false, " order by Name", " order by Name, Ext", " order by Type, Name, Ext"},
    {0, true, " order by Name desc", " order by Name desc, Ext", " order by Type, Name desc, Ext"},
    // Folders have no extension: sorting by "Ext" keeps them in name order both ways.
    {1, false, " order by Name", " order by Ext, Name", " order by Type, Ext, Name"},
    {1, true, " order by Name", " order by Ext desc, Name", " order by Type, Ext desc, Name"},
    {2, false, " order by Size, Name", " order by Size, Name, Ext",
     " order by Type, Size, Name, Ext"},
    {2, true, " order by Size desc, Name", " order by Size desc, Name, Ext",
     " order by Type, Size desc, Name, Ext"},
    {3, false, " order by LastWriteTime, Name", " order by LastWriteTime, Name, Ext",
     " order by Type, FileTime, Name, Ext"},
    {3, true, " order by LastWriteTime desc, Name", " order by LastWriteTime desc, Name, Ext",
     " order by Type, FileTime desc, Name, Ext"},
};
} // namespace

TEST(TalFileListOrder, ClauseTables)
{
    for (const Case& c : Cases)
    {
        SCOPED_TRACE(testing::Message() << "column " << c.column << " desc " << c.descending);
        EXPECT_EQ(TalFileListOrder::FoldersClause(c.column, c.descending), c.folders);
        EXPECT_EQ(TalFileListOrder::FilesClause(c.column, c.descending), c.files);
        EXPECT_EQ(TalFileListOrder::ArchiveClause(c.column, c.descending), c.archive);
    }
    // The initial clauses are the ascending name orders.
    EXPECT_EQ(TalFileListOrder::FoldersClause(0, false), TalFileListOrder::InitialFolders);
    EXPECT_EQ(TalFileListOrder::FilesClause(0, false), TalFileListOrder::InitialFiles);
    EXPECT_EQ(TalFileListOrder::ArchiveClause(0, false), TalFileListOrder::InitialArchive);
}

TEST(TalFileListOrder, HeaderMarkDecidesTheDirection)
{
    // "Name" starts with the ascending mark, so its first click sorts descending;
    // a column without a mark ("Size" at first) sorts ascending.
    EXPECT_EQ(TalFileListOrder::NextMark(TalFileListOrder::AscendingMark),
              TalFileListOrder::DescendingMark);
    EXPECT_EQ(TalFileListOrder::NextMark(TalFileListOrder::NoMark),
              TalFileListOrder::AscendingMark);
    EXPECT_EQ(TalFileListOrder::NextMark(TalFileListOrder::DescendingMark),
              TalFileListOrder::AscendingMark);
}

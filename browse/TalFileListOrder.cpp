/*
 * Maps a sortable column and a direction to the order clause of each of the four lists. Each table
 * has four rows indexed by column: Name, Ext, Size, Date. Pick takes the ascending or the
 * descending text of that row. Tie-breakers after the main key stay ascending even when the main
 * key is descending.
 */
#include "browse/TalFileListOrder.h"

#include <array>

namespace
{
struct Clauses
{
    const char* ascending;
    const char* descending;
};

// Folders have no extension: "Ext" keeps them in name order either way.
constexpr std::array<Clauses, 4> Folders = {{
    {" order by Name", " order by Name desc"},
    {" order by Name", " order by Name"},
    {" order by Size, Name", " order by Size desc, Name"},
    {" order by LastWriteTime, Name", " order by LastWriteTime desc, Name"},
}};

// Example: Name descending gives " order by Name desc, Ext", so files of the same name keep their
// extensions in ascending order.
constexpr std::array<Clauses, 4> Files = {{
    {" order by Name, Ext", " order by Name desc, Ext"},
    {" order by Ext, Name", " order by Ext desc, Name"},
    {" order by Size, Name, Ext", " order by Size desc, Name, Ext"},
    {" order by LastWriteTime, Name, Ext", " order by LastWriteTime desc, Name, Ext"},
}};

// Folder entries (Type 0) always come before file entries.
constexpr std::array<Clauses, 4> Archive = {{
    {" order by Type, Name, Ext", " order by Type, Name desc, Ext"},
    {" order by Type, Ext, Name", " order by Type, Ext desc, Name"},
    {" order by Type, Size, Name, Ext", " order by Type, Size desc, Name, Ext"},
    {" order by Type, FileTime, Name, Ext", " order by Type, FileTime desc, Name, Ext"},
}};

// Every volume shows "<VOL>" as its extension: "Ext" keeps them in name order.
constexpr std::array<Clauses, 4> Volumes = {{
    {" order by Name", " order by Name desc"},
    {" order by Name", " order by Name"},
    {" order by Size, Name", " order by Size desc, Name"},
    {" order by CreationTime, Name", " order by CreationTime desc, Name"},
}};

std::string Pick(const std::array<Clauses, 4>& table, int column, bool descending)
{
    // at() throws std::out_of_range for any column outside 0 to 3, such as Attr (4) or NoMark
    // (-1).
    const Clauses& clauses = table.at(static_cast<std::size_t>(column));
    return descending ? clauses.descending : clauses.ascending;
}
} // namespace

int TalFileListOrder::NextMark(int currentMark)
{
    // Only an ascending mark flips: 0 gives 1, while 1 and -1 both give 0.
    return currentMark == AscendingMark ? DescendingMark : AscendingMark;
}

std::string TalFileListOrder::FoldersClause(int column, bool descending)
{
    return Pick(Folders, column, descending);
}

std::string TalFileListOrder::FilesClause(int column, bool descending)
{
    return Pick(Files, column, descending);
}

std::string TalFileListOrder::ArchiveClause(int column, bool descending)
{
    return Pick(Archive, column, descending);
}

std::string TalFileListOrder::VolumesClause(int column, bool descending)
{
    return Pick(Volumes, column, descending);
}

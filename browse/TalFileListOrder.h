#pragma once

#include <string>

// The order clauses of the two file lists and the rule of the column headers.
// A clause is appended to its select as its own line (" order by ...").
class TalFileListOrder
{
  public:
    // Columns that sort: Name, Ext, Size, Date. "Attr" (4) does not.
    static constexpr int NameColumn = 0;
    static constexpr int ExtColumn = 1;
    static constexpr int SizeColumn = 2;
    static constexpr int DateColumn = 3;
    static constexpr int SortableColumns = 4;

    // Sort marks of a header: the image indexes of the file lists' icons.
    static constexpr int NoMark = -1;
    static constexpr int AscendingMark = 0;
    static constexpr int DescendingMark = 1;

    static constexpr const char* InitialFolders = " order by Name";
    static constexpr const char* InitialFiles = " order by Name, Ext";
    static constexpr const char* InitialArchive = " order by Type, Name, Ext";
    static constexpr const char* InitialVolumes = " order by Name";

    // A click on a header whose mark is currentMark: an ascending mark turns
    // the order descending, anything else ascending. Returns the new mark.
    static int NextMark(int currentMark);

    // Clauses for a column and direction; column must be 0 to 3.
    static std::string FoldersClause(int column, bool descending);
    static std::string FilesClause(int column, bool descending);
    static std::string ArchiveClause(int column, bool descending);
    // A catalog's volumes: "Date" is when the volume was catalogued.
    static std::string VolumesClause(int column, bool descending);
};

/*
 * Tests how search criteria become SQL text and named parameter values. NamePattern and ExtPattern
 * split a typed pattern at its last dot and map * and ? to LIKE's % and _, and ReadSize and
 * SizeInBytes parse sizes. Validate returns a refusal message before any statement exists. Folders
 * and Files return the statement as ordered lines with parameters found by name through Find.
 * Lines are compared exactly, so any change to wording or spacing must be made here too.
 */
#include "catalog/TalSearchStatements.h"

#include <gtest/gtest.h>

// Blanks around the text are trimmed before splitting, so "  a.b.c  " gives "a.b" and "c". A
// leading dot does not start an extension. Typed % and _ pass through unescaped, and quotes and
// backslashes stay as typed.
TEST(TalSearchStatements, PatternPieces)
{
    const struct
    {
        const char* text;
        const char* name;
        const char* ext;
    } cases[] = {
        {"*.txt", "%", "txt"},
        {"report", "report", ""},
        {".profile", ".profile", ""},
        {"a?c.*", "a_c", "%"},
        {"name.", "name", ""},
        {"  a.b.c  ", "a.b", "c"},
        {"50%_off", "50%_off", ""},
        {"it's.d\\oc", "it's", "d\\oc"},
        // Every control character is trimmed, as for every other typed text.
        {"\f*.txt\v", "%", "txt"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TalSearchStatements::NamePattern(c.text), c.name);
        EXPECT_EQ(TalSearchStatements::ExtPattern(c.text), c.ext);
    }
}

TEST(TalSearchStatements, SizeTextsAndUnits)
{
    // Leading digits are read, with an optional minus, and reading stops at the first other
    // character. Text with no digits gives 0, and a value too large for 64 bits gives INT64_MAX.
    EXPECT_EQ(TalSearchStatements::ReadSize("12abc"), 12);
    EXPECT_EQ(TalSearchStatements::ReadSize("abc"), 0);
    EXPECT_EQ(TalSearchStatements::ReadSize("-5"), -5);
    EXPECT_EQ(TalSearchStatements::ReadSize(""), 0);
    EXPECT_EQ(TalSearchStatements::ReadSize("99999999999999999999999"), INT64_MAX);
    // KBytes multiplies by 1024 and MBytes by 1048576, so "2" in MBytes is 2097152.
    EXPECT_EQ(TalSearchStatements::SizeInBytes("1", TalSearchCriteria::KBytes), 1024);
    EXPECT_EQ(TalSearchStatements::SizeInBytes("1", TalSearchCriteria::MBytes), 1048576);
    EXPECT_EQ(TalSearchStatements::SizeInBytes("2", TalSearchCriteria::MBytes), 2097152);
    EXPECT_EQ(TalSearchStatements::SizeInBytes("7", TalSearchCriteria::Bytes), 7);
}

TEST(TalSearchStatements, RefusalsComeBeforeAnyStatement)
{
    TalSearchCriteria criteria;
    // Text of blanks, tabs, form feeds or vertical tabs alone counts as an empty name.
    for (const char* blank : {"   ", "\t\f\v"})
    {
        criteria.name = blank;
        EXPECT_EQ(TalSearchStatements::Validate(criteria), "Enter a pattern in Name box!");
    }
    criteria.name = "*.txt";
    EXPECT_EQ(TalSearchStatements::Validate(criteria), "");
    // A negative size refuses even while "Size" is unchecked, in any of the three fields.
    for (std::string TalSearchCriteria::*field :
         {&TalSearchCriteria::sizeText, &TalSearchCriteria::sizeBeginText,
          &TalSearchCriteria::sizeEndText})
    {
        // Each copy sets only one of the three fields, so each field is shown to refuse on its
        // own.
        TalSearchCriteria negative = criteria;
        negative.*field = "-5";
        EXPECT_EQ(TalSearchStatements::Validate(negative), "Enter positive numbers for size!");
    }
}

TEST(TalSearchStatements, FolderStatementLinesInOrder)
{
    TalSearchCriteria criteria;
    criteria.name = "*.txt";
    criteria.creationTime = {true, 40000.25, 40001.75};
    criteria.lastWriteTime = {true, 1, 2};
    criteria.attributesEnabled = true;
    criteria.attributePattern = "1_001";
    criteria.sizeEnabled = true;
    criteria.sizeBetween = true;
    criteria.sizeBeginText = "1";
    criteria.sizeEndText = "2";
    criteria.sizeUnit = TalSearchCriteria::MBytes;
    criteria.scope = TalSearchCriteria::FolderScope;
    criteria.sortColumn = TalSearchCriteria::SortDate;
    criteria.sortDescending = true;

    // Volume id 12 selects Folders12. The Path parameter is the scope path, then the folder name
    // with _ escaped, then "/%", which gives "/data/Mu\\_sic/%".
    const TalSearchStatement statement =
        TalSearchStatements::Folders(criteria, 12, "/data/", "Mu_sic");
    const std::vector<std::string> expected = {
        "select * from Folders12",
        "where Name like :Name",
        "and CreationTime >= :CreationTimeBegin and CreationTime <= :CreationTimeEnd",
        "and LastWriteTime >= :LastWriteTimeBegin and LastWriteTime <= :LastWriteTimeEnd",
        "and Attributes like :Attributes",
        "and Size >= :SizeBegin and Size <= :SizeEnd",
        "and Path like :Path escape '\\'",
        "order by LastWriteTime desc",
    };
    // The lines follow a fixed order: select, name, creation time, last write time, attributes,
    // size, scope, sort. SortDate sorts on LastWriteTime.
    EXPECT_EQ(statement.lines, expected);
    // A folder has no extension: its whole name meets the whole pattern.
    EXPECT_EQ(std::get<std::string>(statement.Find("Name")->value), "%.txt");
    EXPECT_EQ(std::get<double>(statement.Find("CreationTimeBegin")->value), 40000.25);
    EXPECT_EQ(std::get<std::int64_t>(statement.Find("SizeBegin")->value), 1048576);
    EXPECT_EQ(std::get<std::int64_t>(statement.Find("SizeEnd")->value), 2097152);
    EXPECT_EQ(std::get<std::string>(statement.Find("Attributes")->value), "1_001");
    // The scope folder's own wildcard characters stand for themselves.
    EXPECT_EQ(std::get<std::string>(statement.Find("Path")->value), "/data/Mu\\_sic/%");
}

TEST(TalSearchStatements, FileStatementLinesInOrder)
{
    TalSearchCriteria criteria;
    criteria.name = "report.d?c";
    criteria.lastAccessTime = {true, 3, 4};
    criteria.sizeEnabled = true;
    criteria.sizeOperation = 4;
    criteria.sizeText = "1";
    criteria.sizeUnit = TalSearchCriteria::KBytes;
    criteria.scope = TalSearchCriteria::FolderScope;
    criteria.sortColumn = TalSearchCriteria::SortExtension;

    const TalSearchStatement statement =
        TalSearchStatements::Files(criteria, 3, "/media/", "Music");
    const std::vector<std::string> expected = {
        "select Files3.Id, Files3.ParentId, Files3.Name, Files3.Ext, Files3.CreationTime, "
        "Files3.LastAccessTime, Files3.LastWriteTime, Files3.Attributes, Files3.Size, "
        "Folders3.Name as ParentName, Folders3.Path as ParentPath from Files3",
        "left join Folders3 on Folders3.Id = Files3.ParentId",
        "where Files3.Name like :Name",
        "and Files3.Ext like :Ext",
        "and Files3.LastAccessTime >= :LastAccessTimeBegin and Files3.LastAccessTime <= "
        ":LastAccessTimeEnd",
        "and Files3.Size > :Size",
        " and ((Folders3.Path like :FPath escape '\\' and Folders3.Name like :FName escape '\\') "
        "or "
        "Folders3.Path like :FFPath escape '\\')",
        "order by Files3.Ext asc",
    };
    EXPECT_EQ(statement.lines, expected);
    EXPECT_EQ(std::get<std::string>(statement.Find("Name")->value), "report");
    // "report.d?c" splits at its last dot, and ? becomes _ in the extension.
    EXPECT_EQ(std::get<std::string>(statement.Find("Ext")->value), "d_c");
    EXPECT_EQ(std::get<std::int64_t>(statement.Find("Size")->value), 1024);
    EXPECT_EQ(std::get<std::string>(statement.Find("FPath")->value), "/media/");
    EXPECT_EQ(std::get<std::string>(statement.Find("FName")->value), "Music");
    EXPECT_EQ(std::get<std::string>(statement.Find("FFPath")->value), "/media/Music/%");

    // No extension piece, no scope, no sort: only the first three lines.
    TalSearchCriteria plain;
    plain.name = "report";
    // "report" has no dot, so no Ext line is added and Find returns nullptr for the absent
    // parameter.
    EXPECT_EQ(TalSearchStatements::Files(plain, 3, "", "").lines.size(), 3u);
    EXPECT_EQ(TalSearchStatements::Files(plain, 3, "", "").Find("Ext"), nullptr);
}

TEST(TalSearchStatements, SizeComparisons)
{
    const char* const lines[] = {"and Size < :Size", "and Size <= :Size", "and Size = :Size",
                                 "and Size >= :Size", "and Size > :Size"};
    // sizeOperation 0 to 4 selects <, <=, =, >= and >. With no other criteria set, the size line
    // is the folder statement's last line.
    for (int operation = 0; operation < 5; ++operation)
    {
        TalSearchCriteria criteria;
        criteria.name = "x";
        criteria.sizeEnabled = true;
        criteria.sizeOperation = operation;
        EXPECT_EQ(TalSearchStatements::Folders(criteria, 1, "", "").lines.back(), lines[operation]);
    }
}

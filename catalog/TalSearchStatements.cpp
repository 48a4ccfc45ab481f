/*
 * Builds the search statements for one volume from a copy of the window's criteria: one for
 * folders, one for files joined to their folder, and one for archive entries joined to the archive
 * file and its folder. Each builder starts with its select and the name match. AddConditions then
 * appends the time, attribute and size filters, the folder scope is added when scope 2 is chosen,
 * and OrderLine adds sorting last. User text reaches the query only as bound parameters; helpers
 * turn typed wildcards into like wildcards and escape stored paths.
 */
#include "catalog/TalSearchStatements.h"

#include "catalog/TalCatalogStatements.h"
#include "core/TalCatalogText.h"
#include "platform/TalPathDelimiter.h"

#include <cctype>

namespace
{
// Indexed by sizeOperation; AddConditions uses index 2, "=", when the value lies outside 0..4.
const char* const SizeOperations[] = {"<", "<=", "=", ">=", ">"};

// Maps typed wildcards onto like's: "a*.t?t" becomes "a%.t_t". Any other character, including a
// typed % or _, passes through and keeps its like meaning.
std::string Wildcards(std::string text)
{
    for (char& c : text)
    {
        if (c == '*')
            c = '%';
        else if (c == '?')
            c = '_';
    }
    return text;
}

// Stored paths are matched with "like": their own % and _ and the escape
// character must stand for themselves, or the folder a_b would also take in axb.
std::string EscapeLike(const std::string& text)
{
    std::string escaped;
    for (char c : text)
    {
        if (c == '%' || c == '_' || c == '\\')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

// Where the pattern splits into name and extension, or npos.
std::string::size_type ExtensionStop(const std::string& text)
{
    // rfind takes the last stop, so "a.b.txt" splits at index 3 into "a.b" and "txt". A stop at
    // index 0, as in ".profile", is not a split, so the whole text is the name and there is no
    // extension.
    const auto stop = text.rfind('.');
    if (stop == std::string::npos || stop == 0)
        return std::string::npos;
    return stop;
}
} // namespace

std::string TalSearchStatements::NamePattern(const std::string& text)
{
    const std::string trimmed = TalCatalogText::Trim(text);
    const auto stop = ExtensionStop(trimmed);
    // With "  *.txt " trimmed to "*.txt", the stop at 1 leaves "*", bound as "%"; "readme" has no
    // stop and is kept whole.
    return Wildcards(stop == std::string::npos ? trimmed : trimmed.substr(0, stop));
}

std::string TalSearchStatements::FolderPattern(const std::string& text)
{
    return Wildcards(TalCatalogText::Trim(text));
}

std::string TalSearchStatements::ExtPattern(const std::string& text)
{
    const std::string trimmed = TalCatalogText::Trim(text);
    const auto stop = ExtensionStop(trimmed);
    // A trailing stop, as in "a.", gives an empty extension, so Files and ArchiveEntries add no
    // Ext condition at all.
    return stop == std::string::npos ? std::string() : Wildcards(trimmed.substr(stop + 1));
}

std::int64_t TalSearchStatements::ReadSize(const std::string& text)
{
    std::size_t at = 0;
    bool negative = false;
    // Only one leading minus is read, and no space or plus sign is skipped, so " 5" reads 0.
    if (at < text.size() && text[at] == '-')
    {
        negative = true;
        ++at;
    }
    std::int64_t value = 0;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at)
    {
        // Saturate rather than wrap: a long row of digits must not turn negative.
        if (value > (INT64_MAX - 9) / 10)
        {
            // Past the bound, value stays at INT64_MAX for every remaining digit. (INT64_MAX - 9)
            // / 10 is the largest value that still leaves room for one more digit of up to 9.
            value = INT64_MAX;
            continue;
        }
        value = value * 10 + (text[at] - '0');
    }
    // A saturated negative reads as -INT64_MAX, never INT64_MIN, so the negation cannot overflow.
    return negative ? -value : value;
}

std::int64_t TalSearchStatements::SizeInBytes(const std::string& text, int unit)
{
    const std::int64_t value = ReadSize(text);
    // Units are powers of 1024: "3" in KBytes is 3072 bytes. Any other unit value counts as bytes.
    const std::int64_t factor = unit == TalSearchCriteria::KBytes   ? 1024
                                : unit == TalSearchCriteria::MBytes ? 1048576
                                                                    : 1;
    // The check comes before the multiplication: "9000000000000" in MBytes would overflow, so it
    // returns INT64_MAX. Negatives are clamped to INT64_MIN in the same way.
    if (value > INT64_MAX / factor)
        return INT64_MAX;
    if (value < INT64_MIN / factor)
        return INT64_MIN;
    return value * factor;
}

std::string TalSearchStatements::Validate(const TalSearchCriteria& criteria)
{
    // The checks run in this order, so an empty name is reported before a negative size. All three
    // size texts are checked whether or not size filtering or the between mode is on.
    if (TalCatalogText::Trim(criteria.name).empty())
        return "Enter a pattern in Name box!";
    if (ReadSize(criteria.sizeBeginText) < 0 || ReadSize(criteria.sizeEndText) < 0 ||
        ReadSize(criteria.sizeText) < 0)
        return "Enter positive numbers for size!";
    return {};
}

void TalSearchStatements::AddConditions(TalSearchStatement& statement,
                                        const TalSearchCriteria& criteria,
                                        const std::string& column)
{
    // column is "" for folders (bare names) or "FilesN." for files.
    const struct
    {
        // A reference into criteria; times is only used inside this call, while criteria is alive.
        const TalSearchCriteria::TimeRange& range;
        const char* name;
    } times[] = {{criteria.creationTime, "CreationTime"},
                 {criteria.lastAccessTime, "LastAccessTime"},
                 {criteria.lastWriteTime, "LastWriteTime"}};
    for (const auto& time : times)
    {
        if (!time.range.enabled)
            continue;
        const std::string name = time.name;
        // With column "" and the creation range this gives "and CreationTime >= :CreationTimeBegin
        // and CreationTime <= :CreationTimeEnd", inclusive at both ends. Parameter names never
        // take the column prefix.
        statement.lines.push_back("and " + column + name + " >= :" + name + "Begin and " + column +
                                  name + " <= :" + name + "End");
        statement.parameters.push_back({name + "Begin", time.range.begin});
        statement.parameters.push_back({name + "End", time.range.end});
    }
    if (criteria.attributesEnabled)
    {
        statement.lines.push_back("and " + column + "Attributes like :Attributes");
        // Bound as a like pattern, so each "_" in attributePattern accepts any character in that
        // position.
        statement.parameters.push_back({"Attributes", criteria.attributePattern});
    }
    if (criteria.sizeEnabled)
    {
        if (criteria.sizeBetween)
        {
            statement.lines.push_back("and " + column + "Size >= :SizeBegin and " + column +
                                      "Size <= :SizeEnd");
            statement.parameters.push_back(
                {"SizeBegin", SizeInBytes(criteria.sizeBeginText, criteria.sizeUnit)});
            statement.parameters.push_back(
                {"SizeEnd", SizeInBytes(criteria.sizeEndText, criteria.sizeUnit)});
        }
        else
        {
            // An out-of-range index falls back to "=" instead of reading past SizeOperations.
            const int operation = criteria.sizeOperation >= 0 && criteria.sizeOperation < 5
                                      ? criteria.sizeOperation
                                      : 2;
            statement.lines.push_back("and " + column + "Size " + SizeOperations[operation] +
                                      " :Size");
            // Sizes too large for the chosen unit compare against the saturated INT64_MAX.
            statement.parameters.push_back(
                {"Size", SizeInBytes(criteria.sizeText, criteria.sizeUnit)});
        }
    }
}

std::string TalSearchStatements::OrderLine(const TalSearchCriteria& criteria,
                                           const std::string& table, bool files)
{
    std::string column;
    // Sorting by extension applies only to files; folders sort by Name instead. SortNone or an
    // unknown value returns an empty line, and the callers then add none.
    switch (criteria.sortColumn)
    {
    case TalSearchCriteria::SortName:
        column = "Name ";
        break;
    case TalSearchCriteria::SortExtension:
        column = files ? "Ext " : "Name ";
        break;
    case TalSearchCriteria::SortSize:
        column = "Size ";
        break;
    case TalSearchCriteria::SortDate:
        column = "LastWriteTime ";
        break;
    default:
        return {};
    }
    // Each column text carries its own trailing space: table "FilesN." with SortSize, descending,
    // gives "order by FilesN.Size desc".
    return "order by " + table + column + (criteria.sortDescending ? "desc" : "asc");
}

TalSearchStatement TalSearchStatements::Folders(const TalSearchCriteria& criteria,
                                                std::int32_t volumeId,
                                                const std::string& folderPath,
                                                const std::string& folderName)
{
    TalSearchStatement statement;
    statement.lines.push_back("select * from " + TalCatalogStatements::FoldersTable(volumeId));
    // Folders match the whole pattern, extension included, against Name.
    statement.lines.push_back("where Name like :Name");
    statement.parameters.push_back({"Name", FolderPattern(criteria.name)});
    // An empty prefix, because this statement reads one table and uses bare column names.
    AddConditions(statement, criteria, "");
    if (criteria.scope == TalSearchCriteria::FolderScope)
    {
        // Takes folders strictly below the scope folder, whose Path starts with the scope folder's
        // path, name and delimiter. The scope folder itself has a shorter Path and is left out.
        statement.lines.push_back("and Path like :Path escape '\\'");
        statement.parameters.push_back(
            {"Path", EscapeLike(folderPath + folderName + TalPathDelimiterText) + "%"});
    }
    const std::string order = OrderLine(criteria, "", false);
    if (!order.empty())
        statement.lines.push_back(order);
    return statement;
}

namespace
{
// Rows whose containing folder (table d) is the scope folder or below it.
void AddFileFolderScope(TalSearchStatement& statement, const std::string& d,
                        const std::string& folderPath, const std::string& folderName)
{
    // The first branch takes files directly in the scope folder (same Path and Name, matched
    // literally after escaping). The second takes files in any folder below it.
    statement.lines.push_back(" and ((" + d + ".Path like :FPath escape '\\' and " + d +
                              ".Name like :FName escape '\\') or " + d +
                              ".Path like :FFPath escape '\\')");
    statement.parameters.push_back({"FPath", EscapeLike(folderPath)});
    statement.parameters.push_back({"FName", EscapeLike(folderName)});
    statement.parameters.push_back(
        {"FFPath", EscapeLike(folderPath + folderName + TalPathDelimiterText) + "%"});
}
} // namespace

TalSearchStatement TalSearchStatements::Files(const TalSearchCriteria& criteria,
                                              std::int32_t volumeId, const std::string& folderPath,
                                              const std::string& folderName)
{
    const std::string f = TalCatalogStatements::FilesTable(volumeId);
    const std::string d = TalCatalogStatements::FoldersTable(volumeId);
    TalSearchStatement statement;
    // Every column is qualified because both tables have Id and Name. The folder's Name and Path
    // come back as ParentName and ParentPath.
    statement.lines.push_back("select " + f + ".Id, " + f + ".ParentId, " + f + ".Name, " + f +
                              ".Ext, " + f + ".CreationTime, " + f + ".LastAccessTime, " + f +
                              ".LastWriteTime, " + f + ".Attributes, " + f + ".Size, " + d +
                              ".Name as ParentName, " + d + ".Path as ParentPath from " + f);
    // A left join keeps files whose ParentId has no folder row; their ParentName and ParentPath
    // are then null.
    statement.lines.push_back("left join " + d + " on " + d + ".Id = " + f + ".ParentId");
    statement.lines.push_back("where " + f + ".Name like :Name");
    statement.parameters.push_back({"Name", NamePattern(criteria.name)});
    // "*" has no extension, so no Ext condition is added and files of any extension match. "*.txt"
    // binds Name "%" and Ext "txt".
    const std::string ext = ExtPattern(criteria.name);
    if (!ext.empty())
    {
        statement.lines.push_back("and " + f + ".Ext like :Ext");
        statement.parameters.push_back({"Ext", ext});
    }
    AddConditions(statement, criteria, f + ".");
    if (criteria.scope == TalSearchCriteria::FolderScope)
        AddFileFolderScope(statement, d, folderPath, folderName);
    const std::string order = OrderLine(criteria, f + ".", true);
    if (!order.empty())
        statement.lines.push_back(order);
    return statement;
}

TalSearchStatement TalSearchStatements::ArchiveEntries(const TalSearchCriteria& criteria,
                                                       std::int32_t volumeId,
                                                       const std::string& folderPath,
                                                       const std::string& folderName)
{
    const std::string a = TalCatalogStatements::ArchivesTable(volumeId);
    const std::string f = TalCatalogStatements::FilesTable(volumeId);
    const std::string d = TalCatalogStatements::FoldersTable(volumeId);
    TalSearchStatement statement;
    statement.lines.push_back(
        "select " + a + ".Id, " + a + ".ParentId, " + a + ".ArchiveId, " + a + ".Type, " + a +
        ".Path, " + a + ".Name, " + a + ".Ext, " + a + ".FileTime, " + a + ".Attributes, " + a +
        ".Size, " + f + ".ParentId as ArchiveParentId, " + f + ".Name as ArchiveName, " + f +
        ".Ext as ArchiveExt, " + d + ".Name as ParentName, " + d + ".Path as ParentPath from " + a);
    // The inner join returns only entries whose archive file row exists. The folder join is a left
    // join, so an archive with no folder row still counts.
    statement.lines.push_back("inner join " + f + " on " + f + ".Id = " + a + ".ArchiveId");
    statement.lines.push_back("left join " + d + " on " + d + ".Id = " + f + ".ParentId");
    // Type 0 marks folder entries; entries of any other type are matched by name and extension, as
    // files are.
    std::string files = "(" + a + ".Type <> 0 and " + a + ".Name like :Name";
    statement.parameters.push_back({"Name", NamePattern(criteria.name)});
    const std::string ext = ExtPattern(criteria.name);
    if (!ext.empty())
    {
        files += " and " + a + ".Ext like :Ext";
        statement.parameters.push_back({"Ext", ext});
    }
    files += ")";
    if (criteria.onlyFiles)
        statement.lines.push_back("where " + files);
    else
    {
        statement.lines.push_back("where (" + files + " or (" + a + ".Type = 0 and " + a +
                                  ".Name like :FolderName))");
        statement.parameters.push_back({"FolderName", FolderPattern(criteria.name)});
    }
    // "and 0" makes the whole where clause false. Entries keep no creation or access time, so
    // either range matches nothing.
    if (criteria.creationTime.enabled || criteria.lastAccessTime.enabled)
        statement.lines.push_back("and 0");
    if (criteria.lastWriteTime.enabled)
    {
        statement.lines.push_back("and " + a + ".FileTime >= :FileTimeBegin and " + a +
                                  ".FileTime <= :FileTimeEnd");
        statement.parameters.push_back({"FileTimeBegin", criteria.lastWriteTime.begin});
        statement.parameters.push_back({"FileTimeEnd", criteria.lastWriteTime.end});
    }
    // The time ranges are handled above, so this copy with all three disabled lets AddConditions
    // add only the attribute and size filters.
    TalSearchCriteria rest = criteria;
    rest.creationTime.enabled = rest.lastAccessTime.enabled = rest.lastWriteTime.enabled = false;
    AddConditions(statement, rest, a + ".");
    if (criteria.scope == TalSearchCriteria::FolderScope)
        AddFileFolderScope(statement, d, folderPath, folderName);
    // A fixed order groups entries by archive, then by Type (folders, type 0, first), then by Id.
    // The window's sort column is not used here.
    statement.lines.push_back("order by " + a + ".ArchiveId, " + a + ".Type, " + a + ".Id");
    return statement;
}

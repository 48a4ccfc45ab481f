/*
 * Creates a catalog file with an open connection, adds volume rows through TestCatalog, and runs
 * or quotes shell commands.
 */
#include "tests/support/CatalogFile.h"

#include "tests/support/TestCatalog.h"

#include <cstdio>

// dir.Write with empty content makes the file first; the connection opens only after TestCatalog
// has committed the catalog into it.
CatalogFile::CatalogFile(const TempDir& dir, const std::string& name,
                         const std::string& catalogName)
    : _m_Path(dir.Write(name, ""))
{
    TestCatalog(_m_Path, catalogName).Commit();
    _m_Database.Open(_m_Path.c_str());
}

std::int32_t CatalogFile::AddVolume(const std::string& name, std::int32_t folders,
                                    std::int32_t files, std::int64_t size)
{
    return AddTestVolume(_m_Database, name, folders, files, size);
}

std::int32_t AddTestVolume(TalSQLiteDatabase& database, const std::string& name,
                           std::int32_t folders, std::int32_t files, std::int64_t size)
{
    TestCatalog catalog(database);
    const std::int32_t id = catalog.AddVolume(name);
    catalog.SetVolumeTotals(id, folders, files, size);
    catalog.Commit();
    return id;
}

// Returns what the command printed to stdout, read in 4096-byte pieces until end of file; empty if
// popen fails.
std::string CommandOutput(const std::string& command)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return output;
    char buffer[4096];
    std::size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, read);
    pclose(pipe);
    return output;
}

// Wraps text in single quotes and writes each inner quote as '\'', so it's becomes 'it'\''s'.
std::string ShellQuoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

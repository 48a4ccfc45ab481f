#pragma once

#include "storage/TalSQLiteDatabase.h"
#include "tests/support/TempDir.h"

#include <cstdint>
#include <string>

// A catalog in a temporary folder with a connection left open on it, plus
// small helpers that add volume rows the way the import does.
class CatalogFile
{
  public:
    explicit CatalogFile(const TempDir& dir, const std::string& name = "cat.qnc",
                         const std::string& catalogName = "Disks");

    TalSQLiteDatabase& Database() { return _m_Database; }
    const std::string& Path() const { return _m_Path; }

    // Inserts a Volumes row with the counters set and creates its tables;
    // returns the new Id. Runs in its own transaction.
    std::int32_t AddVolume(const std::string& name, std::int32_t folders, std::int32_t files,
                           std::int64_t size);

  private:
    std::string _m_Path;
    TalSQLiteDatabase _m_Database{TalSQLiteDatabase::LeaveThreadingAsIs,
                                  TalSQLiteDatabase::DefaultBusyTimeout};
};

// Inserts a Volumes row with the counters set and creates its tables, the way
// the import does, in its own transaction; returns the new Id.
std::int32_t AddTestVolume(TalSQLiteDatabase& database, const std::string& name,
                           std::int32_t folders, std::int32_t files, std::int64_t size);

// Output of a command line (stdout only).
std::string CommandOutput(const std::string& command);
// Quotes a text for the shell.
std::string ShellQuoted(const std::string& text);

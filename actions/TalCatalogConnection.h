#pragma once

#include "storage/TalSQLiteDatabase.h"

#include <cstdint>
#include <string>

// A catalog connection together with the catalog it was last turned to, so the
// two cannot drift apart. Its owner (a window, a command) lends it to the
// actions it runs; no one else opens or closes it.
class TalCatalogConnection
{
  public:
    explicit TalCatalogConnection(std::int32_t busyTimeout = TalSQLiteDatabase::DefaultBusyTimeout);

    // Opens the file afresh. On failure raises TalException; Path() names the
    // file all the same, as the catalog the owner asked for.
    void Open(const std::string& path);
    // Opens the file unless the connection already holds it, however the two
    // paths are written.
    void Use(const std::string& path);
    void Close();
    // Closes the connection when it holds that file (the file is about to go).
    void Release(const std::string& path);

    TalSQLiteDatabase& Database() { return _m_Database; }
    const TalSQLiteDatabase& Database() const { return _m_Database; }
    bool IsOpen() const { return _m_Database.GetHandle() != nullptr; }
    // The catalog last opened, even when that failed; empty after Close.
    const std::string& Path() const { return _m_Path; }

    // Whether two paths name the same file, whatever form each was written in.
    static bool SameFile(const std::string& left, const std::string& right);

  private:
    TalSQLiteDatabase _m_Database;
    std::string _m_Path;
};

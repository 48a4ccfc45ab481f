/*
 * Pairs one SQLite catalog connection with the path last asked for. Open records the path before
 * opening, so it survives a failed open, and Close empties it. Use and Release act only after
 * SameFile compares the held file with the requested one.
 */
#include "actions/TalCatalogConnection.h"

#include <filesystem>

namespace fs = std::filesystem;

TalCatalogConnection::TalCatalogConnection(std::int32_t busyTimeout)
    : _m_Database(TalSQLiteDatabase::LeaveThreadingAsIs, busyTimeout)
{
}

void TalCatalogConnection::Open(const std::string& path)
{
    _m_Path = path;
    _m_Database.Open(path.c_str());
}

void TalCatalogConnection::Use(const std::string& path)
{
    if (IsOpen() && SameFile(_m_Database.GetFileName(), path))
        return;
    Open(path);
}

void TalCatalogConnection::Close()
{
    _m_Database.Close();
    _m_Path.clear();
}

void TalCatalogConnection::Release(const std::string& path)
{
    if (IsOpen() && SameFile(_m_Database.GetFileName(), path))
        Close();
}

bool TalCatalogConnection::SameFile(const std::string& left, const std::string& right)
{
    std::error_code error;
    // equivalent needs both files to exist. Otherwise the absolute, weakly canonical forms are
    // compared, which also covers files not yet on disk. Any error in that fallback counts as "not
    // the same".
    if (fs::equivalent(left, right, error))
        return true;
    const fs::path a = fs::weakly_canonical(fs::absolute(left, error), error);
    const fs::path b = fs::weakly_canonical(fs::absolute(right, error), error);
    return !error && a == b;
}

#pragma once

#include "tests/support/TempDir.h"

#include <cstdint>
#include <string>

class TalSQLiteDatabase;

// A small catalog for search tests, written with the catalog's own schema:
//   volume 1 "Disk A" at /media/a/:  top.txt, report.doc, it's.txt,
//     Music/ (song.mp3, Rock/ (rock.txt)), Musical/ (other.txt), M_sic/ (odd.txt)
//   volume 2 "Disk B" at /media/b/:  b.txt
class SearchCatalog
{
  public:
    explicit SearchCatalog(const TempDir& dir);
    const std::string& File() const { return _m_File; }

    static std::int32_t AddVolume(TalSQLiteDatabase& db, const std::string& name,
                                  const std::string& path);
    static std::int32_t AddFolder(TalSQLiteDatabase& db, std::int32_t volume, std::int32_t parent,
                                  const std::string& path, const std::string& name);
    static void AddFile(TalSQLiteDatabase& db, std::int32_t volume, std::int32_t parent,
                        const std::string& name, const char* ext, std::int64_t size);

    std::int32_t music = 0;
    std::int32_t rock = 0;

  private:
    std::string _m_File;
};

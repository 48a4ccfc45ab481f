#pragma once

#include <cstdint>
#include <map>
#include <string>

class TalSQLiteDatabase;

// The folder paths inside the archives of one volume, read an archive at a
// time as entries of it are met: a file entry keeps only its folder's id.
class TalArchiveFolders
{
  public:
    TalArchiveFolders(TalSQLiteDatabase* catalog, std::int32_t volumeId);

    // The path of folder entry folderId of the archive with its name and "/";
    // "" for the archive's top (or a folder that is not listed).
    std::string PathOf(std::int32_t archiveId, std::int32_t folderId);

  private:
    TalSQLiteDatabase* _m_Catalog;
    std::int32_t _m_VolumeId;
    std::map<std::int32_t, std::map<std::int32_t, std::string>> _m_Archives;
};

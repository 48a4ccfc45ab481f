#pragma once

#include <cstdint>
#include <string>

class TalSQLiteDatabase;
class TalSQLiteQuery;
class TalZlib;

// Writes what the describers made of one file into the volume being
// imported: the description into the file's own row (text and one zero
// byte, compressed at level 9, with its FileType) and a thumbnail into
// FilesDataN. The queries belong to the scanner and live for the import.
//
// A statement that fails is the file's loss only, as long as the import's
// transaction survives it; when SQLite has rolled the transaction back on
// its own (a full disk, an I/O error) going on would write outside it, so
// the failure is raised instead and the import ends.
class TalDescriptionWriter
{
  public:
    TalDescriptionWriter(TalSQLiteDatabase* catalog, std::int32_t volumeId,
                         TalSQLiteQuery* workQuery, TalSQLiteQuery* fileDataInsert);
    ~TalDescriptionWriter();
    TalDescriptionWriter(const TalDescriptionWriter&) = delete;
    TalDescriptionWriter& operator=(const TalDescriptionWriter&) = delete;

    // An empty text stores nothing. False only when the update could not be
    // prepared: the file's later steps (thumbnail, frames, entries) are then
    // skipped. A failing update leaves the row as it was and returns true.
    bool StoreDescription(std::int32_t fileId, const std::string& text, std::int32_t fileType);
    // Inserts the FilesDataN row (kind 1 BMP, 2 JPEG); a failing insert is
    // left out. The insert is reset afterwards in every case.
    void StoreThumbnail(std::int32_t fileId, const void* bytes, std::uint32_t count,
                        std::int32_t kind);

    // The compressed blob a description is stored as.
    static std::string CompressDescription(const std::string& text);

  private:
    // A failed statement that took the transaction with it is the import's end.
    void CheckTransaction(const std::string& message) const;

    TalSQLiteDatabase* _m_Catalog;
    std::int32_t _m_VolumeId;
    TalSQLiteQuery* _m_WorkQuery;
    TalSQLiteQuery* _m_FileDataInsert;
};

#pragma once

#include "storage/TalSQLiteDatabase.h"
#include "storage/TalSQLiteQuery.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// The one catalog builder of the tests and benchmarks: rows written with the
// catalog's own statements, as the import writes them. Rows go in through
// prepared statements inside one transaction, committed by Commit() or the
// destructor.
class TestCatalog
{
  public:
    struct Folder
    {
        std::int32_t parentId = 0;
        std::string name;
        std::string path; // the containing folder, ending with "/"
        double lastWriteTime = 40000.5;
        // Unset: a day before and after the last write.
        std::optional<double> creationTime, lastAccessTime;
        std::int32_t attributes = 10000;
        std::int64_t size = 0;
        std::int32_t folders = 0;
        std::int32_t files = 0;
    };

    struct File
    {
        std::int32_t parentId = 0;
        std::string name;
        std::optional<std::string> ext; // none: NULL
        std::int64_t size = 0;
        double lastWriteTime = 40000.5;
        std::optional<double> creationTime, lastAccessTime;
        std::int32_t attributes = 10000;
        std::int32_t fileType = 0;
        std::string comment; // compressed description blob; empty: NULL
    };

    struct Entry
    {
        std::int32_t id = 0;
        std::int32_t parentId = 0;
        std::int32_t type = 1; // 0 folder, 1 file
        std::string path;
        std::string name;
        std::optional<std::string> ext;
        double fileTime = 40000.5;
        std::int32_t attributes = 10000;
        std::int64_t size = 0;
    };

    // Creates the catalog in an empty or missing file.
    TestCatalog(const std::string& file, const std::string& catalogName,
                const std::string& comment = "");
    // Writes into the catalog open on a connection the caller keeps.
    explicit TestCatalog(TalSQLiteDatabase& database);
    ~TestCatalog();

    TalSQLiteDatabase& Database() { return *_m_Database; }
    const std::string& Path() const { return _m_Path; }

    std::int32_t AddVolume(const std::string& name, std::int32_t type = 1,
                           const std::string& path = "", const std::string& comment = "",
                           double creationTime = 40000.25);
    void SetVolumeTotals(std::int32_t volumeId, std::int32_t folders, std::int32_t files,
                         std::int64_t size);
    std::int32_t AddFolder(std::int32_t volumeId, const Folder& folder);
    std::int32_t AddFile(std::int32_t volumeId, const File& file);
    void AddThumbnail(std::int32_t volumeId, std::int32_t fileId, std::int32_t dataType,
                      const std::string& compressedData);
    void AddEntry(std::int32_t volumeId, std::int32_t archiveId, const Entry& entry);

    void Commit();

  private:
    TalSQLiteQuery& Statement(const std::string& key, std::int32_t volumeId);
    void Begin();

    std::string _m_Path;
    std::unique_ptr<TalSQLiteDatabase> _m_Owned;
    TalSQLiteDatabase* _m_Database;
    bool _m_BeganHere = false;
    std::string _m_Key;
    std::unique_ptr<TalSQLiteQuery> _m_Query;
};

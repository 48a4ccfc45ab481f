#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TalSQLiteDatabase;

// Several catalog files read together, each on a connection of its own, with
// their volumes. Volumes are named "VOLUME" when the name is in one catalog
// only, else "CATALOG:VOLUME", CATALOG being the catalog's name or its file
// name without ".qnc".
class TalCatalogSet
{
  public:
    struct Volume
    {
        std::size_t catalog = 0;
        std::int32_t id = 0;
        std::string name;
        std::string path; // the imported folder, ending with "/"
        bool checksums = false;
    };

    // Opens every file; raises TalException for a missing file, a file that
    // is not a catalog or a file named twice.
    explicit TalCatalogSet(const std::vector<std::string>& files);
    ~TalCatalogSet();
    TalCatalogSet(const TalCatalogSet&) = delete;
    TalCatalogSet& operator=(const TalCatalogSet&) = delete;

    std::size_t CatalogCount() const { return _m_Catalogs.size(); }
    const std::string& CatalogName(std::size_t catalog) const;
    const std::string& CatalogFile(std::size_t catalog) const;
    TalSQLiteDatabase* Database(std::size_t catalog) const;
    const std::vector<Volume>& Volumes() const { return _m_Volumes; }

    // The volume a name typed by the user stands for; raises TalException
    // for an unknown or ambiguous name.
    const Volume& Find(const std::string& text) const;
    // "CATALOG:VOLUME" with the catalog's name.
    std::string Label(const Volume& volume) const;

    // The first catalog's connection with every other catalog attached
    // (schema names from Schema); attached on the first call. SQLite attaches
    // at most ten files to a connection, so at most eleven catalogs.
    TalSQLiteDatabase* Attached();
    std::string Schema(std::size_t catalog) const;

  private:
    struct Catalog
    {
        std::string file;
        std::string name;
        std::string stem; // file name without folder and ".qnc"
        std::unique_ptr<TalSQLiteDatabase> database;
    };

    std::vector<Catalog> _m_Catalogs;
    std::vector<Volume> _m_Volumes;
    bool _m_Attached = false;
};

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class TalSQLiteDatabase;

// The Catalogs table of master.db3: the register of the user's catalogs.
// Names and paths are always bound, never written into the statement. Every
// failure raises TalException; the caller owns the transaction around writes.
class TalCatalogRegister
{
  public:
    struct Entry
    {
        std::int32_t id = 0;
        std::string name;
        std::string path; // as stored: may be relative to the program folder
    };

    explicit TalCatalogRegister(TalSQLiteDatabase* masterDatabase);

    // Every registered catalog in name order.
    std::vector<Entry> List();
    void Register(const std::string& name, const std::string& path);
    // The catalog of that name; with exceptId, another catalog than that one.
    std::optional<Entry> FindByName(const std::string& name,
                                    std::optional<std::int32_t> exceptId = std::nullopt);
    void RenameById(std::int32_t id, const std::string& newName);
    void RenameByName(const std::string& oldName, const std::string& newName);
    void Remove(const std::string& name);

  private:
    TalSQLiteDatabase* _m_Database;
};

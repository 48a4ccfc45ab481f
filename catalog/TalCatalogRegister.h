#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class TalSQLiteDatabase;

// The register of known catalogs (table Catalogs of master.db3). Every value
// is bound, never written into the text. None of these opens a transaction.
class TalCatalogRegister
{
  public:
    struct Entry
    {
        std::int32_t Id = 0;
        std::string Name;
        std::string Path; // as typed: absolute, or relative to the program folder
    };

    // Marker the tree appends to a catalog whose file could not be opened.
    static constexpr const char* InvalidMarker = " [INVALID CATALOG]";
    // The register name behind a node text: trimmed, and cut before the marker.
    static std::string NameOfNodeText(const std::string& nodeText);

    explicit TalCatalogRegister(TalSQLiteDatabase* master);

    std::vector<Entry> List();
    // First row with that name, leaving out the row exceptId when given.
    std::optional<Entry> FindByName(const std::string& name,
                                    std::optional<std::int32_t> exceptId = std::nullopt);
    void Insert(const std::string& name, const std::string& path);
    void RenameById(std::int32_t id, const std::string& newName);
    void RenameByName(const std::string& oldName, const std::string& newName);
    void Remove(const std::string& name);

  private:
    TalSQLiteDatabase* _m_Master;
};

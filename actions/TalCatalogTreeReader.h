#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TalSQLiteDatabase;

// Reads what the catalog tree shows when it is rebuilt: every registered
// catalog in name order with its volumes. Each catalog file is opened on the
// catalog connection in turn, which stays open on the last one that opened.
class TalCatalogTreeReader
{
  public:
    static constexpr const char* InvalidMarker = " [INVALID CATALOG]";

    struct Volume
    {
        std::int32_t id = 0;
        std::string name;
        std::int32_t type = 0; // drive-type code
    };

    struct Catalog
    {
        std::string name;  // as registered, without the marker
        std::string path;  // expanded against the program folder
        bool valid = true; // false: the file could not be opened
        std::vector<Volume> volumes;
    };

    struct Result
    {
        std::vector<Catalog> catalogs;
        // False when the register, or the Volumes table of a catalog file that
        // opened, could not be read; catalogs holds what was read before, and
        // error the message.
        bool complete = true;
        std::string error;
        // False when the register query itself could not be opened.
        bool registerOpened = false;
    };

    // programPath ends with "/".
    TalCatalogTreeReader(TalSQLiteDatabase* masterDatabase, TalSQLiteDatabase* catalogDatabase,
                         std::string programPath);

    Result Read();

  private:
    TalSQLiteDatabase* _m_MasterDatabase;
    TalSQLiteDatabase* _m_CatalogDatabase;
    std::string _m_ProgramPath;
};

#pragma once

#include "storage/TalSQLiteDatabase.h"

#include <cstdint>
#include <string>
#include <vector>

// Reads what the catalog tree shows when it is rebuilt: every registered
// catalog in name order with its volumes. Each catalog file is read through a
// connection of the reader's own, closed before the next file opens; no
// other connection is touched.
class TalCatalogTreeReader
{
  public:
    static constexpr const char* InvalidMarker = " [INVALID CATALOG]";
    // After the name of a catalog this user cannot write.
    static constexpr const char* ReadOnlyMarker = " (read-only)";

    struct Volume
    {
        std::int32_t id = 0;
        std::string name;
        std::int32_t type = 0; // drive-type code
    };

    struct Catalog
    {
        std::string name;      // as registered, without the marker
        std::string path;      // expanded against the program folder
        bool valid = true;     // false: the file could not be opened
        bool readOnly = false; // opened, but only for reading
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

    // programPath ends with "/"; busyTimeout is that of the reader's catalog connections.
    TalCatalogTreeReader(TalSQLiteDatabase* masterDatabase, std::string programPath,
                         std::int32_t busyTimeout = TalSQLiteDatabase::DefaultBusyTimeout);

    Result Read();

  private:
    TalSQLiteDatabase* _m_MasterDatabase;
    std::string _m_ProgramPath;
    std::int32_t _m_BusyTimeout;
};

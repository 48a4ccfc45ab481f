#pragma once

#include <cstdint>
#include <string>

// What the search window's controls hold, copied into a plain value so the
// statements can be built and run without a window.
struct TalSearchCriteria
{
    enum Scope
    {
        CatalogScope = 0,
        VolumeScope = 1,
        FolderScope = 2
    };
    enum SizeUnit
    {
        Bytes = 0,
        KBytes = 1,
        MBytes = 2
    };
    enum SortColumn
    {
        SortNone = 0,
        SortName = 1,
        SortExtension = 2,
        SortSize = 3,
        SortDate = 4
    };

    struct TimeRange
    {
        bool enabled = false;
        double begin = 0; // date-time values, compared with the time of day
        double end = 0;
    };

    int scope = CatalogScope;
    std::int32_t scopeId = -1;       // volume (scope 1) or folder (scope 2)
    std::int32_t scopeVolumeId = -1; // scopes 1 and 2

    std::string name; // the pattern as typed, with * and ?
    bool onlyFiles = true;
    TimeRange creationTime;
    TimeRange lastAccessTime;
    TimeRange lastWriteTime;

    bool attributesEnabled = false;
    std::string attributePattern = "1____"; // five characters for "like"

    bool sizeEnabled = false;
    bool sizeBetween = false;
    int sizeOperation = 2; // index into "<", "<=", "=", ">=", ">"
    std::string sizeText = "0";
    std::string sizeBeginText = "0";
    std::string sizeEndText = "0";
    int sizeUnit = Bytes;

    int sortColumn = SortNone;
    bool sortDescending = false;
};

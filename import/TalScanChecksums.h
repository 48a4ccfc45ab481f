#pragma once

#include <cstdint>
#include <functional>
#include <string>

class TalSQLiteDatabase;

// The content checksums of an import or update, fed by the scanner's walk:
// told of each file right after its row was written, drained before the
// commit. Every call comes from the thread that writes the catalog.
class TalScanChecksums
{
  public:
    struct Context
    {
        TalSQLiteDatabase* Catalog = nullptr;
        std::int32_t VolumeId = 0;
        // Lets pending events run; false once a stop was asked for. Empty when nobody watches.
        std::function<bool()> KeepGoing;
        // Shows what a wait is for on the status line. Empty when nobody watches.
        std::function<void(const std::string&)> ShowStatus;
        // How far the wait of FinishWalk is: done of total bytes read. Empty
        // when nobody watches.
        std::function<void(std::int64_t done, std::int64_t total)> ShowProgress;
    };

    virtual ~TalScanChecksums() = default;

    // Inside the import's transaction, once the volume's tables are made.
    virtual void BeginVolume(const Context& context) = 0;
    // A file's row was written as fileId. oldId is the row of an unchanged
    // file in the volume being updated (0 for a new or changed one); regular
    // is false for links, devices, pipes and sockets, which have no content
    // to hash. False stops the walk (a stop was asked for).
    virtual bool FileRecorded(const std::string& fullPath, std::int64_t size, std::int32_t fileId,
                              std::int32_t oldId, bool regular) = 0;
    // After the walk, before the commit: waits for the files still being
    // read and stores them. False when stopped.
    virtual bool FinishWalk() = 0;
    // After the walk, whatever its outcome.
    virtual void EndVolume() = 0;
};

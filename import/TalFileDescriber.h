#pragma once

#include <cstdint>
#include <functional>
#include <string>

class TalSQLiteDatabase;
class TalSQLiteQuery;

// The description of each imported file, called by the scanner right after
// the file's row was written. The scanner owns the queries it lends here; they
// live from BeginImport to EndImport.
class TalFileDescriber
{
  public:
    struct Context
    {
        TalSQLiteDatabase* Catalog = nullptr;
        std::int32_t VolumeId = 0;
        TalSQLiteQuery* WorkQuery = nullptr;      // one-off statements
        TalSQLiteQuery* FileDataInsert = nullptr; // prepared thumbnail insert
        TalSQLiteQuery* ArchiveInsert = nullptr;  // prepared archive entry insert
        // Lets pending events run during a long description; false once a
        // stop was asked for. Empty when nobody watches.
        std::function<bool()> KeepGoing;
        // Shows what a long wait is for on the status line. Empty when nobody watches.
        std::function<void(const std::string&)> ShowStatus;
        // How far the wait of FinishWalk is: done of total pictures and
        // movies. Empty when nobody watches.
        std::function<void(std::int64_t done, std::int64_t total)> ShowProgress;
    };

    virtual ~TalFileDescriber() = default;

    // Before the walk, inside the import's transaction; a TalException here
    // rolls the import back and its message is shown.
    virtual void BeginImport(const Context& context) = 0;
    // fullPath is the file on disk, matchKey its extension key (empty when it
    // has none), fileId its row. False stops the walk and rolls the import back.
    virtual bool DescribeFile(const std::string& fullPath, const std::string& matchKey,
                              std::int32_t fileId) = 0;
    // After a walk that went to its end, before the commit: descriptions
    // still being made are waited for and stored. False (a stop) rolls the
    // import back; a TalException does too, with its message.
    virtual bool FinishWalk() { return true; }
    // After the walk, whatever its outcome.
    virtual void EndImport() = 0;
};

#pragma once

#include "archives/TalArchiveEntryList.h"
#include "archives/TalArchiveTime.h"
#include "archives/TalRarArchive.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Lists a RAR archive (RAR 4 or RAR 5) through the listing calls of
// platform/TalRarArchive: the comment and every header, nothing extracted.
class TalUnRar
{
  public:
    static constexpr unsigned CommentBufferSize = 65536;

    // The RAR layer is linked into the program: the library path is not used.
    explicit TalUnRar(const char* libraryPath = nullptr);
    ~TalUnRar();
    TalUnRar(const TalUnRar&) = delete;
    TalUnRar& operator=(const TalUnRar&) = delete;

    // False for a file the layer cannot list and for a comment it cannot read
    // whole (one that does not fit the 64 KiB buffer). Throws for a null name.
    bool Open(const char* fileName);
    // Throws when no archive is open.
    const std::string& GetComment() const;
    TalArchiveEntry* GetFileList() { return _m_Entries.GetSentinel(); }
    // Throws "Could't close archive" when the layer reports a close error,
    // after the reader has been reset.
    void Close();

    // Host systems 0, 1, 2 and 4 (MS-DOS, OS/2, Windows, Mac OS) give 10000
    // plus the attribute digits; every other host system 10000.
    static std::int32_t GetAttributeCode(std::uint32_t attributes, std::int32_t hostSystem);
    static bool SplitDosDateTime(std::uint32_t dosDateTime, TalArchiveTimeFields& fields)
    {
        return TalArchiveTime::SplitDosDateTime(dosDateTime, fields);
    }

  private:
    static int Callback(unsigned message, void* userData, std::intptr_t p1, std::intptr_t p2);

    std::string _m_FileName;
    std::string _m_Comment;
    std::unique_ptr<TalRarArchive> _m_Archive;
    TalRarArchive::OpenData _m_OpenData;
    TalRarArchive::HeaderData _m_HeaderData;
    std::vector<char> _m_CommentBuffer;
    TalArchiveEntryList _m_Entries;
};

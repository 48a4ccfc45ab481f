#pragma once

#include "archives/TalRarHeaderScanner.h"

#include <cstdint>
#include <memory>
#include <string>

struct archive;

// The listing calls of a RAR library, over libarchive: open an archive for
// listing with its comment, read each header, skip its data, close. Results
// use the RAR library's codes, so the reader keeps the behaviour it is
// specified with. libarchive reads names, sizes, times and the entry kind;
// the host system, the raw attributes and the comment come from our own
// walk of the block headers (TalRarHeaderScanner).
class TalRarArchive
{
  public:
    enum Code
    {
        Success = 0,
        EndArchive = 10,
        NoMemory = 11,
        BadData = 12,
        BadArchive = 13,
        UnknownFormat = 14,
        OpenError = 15,
        CreateError = 16,
        CloseError = 17,
        ReadError = 18,
        WriteError = 19,
        SmallBuffer = 20,
        UnknownError = 21,
        MissingPassword = 22
    };
    enum OpenMode
    {
        OpenForList = 0,
        OpenForExtract = 1
    };
    enum Operation
    {
        Skip = 0,
        Test = 1,
        Extract = 2
    };
    // Callback messages.
    enum Message
    {
        ChangeVolume = 0,
        ProcessData = 1,
        NeedPassword = 2
    };
    // Header flags.
    static constexpr unsigned ContinuedFromPrevious = 0x01;
    static constexpr unsigned ContinuesInNext = 0x02;
    static constexpr unsigned Directory = 0x20;

    // Answers -1 to refuse (a change of volume, a password); p1 and p2 depend
    // on the message.
    using Callback = int (*)(unsigned message, void* userData, std::intptr_t p1, std::intptr_t p2);

    struct OpenData
    {
        const char* ArcName = nullptr;
        unsigned OpenMode = OpenForList;
        unsigned OpenResult = Success;
        char* CmtBuf = nullptr;
        unsigned CmtBufSize = 0;
        unsigned CmtSize = 0;
        // 0 no comment, 1 comment read, otherwise an error code (SmallBuffer
        // when the comment and its terminating zero do not fit CmtBuf).
        unsigned CmtState = 0;
    };

    struct HeaderData
    {
        std::string FileName;
        unsigned Flags = 0;
        std::uint32_t PackSize = 0;
        std::uint32_t PackSizeHigh = 0;
        std::uint32_t UnpSize = 0;
        std::uint32_t UnpSizeHigh = 0;
        // 0 MS-DOS, 1 OS/2, 2 Windows, 3 Unix, 4 Mac OS, 5 BeOS.
        unsigned HostOS = 0;
        // DOS date (high half) and time (low half), local time.
        std::uint32_t FileTime = 0;
        std::uint32_t FileAttr = 0;
    };

    // Null when the file is no archive libarchive can list; OpenResult says why.
    // The comment fields of data are filled in either case.
    static std::unique_ptr<TalRarArchive> Open(OpenData& data);
    ~TalRarArchive();
    TalRarArchive(const TalRarArchive&) = delete;
    TalRarArchive& operator=(const TalRarArchive&) = delete;

    void SetCallback(Callback callback, void* userData);
    // Success, EndArchive after the last header, or an error code that ends the listing.
    int ReadHeader(HeaderData& header);
    // Skips the data of the header just read. A damaged or missing rest
    // (a truncated archive, the next volume) ends the listing at the next
    // ReadHeader instead of losing the entry whose header was read.
    int ProcessFile(int operation);
    // Success or CloseError.
    int Close();

  private:
    TalRarArchive(struct archive* reader, TalRarHeaderScanner scanner);
    const TalRarHeaderScanner::FileHeader* FindFileHeader(std::int64_t position, bool isDirectory,
                                                          const std::string& name);

    struct archive* _m_Reader;
    TalRarHeaderScanner _m_Scanner;
    std::size_t _m_NextFileHeader = 0;
    const TalRarHeaderScanner::FileHeader* _m_Current = nullptr;
    bool _m_HeaderRead = false;
    int _m_Stopped = Success;
    Callback _m_Callback = nullptr;
    void* _m_UserData = nullptr;
};

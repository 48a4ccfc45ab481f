#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class TalMemoryStream;

namespace TALMEDIAINFO
{

class TalVideoFrameReader;

// The technical description of an audio or video file, from the MediaInfo
// library loaded at run time through its narrow C functions, and evenly
// spaced frames of the file's video as bitmap files, decoded by FFmpeg for
// every video FFmpeg reads. Paths and texts are in the locale's encoding:
// the program runs under a UTF-8 locale.
class TalMediaInfo
{
  public:
    static constexpr const char* DefaultLibrary = "libmediainfo.so.0";

    // Raises when the library or one of its functions is missing, or when it
    // cannot make a handle. Null means DefaultLibrary.
    explicit TalMediaInfo(const char* libraryFileName = nullptr);
    ~TalMediaInfo();
    TalMediaInfo(const TalMediaInfo&) = delete;
    TalMediaInfo& operator=(const TalMediaInfo&) = delete;

    // False for an unreadable file and for one without audio or video.
    bool Open(const char* fileName);
    void Close();
    // Owned by the object, valid until the next call or Close.
    const char* GetDescription();

    bool OpenAviFrames(std::int32_t frameCount);
    // Frame k (from 0) as a complete bitmap file, owned by the object and
    // valid until the next call, CloseAviFrames or destruction; null with
    // size 0 past the end or when the frame does not decode.
    const unsigned char* GetAviFrame(std::int32_t frame, std::uint32_t& size);
    void CloseAviFrames();

  private:
    using NewFunction = void* (*)();
    using DeleteFunction = void (*)(void*);
    using OpenFunction = std::size_t (*)(void*, const char*);
    using OptionFunction = const char* (*)(void*, const char*, const char*);
    using InformFunction = const char* (*)(void*, std::size_t);
    using GetFunction = const char* (*)(void*, int, std::size_t, const char*, int, int);
    using CountGetFunction = std::size_t (*)(void*, int, std::size_t);
    using CloseFunction = void (*)(void*);

    std::string Get(int kind, std::size_t stream, const char* parameter);
    std::int32_t GetCount(const char* parameter);
    void AddStreams(int kind);

    std::string _m_FileName;
    std::string _m_Description;
    void* _m_MediaHandle = nullptr;
    std::size_t _m_MediaOpened = 0;

    void* _m_Library = nullptr;
    NewFunction _m_New = nullptr;
    DeleteFunction _m_Delete = nullptr;
    OpenFunction _m_Open = nullptr;
    OptionFunction _m_Option = nullptr;
    InformFunction _m_Inform = nullptr;
    GetFunction _m_Get = nullptr;
    CountGetFunction _m_CountGet = nullptr;
    CloseFunction _m_Close = nullptr;

    std::unique_ptr<TalVideoFrameReader> _m_FrameReader;
    std::int32_t _m_StreamStart = 0;
    std::int32_t _m_StreamLength = 0;
    std::int32_t _m_FrameStep = 0;
    std::unique_ptr<TalMemoryStream> _m_FrameBuffer;
};

} // namespace TALMEDIAINFO

#pragma once

#include <cstdint>

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;
class TalMemoryStream;

namespace TALMEDIAINFO
{
struct TalFfmpegLibrary;

// Reads single frames of a file's first video stream by frame number, with
// FFmpeg (loaded on the first Open), for every container and codec FFmpeg
// decodes. A frame is written as a complete bitmap file: 14-byte file header,
// 40-byte info header, 24-bit rows bottom-up, each padded to 4 bytes.
class TalVideoFrameReader
{
  public:
    TalVideoFrameReader() = default;
    ~TalVideoFrameReader();
    TalVideoFrameReader(const TalVideoFrameReader&) = delete;
    TalVideoFrameReader& operator=(const TalVideoFrameReader&) = delete;

    // False when the file has no video stream FFmpeg can decode or its
    // frame count cannot be told, or FFmpeg's libraries cannot be loaded.
    bool Open(const char* fileName);
    void Close();
    std::int32_t GetStreamStart() const { return 0; }
    // Frames in the stream: the container's count, else from the duration.
    std::int32_t GetStreamLength() const { return _m_Length; }
    // Replaces the stream's content with frame `index` as a bitmap file;
    // false when no frame could be decoded there.
    bool ReadFrame(std::int32_t index, TalMemoryStream& output);

  private:
    bool Seek(std::int64_t target);
    bool WriteBitmap(const AVFrame* frame, TalMemoryStream& output);

    const TalFfmpegLibrary* _m_Ffmpeg = nullptr;
    AVFormatContext* _m_Format = nullptr;
    AVCodecContext* _m_Codec = nullptr;
    AVFrame* _m_Frame = nullptr;
    AVPacket* _m_Packet = nullptr;
    SwsContext* _m_Scaler = nullptr;
    int _m_Stream = -1;
    std::int32_t _m_Length = 0;
    // Frame rate as a fraction, and the stream's first time stamp.
    int _m_RateNum = 0;
    int _m_RateDen = 1;
    std::int64_t _m_StartPts = 0;
};

} // namespace TALMEDIAINFO

/*
 * Decodes chosen frames of a file's first video stream and writes each one as a 24-bit bitmap
 * file. Open loads the library wrapper, opens the container, picks the first video stream that is
 * not a cover picture, and opens its decoder with one thread. It also fixes the frame rate, the
 * first time stamp and the frame count, and every failure after the input is opened goes through
 * Close. ReadFrame turns a frame number into a stream time stamp, lets Seek move to a key frame
 * before it, and decodes forward until a frame reaches it; WriteBitmap then converts that frame to
 * BGR rows. The decoder, frame, packet and scaler stay in the object and are reused by each
 * ReadFrame until Close.
 */
#include "describers/TalVideoFrameReader.h"

#include "describers/TalFfmpegLibrary.h"
#include "storage/TalMemoryStream.h"

#include <cstring>
#include <vector>

namespace TALMEDIAINFO
{

namespace
{
constexpr std::int32_t BitmapFileHeaderSize = 14;
constexpr std::int32_t BitmapInfoHeaderSize = 40;
// Larger frames than this are no real video; refusing them bounds the memory.
constexpr int MaxSide = 16384;
// Packets read for one frame before giving up on a stream that never reaches it.
constexpr int MaxPacketsPerFrame = 20000;

// Bitmap header fields are stored little-endian.
void PutLe16(unsigned char* at, std::uint32_t value)
{
    at[0] = value & 0xFF;
    at[1] = (value >> 8) & 0xFF;
}

void PutLe32(unsigned char* at, std::uint32_t value)
{
    PutLe16(at, value & 0xFFFF);
    PutLe16(at + 2, value >> 16);
}
} // namespace

TalVideoFrameReader::~TalVideoFrameReader()
{
    Close();
}

bool TalVideoFrameReader::Open(const char* fileName)
{
    // Close runs first, so reopening a reader frees the previous file's state.
    Close();
    _m_Ffmpeg = TalFfmpegLibrary::Get();
    if (_m_Ffmpeg == nullptr)
        return false;
    if (_m_Ffmpeg->OpenInput(&_m_Format, fileName, nullptr, nullptr) < 0)
        return false;
    if (_m_Ffmpeg->FindStreamInfo(_m_Format, nullptr) < 0)
        return Close(), false;
    for (unsigned i = 0; i < _m_Format->nb_streams; ++i)
    {
        const AVStream* stream = _m_Format->streams[i];
        // Cover pictures of sound files are one still image, not a movie.
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
            !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
        {
            _m_Stream = static_cast<int>(i);
            break;
        }
    }
    if (_m_Stream < 0)
        return Close(), false;
    AVStream* stream = _m_Format->streams[_m_Stream];
    const AVCodec* decoder = _m_Ffmpeg->FindDecoder(stream->codecpar->codec_id);
    if (decoder == nullptr)
        return Close(), false;
    _m_Codec = _m_Ffmpeg->AllocContext(decoder);
    if (_m_Codec == nullptr || _m_Ffmpeg->ParametersToContext(_m_Codec, stream->codecpar) < 0)
        return Close(), false;
    // One thread: a helper process is one of the cores already.
    _m_Codec->thread_count = 1;
    if (_m_Ffmpeg->OpenCodec(_m_Codec, decoder, nullptr) < 0)
        return Close(), false;

    // The average rate comes first and the stream's base rate is the fallback; a stream with
    // neither cannot be numbered in frames.
    AVRational rate = stream->avg_frame_rate;
    if (rate.num <= 0 || rate.den <= 0)
        rate = stream->r_frame_rate;
    if (rate.num <= 0 || rate.den <= 0)
        return Close(), false;
    _m_RateNum = rate.num;
    _m_RateDen = rate.den;
    _m_StartPts = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;

    // This is one frame expressed as a time base, so durations rescaled into it come out as frame
    // counts. For example, 10000 in units of 1/1000 second at 25/1 fps gives 250 frames.
    const AVRational framePeriod{rate.den, rate.num};
    std::int64_t length = -1;
    if (stream->nb_frames > 0)
        length = stream->nb_frames;
    else if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        length = _m_Ffmpeg->RescaleQ(stream->duration, stream->time_base, framePeriod);
    else if (_m_Format->duration != AV_NOPTS_VALUE && _m_Format->duration > 0)
        length = _m_Ffmpeg->RescaleQ(_m_Format->duration, AV_TIME_BASE_Q, framePeriod);
    // The count must fit the 32-bit length the class reports.
    if (length < 0 || length > INT32_MAX)
        return Close(), false;
    _m_Length = static_cast<std::int32_t>(length);

    _m_Frame = _m_Ffmpeg->FrameAlloc();
    _m_Packet = _m_Ffmpeg->PacketAlloc();
    if (_m_Frame == nullptr || _m_Packet == nullptr)
        return Close(), false;
    return true;
}

void TalVideoFrameReader::Close()
{
    // Nothing can be open before the libraries are loaded.
    if (_m_Ffmpeg != nullptr)
    {
        // The resources are freed only through the loaded library. The plain fields below are
        // reset in either case, so a failed or repeated Open starts with no stream.
        _m_Ffmpeg->FreeScaler(_m_Scaler);
        _m_Ffmpeg->PacketFree(&_m_Packet);
        _m_Ffmpeg->FrameFree(&_m_Frame);
        _m_Ffmpeg->FreeContext(&_m_Codec);
        _m_Ffmpeg->CloseInput(&_m_Format);
    }
    _m_Scaler = nullptr;
    _m_Stream = -1;
    _m_Length = 0;
    _m_RateNum = 0;
    _m_RateDen = 1;
    _m_StartPts = 0;
}

bool TalVideoFrameReader::Seek(std::int64_t target)
{
    // Flushing drops frames the decoder still holds from the old position, so none of them can be
    // taken for the target.
    _m_Ffmpeg->FlushBuffers(_m_Codec);
    // A backward seek lands on a key frame at or before the target, and decoding can reach the
    // target from there.
    if (_m_Ffmpeg->SeekFrame(_m_Format, _m_Stream, target, AVSEEK_FLAG_BACKWARD) >= 0)
        return true;
    // No index to seek by: decode from the start.
    return _m_Ffmpeg->SeekFile(_m_Format, _m_Stream, INT64_MIN, _m_StartPts, _m_StartPts,
                               AVSEEK_FLAG_BACKWARD) >= 0 ||
           _m_Ffmpeg->SeekFrame(_m_Format, _m_Stream, 0, AVSEEK_FLAG_BYTE) >= 0;
}

bool TalVideoFrameReader::ReadFrame(std::int32_t index, TalMemoryStream& output)
{
    if (_m_Codec == nullptr || index < 0)
        return false;
    const AVStream* stream = _m_Format->streams[_m_Stream];
    const AVRational framePeriod{_m_RateDen, _m_RateNum};
    // Frame number to stream time: at 25/1 fps and a 1/90000 time base, frame 50 is 180000 after
    // the start. halfFrame is 3600 / 2 = 1800, so a frame stamped 178200 or later is taken.
    const std::int64_t target =
        _m_StartPts + _m_Ffmpeg->RescaleQ(index, framePeriod, stream->time_base);
    // Time stamps are rounded to the time base; half a frame either way is the same frame.
    const std::int64_t halfFrame = _m_Ffmpeg->RescaleQ(1, framePeriod, stream->time_base) / 2;
    if (!Seek(target))
        return false;

    bool haveFrame = false;
    bool draining = false;
    for (int packets = 0; packets < MaxPacketsPerFrame;)
    {
        // Frames are collected before packets are read; the decoder answers EAGAIN when it needs
        // input, and only then is a packet fed.
        int received = _m_Ffmpeg->ReceiveFrame(_m_Codec, _m_Frame);
        if (received == 0)
        {
            haveFrame = true;
            const std::int64_t stamp = _m_Frame->best_effort_timestamp;
            // Frames before the target are decoded and dropped, while a frame with no time stamp
            // at all is taken as it comes.
            if (stamp == AV_NOPTS_VALUE || stamp + halfFrame >= target)
                return WriteBitmap(_m_Frame, output);
            continue;
        }
        // Once the empty packet has been sent, any answer other than a frame ends the loop.
        if (received == AVERROR_EOF || draining)
            break;
        if (received != AVERROR(EAGAIN))
            return false;
        const int read = _m_Ffmpeg->ReadFrame(_m_Format, _m_Packet);
        if (read < 0)
        {
            // There are no packets left, so an empty packet makes the decoder give out the frames
            // it still holds.
            draining = true;
            _m_Ffmpeg->SendPacket(_m_Codec, nullptr);
            continue;
        }
        // Every packet read counts toward the limit, including those of other streams.
        ++packets;
        if (_m_Packet->stream_index == _m_Stream)
        {
            // A damaged packet is skipped: the next key frame may still decode.
            _m_Ffmpeg->SendPacket(_m_Codec, _m_Packet);
        }
        // Each packet is released after use so the one packet object can take the next read.
        _m_Ffmpeg->PacketUnref(_m_Packet);
    }
    // The frame count was an estimate a little past the real end: the last frame stands in.
    return haveFrame && draining && WriteBitmap(_m_Frame, output);
}

bool TalVideoFrameReader::WriteBitmap(const AVFrame* frame, TalMemoryStream& output)
{
    const int width = frame->width;
    const int height = frame->height;
    if (width <= 0 || height <= 0 || width > MaxSide || height > MaxSide || frame->format < 0)
        return false;
    // Rows are padded to 4 bytes: width 101 gives 303 bytes, rounded up to 304. With both sides at
    // most MaxSide, the image size stays within 32 bits.
    const std::int32_t stride = (width * 3 + 3) & ~3;
    const std::int32_t imageSize = stride * height;
    // The context is kept in _m_Scaler and reused while the frame's size and format stay the same.
    // Source and target have the same size and point sampling is used, so it only converts the
    // pixel format to BGR.
    _m_Scaler = _m_Ffmpeg->GetCachedContext(
        _m_Scaler, width, height, static_cast<AVPixelFormat>(frame->format), width, height,
        AV_PIX_FMT_BGR24, SWS_POINT, nullptr, nullptr, nullptr);
    if (_m_Scaler == nullptr)
        return false;

    std::vector<unsigned char> bitmap(BitmapFileHeaderSize + BitmapInfoHeaderSize + imageSize, 0);
    unsigned char* header = bitmap.data();
    header[0] = 'B';
    header[1] = 'M';
    // Offset 2 holds the file size, and offset 10 holds where the pixels begin, 54 bytes in.
    PutLe32(header + 2, static_cast<std::uint32_t>(bitmap.size()));
    PutLe32(header + 10, BitmapFileHeaderSize + BitmapInfoHeaderSize);
    unsigned char* info = header + BitmapFileHeaderSize;
    PutLe32(info, BitmapInfoHeaderSize);
    PutLe32(info + 4, static_cast<std::uint32_t>(width));
    // A positive height marks the rows as bottom-up, and the compression field at offset 16 stays
    // zero, meaning uncompressed.
    PutLe32(info + 8, static_cast<std::uint32_t>(height));
    PutLe16(info + 12, 1);
    PutLe16(info + 14, 24);
    PutLe32(info + 20, static_cast<std::uint32_t>(imageSize));

    // Bottom-up rows: start at the last row and step backwards.
    unsigned char* pixels = info + BitmapInfoHeaderSize;
    // Writing from the last row with a negative stride puts the frame's top row at the end of the
    // buffer, which is the order bottom-up rows need.
    uint8_t* destination[4] = {pixels + static_cast<std::ptrdiff_t>(stride) * (height - 1), nullptr,
                               nullptr, nullptr};
    int destinationStride[4] = {-stride, 0, 0, 0};
    // Scale returns the number of rows it wrote, and anything fewer than the full height counts as
    // failure.
    if (_m_Ffmpeg->Scale(_m_Scaler, frame->data, frame->linesize, 0, height, destination,
                         destinationStride) != height)
        return false;

    // The stream is emptied first, so a shorter bitmap leaves nothing of an earlier one behind.
    output.SetSize(0);
    output.SetPosition(0);
    output.Write(bitmap.data(), static_cast<std::int32_t>(bitmap.size()));
    return true;
}

} // namespace TALMEDIAINFO

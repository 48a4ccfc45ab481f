#pragma once

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace TALMEDIAINFO
{

// The FFmpeg functions TalVideoFrameReader calls, loaded on the first movie
// rather than linked: FFmpeg's libraries and theirs (over a hundred, bound at
// load) would otherwise be paid by every start of the programs and of the
// describe helper, though most never read a movie frame. Private to the
// describers: only their target sees FFmpeg's headers.
struct TalFfmpegLibrary
{
    decltype(&::avformat_open_input) OpenInput = nullptr;
    decltype(&::avformat_find_stream_info) FindStreamInfo = nullptr;
    decltype(&::avformat_close_input) CloseInput = nullptr;
    decltype(&::av_seek_frame) SeekFrame = nullptr;
    decltype(&::avformat_seek_file) SeekFile = nullptr;
    decltype(&::av_read_frame) ReadFrame = nullptr;
    decltype(&::avcodec_find_decoder) FindDecoder = nullptr;
    decltype(&::avcodec_alloc_context3) AllocContext = nullptr;
    decltype(&::avcodec_parameters_to_context) ParametersToContext = nullptr;
    decltype(&::avcodec_open2) OpenCodec = nullptr;
    decltype(&::avcodec_free_context) FreeContext = nullptr;
    decltype(&::avcodec_flush_buffers) FlushBuffers = nullptr;
    decltype(&::avcodec_receive_frame) ReceiveFrame = nullptr;
    decltype(&::avcodec_send_packet) SendPacket = nullptr;
    decltype(&::av_packet_alloc) PacketAlloc = nullptr;
    decltype(&::av_packet_free) PacketFree = nullptr;
    decltype(&::av_packet_unref) PacketUnref = nullptr;
    decltype(&::av_rescale_q) RescaleQ = nullptr;
    decltype(&::av_frame_alloc) FrameAlloc = nullptr;
    decltype(&::av_frame_free) FrameFree = nullptr;
    decltype(&::sws_getCachedContext) GetCachedContext = nullptr;
    decltype(&::sws_scale) Scale = nullptr;
    decltype(&::sws_freeContext) FreeScaler = nullptr;

    // Loads the libraries of the major versions built against, once per
    // process; null when one of them or of the functions is missing, and
    // then no movie gives frames. The libraries stay loaded until the end.
    static const TalFfmpegLibrary* Get();
};

} // namespace TALMEDIAINFO

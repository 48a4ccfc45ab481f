/*
 * Finds the four FFmpeg libraries at run time and fills TalFfmpegLibrary's function pointers from
 * them. Load opens each library by its versioned file name and looks up every function. It gives
 * back the table only when every look-up succeeded. Get runs Load once and from then on hands out
 * the same table, or null, so callers must test for null before using any pointer.
 */
#include "describers/TalFfmpegLibrary.h"

#include <dlfcn.h>
#include <memory>

namespace TALMEDIAINFO
{

namespace
{
// Builds a name such as libavutil.so.N, where N is the major version from the headers compiled
// against, so only a library with that same major version is opened.
#define QUARNEL_FFMPEG_SONAME(name, major) "lib" name ".so." AV_STRINGIFY(major)

// When dlopen failed, the library is null; the pointer stays null and missing is set, so an absent
// library fails all of its functions without a separate check.
template <typename Function>
void LookUp(void* library, const char* name, Function& function, bool& missing)
{
    function = library != nullptr ? reinterpret_cast<Function>(dlsym(library, name)) : nullptr;
    if (function == nullptr)
        missing = true;
}

std::unique_ptr<const TalFfmpegLibrary> Load()
{
    // RTLD_NOW resolves every symbol at load time, so an incomplete library fails here rather than
    // in the middle of decoding. RTLD_LOCAL keeps these symbols from serving libraries loaded
    // later.
    void* util =
        dlopen(QUARNEL_FFMPEG_SONAME("avutil", LIBAVUTIL_VERSION_MAJOR), RTLD_NOW | RTLD_LOCAL);
    void* codec =
        dlopen(QUARNEL_FFMPEG_SONAME("avcodec", LIBAVCODEC_VERSION_MAJOR), RTLD_NOW | RTLD_LOCAL);
    void* format =
        dlopen(QUARNEL_FFMPEG_SONAME("avformat", LIBAVFORMAT_VERSION_MAJOR), RTLD_NOW | RTLD_LOCAL);
    void* scale =
        dlopen(QUARNEL_FFMPEG_SONAME("swscale", LIBSWSCALE_VERSION_MAJOR), RTLD_NOW | RTLD_LOCAL);
    auto library = std::make_unique<TalFfmpegLibrary>();
    // Every failed look-up sets this flag and nothing clears it, so the look-ups go on and the
    // check at the end sees any failure.
    bool missing = false;
    LookUp(format, "avformat_open_input", library->OpenInput, missing);
    LookUp(format, "avformat_find_stream_info", library->FindStreamInfo, missing);
    LookUp(format, "avformat_close_input", library->CloseInput, missing);
    LookUp(format, "av_seek_frame", library->SeekFrame, missing);
    LookUp(format, "avformat_seek_file", library->SeekFile, missing);
    LookUp(format, "av_read_frame", library->ReadFrame, missing);
    LookUp(codec, "avcodec_find_decoder", library->FindDecoder, missing);
    LookUp(codec, "avcodec_alloc_context3", library->AllocContext, missing);
    LookUp(codec, "avcodec_parameters_to_context", library->ParametersToContext, missing);
    LookUp(codec, "avcodec_open2", library->OpenCodec, missing);
    LookUp(codec, "avcodec_free_context", library->FreeContext, missing);
    LookUp(codec, "avcodec_flush_buffers", library->FlushBuffers, missing);
    LookUp(codec, "avcodec_receive_frame", library->ReceiveFrame, missing);
    LookUp(codec, "avcodec_send_packet", library->SendPacket, missing);
    LookUp(codec, "av_packet_alloc", library->PacketAlloc, missing);
    LookUp(codec, "av_packet_free", library->PacketFree, missing);
    LookUp(codec, "av_packet_unref", library->PacketUnref, missing);
    LookUp(util, "av_rescale_q", library->RescaleQ, missing);
    LookUp(util, "av_frame_alloc", library->FrameAlloc, missing);
    LookUp(util, "av_frame_free", library->FrameFree, missing);
    LookUp(scale, "sws_getCachedContext", library->GetCachedContext, missing);
    LookUp(scale, "sws_scale", library->Scale, missing);
    LookUp(scale, "sws_freeContext", library->FreeScaler, missing);
    // All or nothing: a partly filled table is never returned.
    if (!missing)
        return library;
    // Without one of them no movie gives frames; what did load is not needed.
    for (void* loaded : {scale, format, codec, util})
        if (loaded != nullptr)
            dlclose(loaded);
    return nullptr;
}
} // namespace

const TalFfmpegLibrary* TalFfmpegLibrary::Get()
{
    // A function-local static is initialised once, even when threads race to get it. A failed load
    // is kept as null and is never retried.
    static const std::unique_ptr<const TalFfmpegLibrary> loaded = Load();
    return loaded.get();
}

} // namespace TALMEDIAINFO

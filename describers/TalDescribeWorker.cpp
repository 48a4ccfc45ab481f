#include "describers/TalDescribeWorker.h"

#include "describers/TalFreeImage.h"
#include "describers/TalMediaInfo.h"
#include "platform/TalShortPath.h"
#include "storage/TalException.h"

using TALFREEIMAGE::TalFreeImage;
using TALMEDIAINFO::TalMediaInfo;

TalDescribeWorker::TalDescribeWorker() = default;
TalDescribeWorker::~TalDescribeWorker() = default;

TalDescribeResult TalDescribeWorker::Describe(const TalDescribeRequest& request)
{
    // A path longer than the system takes is opened through a folder's handle;
    // one that cannot be reached is no picture (the walk said so already).
    const TalShortPath reachable(request.FileName);
    if (!reachable.Reached())
        return {};
    TalDescribeRequest shortened = request;
    shortened.FileName = reachable.Get();
    if (request.RequestKind == TalDescribeRequest::Kind::Image)
        return DescribeImage(shortened);
    if (request.RequestKind == TalDescribeRequest::Kind::Media)
        return DescribeMedia(shortened);
    return {};
}

TalDescribeResult TalDescribeWorker::DescribeImage(const TalDescribeRequest& request)
{
    TalDescribeResult result;
    try
    {
        if (_m_Image == nullptr)
            _m_Image = std::make_unique<TalFreeImage>();
    }
    catch (const TalException&)
    {
        // Without the library no picture is described; the import goes on.
        return result;
    }
    TalFreeImage& image = *_m_Image;
    try
    {
        image.Close();
        if (request.ThumbnailPixelSize > 0)
            image.SetThumbnailPixelSize(request.ThumbnailPixelSize);
        if (!image.Open(request.FileName.c_str()))
            return result;
        result.Text = image.GetImageInfo();
        result.Text += image.GetTagsInfo();
        result.Described = true;
        if (request.ThumbnailPixelSize > 0)
        {
            std::uint32_t size = 0;
            std::int32_t format = TalFreeImage::FormatNone;
            if (const unsigned char* bytes = image.GetThumbnail(size, format))
            {
                result.Thumbnail.assign(reinterpret_cast<const char*>(bytes), size);
                result.ThumbnailFormat = format;
            }
        }
    }
    catch (const TalException&)
    {
        // The import stores what was had before the failure and goes on.
    }
    image.Close();
    return result;
}

TalDescribeResult TalDescribeWorker::DescribeMedia(const TalDescribeRequest& request)
{
    TalDescribeResult result;
    try
    {
        if (_m_Media == nullptr)
            _m_Media = std::make_unique<TalMediaInfo>();
    }
    catch (const TalException&)
    {
        // Without the library no media file is described; the import goes on.
        return result;
    }
    TalMediaInfo& media = *_m_Media;
    try
    {
        if (!media.Open(request.FileName.c_str()))
        {
            media.Close();
            return result;
        }
        result.Text = media.GetDescription();
        result.Described = true;
        if (request.FrameCount > 0 && media.OpenAviFrames(request.FrameCount))
            for (std::int32_t k = 0; k < request.FrameCount; ++k)
            {
                std::uint32_t size = 0;
                const unsigned char* frame = media.GetAviFrame(k, size);
                result.Frames.emplace_back(
                    frame != nullptr ? std::string(reinterpret_cast<const char*>(frame), size)
                                     : std::string());
            }
    }
    catch (const TalException&)
    {
        // As for pictures: what was had is kept.
    }
    media.Close();
    return result;
}

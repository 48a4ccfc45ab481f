/*
 * Describes the files of an import one at a time, by the first class whose option is on and whose
 * extension list holds the file's match key. Executables, HTML, text and PDF files are read at
 * once by describers that BeginImport creates, and their text is stored through the description
 * writer. Archives go to the archive lister, and other archive formats may go through a separate
 * list helper. Pictures and movies are submitted to the describe jobs, and their answers are
 * stored whenever they are collected. BeginImport must come before DescribeFile, and FinishWalk
 * drains the remaining pictures and movies. EndImport, which the destructor also runs, releases
 * everything.
 */
#include "import/TalDescriptionPipeline.h"

#include "archives/TalIso9660.h"
#include "archives/TalUnArchive.h"
#include "archives/TalUnRar.h"
#include "archives/TalUnTar.h"
#include "archives/TalUnZip.h"
#include "catalog/FileType.h"
#include "describers/TalDescribeHelper.h"
#include "describers/TalFileVersionInfo.h"
#include "describers/TalFreeImage.h"
#include "describers/TalHtmlConverter.h"
#include "describers/TalPdfInfo.h"
#include "describers/TalTextReader.h"
#include "import/TalArchiveLister.h"
#include "import/TalDescribeQueue.h"
#include "import/TalDescriptionWriter.h"
#include "import/TalMovieStrip.h"
#include "platform/TalShortPath.h"
#include "storage/TalException.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <poll.h>

using TALFILEVERSIONINFO::TalFileVersionInfo;
using TALFREEIMAGE::TalFreeImage;
using TALHTMLCONVERTER::TalHtmlConverter;
using TALPDFINFO::TalPdfInfo;
using TALTEXTREADER::TalTextReader;

namespace
{
// A describer's text, none for a null pointer.
std::string Text(const char* text)
{
    return text != nullptr ? std::string(text) : std::string();
}
} // namespace

// The helper options and count are read only by BeginImport, so SetHelpers takes effect at the
// next BeginImport.
TalDescriptionPipeline::TalDescriptionPipeline(const TalImportOptions& options,
                                               const TalExtensionLists& lists)
    : _m_Options(options), _m_Lists(lists), _m_HelperCount(TalDescribeQueue::DefaultHelperCount())
{
}

void TalDescriptionPipeline::SetHelpers(const TalDescribeHelperOptions& options, int count)
{
    _m_HelperOptions = options;
    _m_HelperCount = count;
}

TalDescriptionPipeline::~TalDescriptionPipeline()
{
    EndImport();
}

TalDescriptionPipeline::DescriptionClass
TalDescriptionPipeline::ClassOf(const TalImportOptions& options, const TalExtensionLists& lists,
                                const std::string& matchKey)
{
    // An empty match key never gets a class, whatever the lists hold.
    if (matchKey.empty())
        return DescriptionClass::None;
    struct Candidate
    {
        bool Wanted;
        TalExtensionLists::Kind List;
        DescriptionClass Class;
    };
    const bool archives = options.ArchiveComment;
    // The first match wins: with both options on, a key in both the Image and Text lists is an
    // Image. Each archive kind needs the general archive comment option as well as its own.
    const Candidate order[] = {
        {options.ImageDescription, TalExtensionLists::Image, DescriptionClass::Image},
        {options.MediaDescription, TalExtensionLists::Media, DescriptionClass::Media},
        {options.AppVersion, TalExtensionLists::App, DescriptionClass::Executable},
        {options.HtmlDescription, TalExtensionLists::Html, DescriptionClass::Html},
        {options.TextDescription, TalExtensionLists::Text, DescriptionClass::Text},
        {options.PdfDescription, TalExtensionLists::Pdf, DescriptionClass::Pdf},
        {archives && options.RarArchive, TalExtensionLists::Rar, DescriptionClass::Rar},
        {archives && options.ZipArchive, TalExtensionLists::Zip, DescriptionClass::Zip},
        {archives && options.IsoArchive, TalExtensionLists::Iso, DescriptionClass::Iso},
        {archives && options.TarArchive, TalExtensionLists::Tar, DescriptionClass::Tar},
        {archives && options.OtherArchive, TalExtensionLists::OtherArchive,
         DescriptionClass::OtherArchive},
    };
    for (const Candidate& candidate : order)
        if (candidate.Wanted && lists.Contains(candidate.List, matchKey))
            return candidate.Class;
    return DescriptionClass::None;
}

std::int32_t TalDescriptionPipeline::FileTypeOf(DescriptionClass descriptionClass)
{
    // Every archive kind shares the single Archive file type; None falls through to
    // FileType::None.
    switch (descriptionClass)
    {
    case DescriptionClass::Image:
        return static_cast<std::int32_t>(FileType::Image);
    case DescriptionClass::Media:
        return static_cast<std::int32_t>(FileType::Media);
    case DescriptionClass::Executable:
        return static_cast<std::int32_t>(FileType::Executable);
    case DescriptionClass::Html:
        return static_cast<std::int32_t>(FileType::Html);
    case DescriptionClass::Text:
        return static_cast<std::int32_t>(FileType::Text);
    case DescriptionClass::Pdf:
        return static_cast<std::int32_t>(FileType::Pdf);
    case DescriptionClass::Rar:
    case DescriptionClass::Zip:
    case DescriptionClass::Iso:
    case DescriptionClass::Tar:
    case DescriptionClass::OtherArchive:
        return static_cast<std::int32_t>(FileType::Archive);
    case DescriptionClass::None:
        break;
    }
    return static_cast<std::int32_t>(FileType::None);
}

void TalDescriptionPipeline::BeginImport(const Context& context)
{
    // Any earlier import is ended first, so a second BeginImport keeps no describers or jobs of
    // the last one.
    EndImport();
    _m_Context = context;
    _m_Writer = std::make_unique<TalDescriptionWriter>(context.Catalog, context.VolumeId,
                                                       context.WorkQuery, context.FileDataInsert);
    // The lister writes through this writer, so the writer must outlive it; EndImport resets the
    // lister before the writer.
    _m_Lister = std::make_unique<TalArchiveLister>(_m_Writer.get(), context.ArchiveInsert,
                                                   context.KeepGoing);
    _m_VersionInfo = std::make_unique<TalFileVersionInfo>();
    _m_HtmlConverter = std::make_unique<TalHtmlConverter>();
    _m_TextReader = std::make_unique<TalTextReader>();
    _m_UnRar = std::make_unique<TalUnRar>();
    _m_UnZip = std::make_unique<TalUnZip>();
    _m_PdfInfo = std::make_unique<TalPdfInfo>();
    _m_Iso9660 = std::make_unique<TalIso9660>();
    _m_UnTar = std::make_unique<TalUnTar>();
    _m_UnArchive = std::make_unique<TalUnArchive>();
    // The list helper exists only when helpers are used at all; with zero helpers, other archives
    // are listed in this process.
    if (_m_HelperCount > 0)
        _m_ListHelper = std::make_unique<TalDescribeHelper>(_m_HelperOptions);
    // Jobs set from outside are used but not owned; otherwise this object owns a queue built from
    // the same helper options and count.
    if (_m_ExternalJobs != nullptr)
        _m_Jobs = _m_ExternalJobs;
    else
    {
        _m_OwnJobs = std::make_unique<TalDescribeQueue>(_m_HelperOptions, _m_HelperCount);
        _m_Jobs = _m_OwnJobs.get();
    }
}

void TalDescriptionPipeline::EndImport()
{
    // Helpers still at work are stopped with their queue.
    _m_Jobs = nullptr;
    // _m_Jobs was cleared first because it may point into the queue reset here; the lister is
    // reset before the writer it holds.
    _m_OwnJobs.reset();
    _m_ListHelper.reset();
    _m_UnTar.reset();
    _m_UnArchive.reset();
    _m_Iso9660.reset();
    _m_PdfInfo.reset();
    _m_UnZip.reset();
    _m_UnRar.reset();
    _m_TextReader.reset();
    _m_HtmlConverter.reset();
    _m_VersionInfo.reset();
    _m_Lister.reset();
    _m_Writer.reset();
}

template <typename Read>
void TalDescriptionPipeline::DescribeText(std::int32_t fileId, DescriptionClass descriptionClass,
                                          Read read)
{
    std::string text;
    bool ok = false;
    // Only a read that returns true stores its text, even when that text is empty. A TalException
    // counts as false, while other exceptions pass on to the caller.
    try
    {
        ok = read(text);
    }
    catch (const TalException&)
    {
        // A file the describer cannot read simply has no description.
        ok = false;
    }
    if (ok)
        _m_Writer->StoreDescription(fileId, text, FileTypeOf(descriptionClass));
}

bool TalDescriptionPipeline::DescribeFile(const std::string& fullPath, const std::string& matchKey,
                                          std::int32_t fileId)
{
    // A file without a class costs nothing, and true keeps the import going.
    const DescriptionClass descriptionClass = ClassOf(_m_Options, _m_Lists, matchKey);
    if (descriptionClass == DescriptionClass::None)
        return true;
    // A path longer than the system takes is opened through a folder's handle.
    const TalShortPath reachable(fullPath);
    // An unreachable file is reported on stderr and skipped, and the import goes on.
    if (!reachable.Reached())
    {
        std::fprintf(stderr, "[TalDescriptionPipeline] %s: no description, can't reach it: %s\n",
                     fullPath.c_str(), std::strerror(reachable.Error()));
        return true;
    }
    // path points into reachable, which lives only until DescribeFile returns, so the describers
    // below use it only within this call.
    const char* path = reachable.Get().c_str();
    switch (descriptionClass)
    {
    case DescriptionClass::None:
        return true;
    // The helpers reach the file on their own: this handle is gone by then.
    case DescriptionClass::Image:
    case DescriptionClass::Media:
        // False here means a stop was asked for while the walk was waiting for room in the queue.
        return SubmitToHelpers(fullPath, descriptionClass, fileId);
    case DescriptionClass::Executable:
        DescribeText(fileId, descriptionClass,
                     [&](std::string& text)
                     {
                         if (!_m_VersionInfo->Open(path))
                             return false;
                         text = Text(_m_VersionInfo->GetInfo());
                         return true;
                     });
        // Close follows every attempt, whether Open succeeded or not.
        _m_VersionInfo->Close();
        return true;
    case DescriptionClass::Html:
        // The line limit is read from the options on each call, with the initial limit as
        // NumberOf's fallback.
        _m_HtmlConverter->SetMaxLines(static_cast<std::uint32_t>(TalImportOptions::NumberOf(
            _m_Options.HtmlLines, TalImportOptions::HtmlLinesLimits.Initial)));
        DescribeText(fileId, descriptionClass,
                     [&](std::string& text)
                     {
                         if (!_m_HtmlConverter->Open(path))
                             return false;
                         text = Text(_m_HtmlConverter->Convert());
                         return true;
                     });
        _m_HtmlConverter->Close();
        return true;
    case DescriptionClass::Text:
        _m_TextReader->SetMaxLines(static_cast<std::uint32_t>(TalImportOptions::NumberOf(
            _m_Options.TextLines, TalImportOptions::TextLinesLimits.Initial)));
        DescribeText(fileId, descriptionClass,
                     [&](std::string& text)
                     {
                         if (!_m_TextReader->Open(path))
                             return false;
                         text = Text(_m_TextReader->GetHead());
                         return true;
                     });
        _m_TextReader->Close();
        return true;
    case DescriptionClass::Pdf:
        DescribeText(fileId, descriptionClass,
                     [&](std::string& text)
                     {
                         if (!_m_PdfInfo->Open(path))
                             return false;
                         text = Text(_m_PdfInfo->GetInfo());
                         return true;
                     });
        _m_PdfInfo->Close();
        return true;
    case DescriptionClass::Rar:
        // Archive readers get the reachable path, and a false result from the lister stops the
        // import.
        return _m_Lister->ListArchive(*_m_UnRar, reachable.Get(), fileId);
    case DescriptionClass::Zip:
        return _m_Lister->ListArchive(*_m_UnZip, reachable.Get(), fileId);
    case DescriptionClass::Iso:
        return _m_Lister->ListArchive(*_m_Iso9660, reachable.Get(), fileId);
    case DescriptionClass::Tar:
        return _m_Lister->ListArchive(*_m_UnTar, reachable.Get(), fileId);
    case DescriptionClass::OtherArchive:
        // With a list helper, other archives are read in a separate process; without one,
        // TalUnArchive reads them here.
        if (_m_ListHelper != nullptr)
            return ListInHelper(fullPath, fileId);
        return _m_Lister->ListArchive(*_m_UnArchive, reachable.Get(), fileId);
    }
    return true;
}

bool TalDescriptionPipeline::KeepGoing()
{
    // With no callback the import never stops.
    return !_m_Context.KeepGoing || _m_Context.KeepGoing();
}

bool TalDescriptionPipeline::ListInHelper(const std::string& fullPath, std::int32_t fileId)
{
    TalDescribeRequest request;
    request.RequestKind = TalDescribeRequest::Kind::ArchiveList;
    request.FileName = fullPath;
    std::error_code error;
    // The timeout grows with the file size. The byte count is divided by ListingBytesPerSecond
    // before multiplying, so a file of 2.5 times that many bytes adds 2000 ms, not 2500. A size
    // that cannot be read adds nothing.
    const std::uintmax_t bytes = std::filesystem::file_size(fullPath, error);
    const std::int64_t allowance =
        error ? 0 : static_cast<std::int64_t>(bytes) / ListingBytesPerSecond * 1000;
    // The sum is capped at INT32_MAX so that the int timeout cannot overflow.
    const int timeoutMs = static_cast<int>(std::min<std::int64_t>(
        std::int64_t{_m_HelperOptions.TimeoutMs} + allowance, std::int64_t{INT32_MAX}));
    // No helper to be had: the file goes without its list, as when one is lost.
    if (!_m_ListHelper->Send(request, timeoutMs))
        return true;
    // The parts are taken in as they come, while the helper reads on.
    TalUnArchive& reader = *_m_UnArchive;
    // From here the reader collects the helper's parts; every exit below either closes it or
    // finishes it for ListOpenArchive.
    reader.BeginListing(fullPath.c_str());
    TalDescribeResult result;
    bool finished = false;
    bool malformed = false;
    std::int64_t lastPass = TalDescribeHelper::NowMs();
    while (!finished)
    {
        const std::int64_t now = TalDescribeHelper::NowMs();
        // Past the deadline the helper is expired, which fills result; the loop ends, and result's
        // Described flag decides below what is stored.
        if (now >= _m_ListHelper->GetDeadline())
        {
            _m_ListHelper->Expire(result);
            break;
        }
        // Events run at most once per ListingEventPassMs, even while parts keep arriving. A stop
        // abandons the helper, closes the reader and ends the import.
        if (now - lastPass >= ListingEventPassMs)
        {
            lastPass = now;
            if (!KeepGoing())
            {
                _m_ListHelper->Abandon();
                reader.Close();
                return false;
            }
        }
        // poll waits until the next event pass or the deadline, whichever comes sooner, and never
        // for a negative time.
        const std::int64_t wait =
            std::min(ListingEventPassMs - (now - lastPass), _m_ListHelper->GetDeadline() - now);
        pollfd waiting{_m_ListHelper->GetFd(), POLLIN, 0};
        // On a timeout or a poll error, the loop goes round again to check the deadline and
        // events.
        if (poll(&waiting, 1, static_cast<int>(std::max<std::int64_t>(wait, 0))) <= 0)
            continue;
        // Several parts may be waiting, and each is added in turn. A part the reader refuses
        // abandons the helper, and the part not marked Partial is the last.
        while (!finished && _m_ListHelper->Receive(result))
        {
            if (!reader.AddListing(result.Listing))
            {
                malformed = true;
                _m_ListHelper->Abandon();
            }
            finished = malformed || !result.Partial;
        }
    }
    if (malformed)
        std::fprintf(stderr,
                     "[TalDescriptionPipeline] %s: no entry list, the helper's is malformed\n",
                     fullPath.c_str());
    // Without a described final result nothing is listed, yet the import goes on.
    if (malformed || !result.Described)
    {
        reader.Close();
        return true;
    }
    reader.FinishListing();
    // Only a complete listing reaches the lister, whose false result stops the import.
    return _m_Lister->ListOpenArchive(*_m_UnArchive, fileId);
}

bool TalDescriptionPipeline::SubmitToHelpers(const std::string& fullPath,
                                             DescriptionClass descriptionClass, std::int32_t fileId)
{
    TalDescribeRequest request;
    request.FileName = fullPath;
    // A thumbnail size of 0 asks for no thumbnail; 96 is the fallback when the option gives no
    // size.
    if (descriptionClass == DescriptionClass::Image)
    {
        request.RequestKind = TalDescribeRequest::Kind::Image;
        request.ThumbnailPixelSize =
            _m_Options.ImageThumbnail
                ? TalImportOptions::NumberOf(_m_Options.ImageThumbnailSize, 96)
                : 0;
    }
    else
    {
        request.RequestKind = TalDescribeRequest::Kind::Media;
        // With movie thumbnails off, a frame count of 0 asks for no frames.
        request.FrameCount =
            _m_Options.MediaThumbnail
                ? TalImportOptions::NumberOf(_m_Options.MediaThumbnailCount,
                                             TalImportOptions::MediaThumbnailCountLimits.Initial)
                : 0;
    }
    // Collect(0) takes only the answers already in, without waiting, so results are stored while
    // the walk goes on.
    _m_Jobs->Submit(fileId, request);
    StoreAnswers(_m_Jobs->Collect(0));
    // With MaxWaiting or more files not yet sent to a helper, the walk waits in 50 ms rounds and
    // stores answers meanwhile, until the backlog falls below MaxWaiting. A stop ends the wait
    // with false.
    while (_m_Jobs->GetWaiting() >= MaxWaiting)
    {
        StoreAnswers(_m_Jobs->Collect(50));
        if (!KeepGoing())
            return false;
    }
    return true;
}

void TalDescriptionPipeline::StoreAnswers(const std::vector<TalDescribeJobs::Answer>& answers)
{
    for (const TalDescribeJobs::Answer& answer : answers)
    {
        // Only picture and movie answers are stored; answers of any other kind are ignored.
        if (answer.Kind == TalDescribeRequest::Kind::Image)
            StorePicture(answer);
        else if (answer.Kind == TalDescribeRequest::Kind::Media)
            StoreMovie(answer);
    }
}

void TalDescriptionPipeline::StorePicture(const TalDescribeJobs::Answer& answer)
{
    const TalDescribeResult& result = answer.Result;
    // Not a picture, or its helper was lost: no description and no thumbnail.
    if (!result.Described)
        return;
    // A description that could not be stored takes no thumbnail either.
    if (!_m_Writer->StoreDescription(answer.FileId, result.Text,
                                     FileTypeOf(DescriptionClass::Image)))
        return;
    // A thumbnail is stored only when thumbnails are on, it has data, and its format is JPEG or
    // BMP.
    if (_m_Options.ImageThumbnail && !result.Thumbnail.empty() &&
        (result.ThumbnailFormat == TalFreeImage::FormatJpeg ||
         result.ThumbnailFormat == TalFreeImage::FormatBmp))
        _m_Writer->StoreThumbnail(answer.FileId, result.Thumbnail.data(),
                                  static_cast<std::uint32_t>(result.Thumbnail.size()),
                                  result.ThumbnailFormat);
}

void TalDescriptionPipeline::StoreMovie(const TalDescribeJobs::Answer& answer)
{
    const TalDescribeResult& result = answer.Result;
    if (!result.Described)
        return;
    if (!_m_Writer->StoreDescription(answer.FileId, result.Text,
                                     FileTypeOf(DescriptionClass::Media)))
        return;
    if (!_m_Options.MediaThumbnail || result.Frames.empty())
        return;
    // A frame the movie could not give ends its strip without a picture.
    const std::optional<std::string> strip = TalMovieStrip::Compose(result.Frames);
    // Without a strip, the movie keeps its description and gets no thumbnail.
    if (!strip)
        return;
    try
    {
        TalFreeImage reducer;
        // The target size is the per-frame size times the frame count, so 4 frames at the fallback
        // of 96 give 384.
        reducer.SetThumbnailPixelSize(
            TalImportOptions::NumberOf(_m_Options.MediaThumbnailSize, 96) *
            static_cast<std::int32_t>(result.Frames.size()));
        if (!reducer.OpenFromMemory(strip->data(), static_cast<std::uint32_t>(strip->size())))
            return;
        std::uint32_t size = 0;
        std::int32_t format = TalFreeImage::FormatNone;
        const unsigned char* thumbnail = reducer.GetThumbnail(size, format);
        if (thumbnail != nullptr &&
            (format == TalFreeImage::FormatJpeg || format == TalFreeImage::FormatBmp))
            _m_Writer->StoreThumbnail(answer.FileId, thumbnail, size, format);
    }
    catch (const TalException&)
    {
        // The strip could not be reduced: the movie keeps its description only.
    }
}

bool TalDescriptionPipeline::FinishWalk()
{
    // total is fixed at the start, so progress counts up toward it as answers come in; the guard
    // keeps the done count from wrapping should more be outstanding than at the start.
    const std::size_t total = _m_Jobs != nullptr ? _m_Jobs->GetOutstanding() : 0;
    // Each round shows the count left, stores answers collected within up to 50 ms and checks for
    // a stop, which returns false while answers are still outstanding.
    while (_m_Jobs != nullptr && _m_Jobs->GetOutstanding() > 0)
    {
        const std::size_t left = _m_Jobs->GetOutstanding();
        if (_m_Context.ShowStatus)
            _m_Context.ShowStatus(left == 1 ? std::string("Describing 1 picture or movie...")
                                            : "Describing " + std::to_string(left) +
                                                  " pictures and movies...");
        if (_m_Context.ShowProgress)
            _m_Context.ShowProgress(static_cast<std::int64_t>(left <= total ? total - left : 0),
                                    static_cast<std::int64_t>(total));
        StoreAnswers(_m_Jobs->Collect(50));
        if (!KeepGoing())
            return false;
    }
    return true;
}

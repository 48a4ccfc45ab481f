#pragma once

#include "describers/TalDescribeHelperOptions.h"
#include "import/TalDescribeJobs.h"
#include "import/TalExtensionLists.h"
#include "import/TalFileDescriber.h"
#include "import/TalImportOptions.h"

#include <cstdint>
#include <memory>
#include <string>

class TalArchiveLister;
class TalDescribeHelper;
class TalDescriptionWriter;
class TalIso9660;
class TalUnRar;
class TalUnArchive;
class TalUnTar;
class TalUnZip;
namespace TALFILEVERSIONINFO
{
class TalFileVersionInfo;
}
namespace TALHTMLCONVERTER
{
class TalHtmlConverter;
}
namespace TALPDFINFO
{
class TalPdfInfo;
}
namespace TALTEXTREADER
{
class TalTextReader;
}

// Describes every file the walk records, by its extension and the import
// options: the first class of the fixed order whose box is checked and
// whose list holds the extension reads the file, and what it returns is
// stored (TalDescriptionWriter); archives go to TalArchiveLister. A file
// that cannot be described simply has none: nothing a describer does stops
// the import, only a failure to store an archive entry (or a stop) does.
//
// Pictures and movies are decoded by helper processes (TalDescribeQueue)
// while the walk and its inserts go on; their answers are stored as they
// come in and all of them before the commit. Rows and ids are those of a
// walk that describes each file at once: a description is an update of the
// file's own row and a thumbnail row is keyed by the file's id.
//
// The add-volume window and quarnel-cli make one per import from the
// options and lists they hold.
class TalDescriptionPipeline : public TalFileDescriber
{
  public:
    // In the order they are tried.
    enum class DescriptionClass
    {
        None,
        Image,
        Media,
        Executable,
        Html,
        Text,
        Pdf,
        Rar,
        Zip,
        Iso,
        Tar,
        // Ours, after the specified ten: 7z, cpio, ar, deb, RPM, CAB, LHA, XAR.
        OtherArchive
    };

    TalDescriptionPipeline(const TalImportOptions& options, const TalExtensionLists& lists);
    ~TalDescriptionPipeline() override;
    TalDescriptionPipeline(const TalDescriptionPipeline&) = delete;
    TalDescriptionPipeline& operator=(const TalDescriptionPipeline&) = delete;

    // The class a file of that match key goes to; None for an empty key.
    static DescriptionClass ClassOf(const TalImportOptions& options, const TalExtensionLists& lists,
                                    const std::string& matchKey);
    // The FileType code stored with a description of that class.
    static std::int32_t FileTypeOf(DescriptionClass descriptionClass);

    // Pictures and movies waiting for a helper; more make the walk wait.
    static constexpr std::size_t MaxWaiting = 64;
    // An archive's listing in a helper may take the helpers' time-out plus a
    // second for each so many bytes of the file (large compressed archives are
    // decoded whole); how often the wait lets events run.
    static constexpr std::int64_t ListingBytesPerSecond = 8 << 20;
    static constexpr std::int64_t ListingEventPassMs = 50;

    // How the helpers run: their options and how many work at once (0: in
    // this process, each file at once). Before BeginImport.
    void SetHelpers(const TalDescribeHelperOptions& options, int count);
    // Pictures and movies go here instead of helpers of the pipeline's own. Not owned.
    void SetDescribeJobs(TalDescribeJobs* jobs) { _m_ExternalJobs = jobs; }

    // Creates the describers and readers; raises TalException when one cannot be made.
    void BeginImport(const Context& context) override;
    bool DescribeFile(const std::string& fullPath, const std::string& matchKey,
                      std::int32_t fileId) override;
    bool FinishWalk() override;
    // Frees the describers and readers.
    void EndImport() override;

  private:
    // Sends a picture or a movie to the jobs; false at a stop while the walk waits for room.
    bool SubmitToHelpers(const std::string& fullPath, DescriptionClass descriptionClass,
                         std::int32_t fileId);
    void StoreAnswers(const std::vector<TalDescribeJobs::Answer>& answers);
    void StorePicture(const TalDescribeJobs::Answer& answer);
    void StoreMovie(const TalDescribeJobs::Answer& answer);
    bool KeepGoing();
    // The 7z, cpio, ar... kinds are listed by a helper process: libarchive
    // may loop for ever or take all memory on a hostile file, which then costs
    // only its own entry list (a line goes to standard error). False at a stop.
    bool ListInHelper(const std::string& fullPath, std::int32_t fileId);

    // Runs read (which fills the text and returns Open's answer) and stores
    // a non-empty text; a describer's TalException is the file's loss.
    template <typename Read>
    void DescribeText(std::int32_t fileId, DescriptionClass descriptionClass, Read read);

    TalImportOptions _m_Options;
    TalExtensionLists _m_Lists;
    Context _m_Context;
    TalDescribeHelperOptions _m_HelperOptions;
    int _m_HelperCount;
    TalDescribeJobs* _m_ExternalJobs = nullptr;
    std::unique_ptr<TalDescribeJobs> _m_OwnJobs;
    TalDescribeJobs* _m_Jobs = nullptr;

    std::unique_ptr<TalDescriptionWriter> _m_Writer;
    std::unique_ptr<TalArchiveLister> _m_Lister;
    std::unique_ptr<TALFILEVERSIONINFO::TalFileVersionInfo> _m_VersionInfo;
    std::unique_ptr<TALHTMLCONVERTER::TalHtmlConverter> _m_HtmlConverter;
    std::unique_ptr<TALTEXTREADER::TalTextReader> _m_TextReader;
    std::unique_ptr<TALPDFINFO::TalPdfInfo> _m_PdfInfo;
    std::unique_ptr<TalUnRar> _m_UnRar;
    std::unique_ptr<TalUnZip> _m_UnZip;
    std::unique_ptr<TalIso9660> _m_Iso9660;
    std::unique_ptr<TalUnTar> _m_UnTar;
    std::unique_ptr<TalUnArchive> _m_UnArchive;
    // With no helpers (the in-process reference) archives are listed here too.
    std::unique_ptr<TalDescribeHelper> _m_ListHelper;
};

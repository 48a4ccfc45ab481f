#pragma once

#include "import/TalExtensionLists.h"
#include "import/TalFileDescriber.h"
#include "import/TalImportOptions.h"

#include <cstdint>
#include <memory>
#include <string>

class TalArchiveLister;
class TalDescriptionWriter;
class TalIso9660;
class TalUnRar;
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
        Tar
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

    // Creates the describers and readers; raises TalException when one cannot be made.
    void BeginImport(const Context& context) override;
    bool DescribeFile(const std::string& fullPath, const std::string& matchKey,
                      std::int32_t fileId) override;
    bool FinishWalk() override;
    // Frees the describers and readers.
    void EndImport() override;

  private:
    // Runs read (which fills the text and returns Open's answer) and stores
    // a non-empty text; a describer's TalException is the file's loss.
    template <typename Read>
    void DescribeText(std::int32_t fileId, DescriptionClass descriptionClass, Read read);

    TalImportOptions _m_Options;
    TalExtensionLists _m_Lists;
    Context _m_Context;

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
};

#include "import/TalDescriptionPipeline.h"

#include "archives/TalIso9660.h"
#include "archives/TalUnRar.h"
#include "archives/TalUnTar.h"
#include "archives/TalUnZip.h"
#include "catalog/FileType.h"
#include "describers/TalFileVersionInfo.h"
#include "describers/TalHtmlConverter.h"
#include "describers/TalPdfInfo.h"
#include "describers/TalTextReader.h"
#include "import/TalArchiveLister.h"
#include "import/TalDescriptionWriter.h"
#include "storage/TalException.h"

using TALFILEVERSIONINFO::TalFileVersionInfo;
using TALHTMLCONVERTER::TalHtmlConverter;
using TALPDFINFO::TalPdfInfo;
using TALTEXTREADER::TalTextReader;

TalDescriptionPipeline::TalDescriptionPipeline(const TalImportOptions& options,
                                               const TalExtensionLists& lists)
    : _m_Options(options), _m_Lists(lists)
{
}

TalDescriptionPipeline::~TalDescriptionPipeline()
{
    EndImport();
}

TalDescriptionPipeline::DescriptionClass
TalDescriptionPipeline::ClassOf(const TalImportOptions& options, const TalExtensionLists& lists,
                                const std::string& matchKey)
{
    if (matchKey.empty())
        return DescriptionClass::None;
    struct Candidate
    {
        bool Wanted;
        TalExtensionLists::Kind List;
        DescriptionClass Class;
    };
    const bool archives = options.ArchiveComment;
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
    };
    for (const Candidate& candidate : order)
        if (candidate.Wanted && lists.Contains(candidate.List, matchKey))
            return candidate.Class;
    return DescriptionClass::None;
}

std::int32_t TalDescriptionPipeline::FileTypeOf(DescriptionClass descriptionClass)
{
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
        return static_cast<std::int32_t>(FileType::Archive);
    case DescriptionClass::None:
        break;
    }
    return static_cast<std::int32_t>(FileType::None);
}

void TalDescriptionPipeline::BeginImport(const Context& context)
{
    EndImport();
    _m_Context = context;
    _m_Writer = std::make_unique<TalDescriptionWriter>(context.Catalog, context.VolumeId,
                                                       context.WorkQuery, context.FileDataInsert);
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
}

void TalDescriptionPipeline::EndImport()
{
    _m_UnTar.reset();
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
    const DescriptionClass descriptionClass = ClassOf(_m_Options, _m_Lists, matchKey);
    const char* path = fullPath.c_str();
    switch (descriptionClass)
    {
    case DescriptionClass::None:
    case DescriptionClass::Image:
    case DescriptionClass::Media:
        return true;
    case DescriptionClass::Executable:
        DescribeText(fileId, descriptionClass,
                     [&](std::string& text)
                     {
                         if (!_m_VersionInfo->Open(path))
                             return false;
                         text = _m_VersionInfo->GetInfo();
                         return true;
                     });
        _m_VersionInfo->Close();
        return true;
    case DescriptionClass::Html:
        _m_HtmlConverter->SetMaxLines(static_cast<std::uint32_t>(TalImportOptions::NumberOf(
            _m_Options.HtmlLines, TalImportOptions::HtmlLinesLimits.Initial)));
        DescribeText(fileId, descriptionClass,
                     [&](std::string& text)
                     {
                         if (!_m_HtmlConverter->Open(path))
                             return false;
                         text = _m_HtmlConverter->Convert();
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
                         text = _m_TextReader->GetHead();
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
                         text = _m_PdfInfo->GetInfo();
                         return true;
                     });
        _m_PdfInfo->Close();
        return true;
    case DescriptionClass::Rar:
        return _m_Lister->ListArchive(*_m_UnRar, fullPath, fileId);
    case DescriptionClass::Zip:
        return _m_Lister->ListArchive(*_m_UnZip, fullPath, fileId);
    case DescriptionClass::Iso:
        return _m_Lister->ListArchive(*_m_Iso9660, fullPath, fileId);
    case DescriptionClass::Tar:
        return _m_Lister->ListArchive(*_m_UnTar, fullPath, fileId);
    }
    return true;
}

bool TalDescriptionPipeline::FinishWalk()
{
    return true;
}

#pragma once

#include "core/TalIconCache.h"
#include "export/TalExportWriter.h"

#include <array>
#include <cstdint>
#include <string>
#include <unordered_set>

class TalExportOutput;

// The linked HTML pages of an export to a file F (the options' FileName):
// F is the page of the export root; the page folder beside it (named after
// F up to its first full stop) holds one page per folder below the root, the
// file-type icons (Icons/), the thumbnails (Images/) and the entry lists of
// catalogued archives (Htmls/). Pages are written depth first. Names, paths
// and descriptions are HTML-escaped and in UTF-8; link targets are relative
// and percent-encoded. A failure ends the export: the page being written
// stays without its footer, pages already written stay.
class TalHtmlWriter : public TalExportWriter
{
  public:
    explicit TalHtmlWriter(const TalExportJob& job);
    bool Write() override;

    // Where the pages of an export to fileName go.
    struct Names
    {
        std::string HtmlFolder;   // the folder part of F, ending with "/" (empty: here)
        std::string RootFileName; // the file-name part of F
        std::string HtmlBaseName; // the page folder's name
    };
    static Names NamesOf(const std::string& fileName);

    // The widths in percent of the chosen columns (Path, the three dates, Size,
    // Attributes, Comment; 0 for one not chosen).
    static std::array<int, 7> ColumnWidths(const TalExportOptions& options);

  private:
    // basePath: the folder's full path, read once by its parent's page.
    void WriteHtmlFolder(std::int32_t folderId, const std::string& basePath, int depth,
                         std::int32_t parentId);
    void WriteHtmlHeader(TalExportOutput& out, int depth, std::int32_t folderId);
    void WriteHtmlFooter(TalExportOutput& out, int depth);
    void ExportIcon(std::int32_t iconId);
    std::string WriteLinkedFile(const TalExportFile& file, const std::string& thumbnail,
                                std::int32_t dataType, bool listed, int depth,
                                std::int32_t folderId);
    void WriteArchivePage(const std::string& fileName, const TalExportFile& file, int depth,
                          std::int32_t folderId);
    void WriteArchiveRows(TalExportOutput& out, std::int32_t archiveId, int level,
                          std::int32_t parentId, std::unordered_set<std::int32_t>& walked);
    // The page folder's subfolder (Icons, Images, Htmls), created when missing.
    std::string Subfolder(const char* name);
    std::string Prefix(int depth) const;

    Names _m_Names;
    std::string _m_PageFolder; // HtmlFolder + HtmlBaseName + "/"
    TalIconCache _m_Icons;
};

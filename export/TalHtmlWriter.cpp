/*
 * Writes a catalog listing as linked HTML pages: a root page at the chosen file name and, in a
 * page folder beside it, one page per folder, icon bitmaps, thumbnail pictures and a page per
 * archive's contents. WriteHtmlFolder walks folders depth first, writing a subfolder's row and
 * then that subfolder's whole page before the next row, so one page file per level of depth is
 * open at once. Pages inside the page folder link to each other directly, while the root page's
 * links carry the page folder's name as prefix. Failures raise TalException, caught once in Write.
 */
#include "export/TalHtmlWriter.h"

#include "core/MimeLookup.h"
#include "core/Utf8Text.h"
#include "export/TalExportOutput.h"
#include "export/TalXmlText.h"
#include "platform/TalMessageSink.h"
#include "platform/TalPathDelimiter.h"
#include "storage/TalException.h"
#include "storage/TalFileStream.h"

#include <filesystem>
#include <system_error>

namespace
{
// Names, paths and descriptions as HTML text: UTF-8, markup characters escaped.
std::string HtmlText(std::string_view stored)
{
    return TalXmlText::EscapeMarkup(Utf8Text(stored), false);
}

// A description's cell: escaped, and every line end (CR LF, CR, LF) a "<BR>".
std::string CommentCell(const std::string& stored)
{
    // Escaping comes first so the inserted BR tags are not escaped themselves; CR LF gives one BR,
    // a lone CR or LF one each.
    const std::string text = HtmlText(stored);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '\r')
        {
            out += "<BR>";
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        }
        else if (text[i] == '\n')
            out += "<BR>";
        else
            out += text[i];
    }
    return out;
}

// One segment of a relative link: bytes outside the unreserved set percent-encoded,
// so that "#", "?", "%" and blanks in a name still lead to the file.
std::string LinkSegment(std::string_view name)
{
    // Example: "a b#1.txt" becomes "a%20b%231.txt"; each byte of a multi-byte UTF-8 character is
    // encoded on its own, so UTF-8 "é" gives "%C3%A9".
    static const char* const Hex = "0123456789ABCDEF";
    std::string out;
    for (const char c : name)
    {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
            (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
            byte == '~')
            out += c;
        else
        {
            out += '%';
            // High half of the byte first, then the low half, in upper-case hexadecimal.
            out += Hex[byte >> 4];
            out += Hex[byte & 0x0F];
        }
    }
    return out;
}

std::string Decimal(std::int64_t value)
{
    return std::to_string(value);
}

// A file of the export, opened for reading and writing and emptied. What was
// written stays in it whatever ends the page.
class PageFile
{
  public:
    // The stream is declared before Out, so it is built first and destroyed after Out, which holds
    // its address.
    explicit PageFile(const std::string& fileName)
        : _m_Stream(fileName.c_str(), false, 2, 0, 0), Out(&_m_Stream)
    {
    }
    // Flushing here keeps a page's written part when an exception leaves the page early; a flush
    // failure is swallowed because an exception leaving a destructor would end the program.
    ~PageFile()
    {
        try
        {
            Out.Flush();
        }
        catch (const TalException&)
        {
            // Only reached while another failure ends the page: that one is shown.
        }
    }

  private:
    TalFileStream _m_Stream;

  public:
    TalExportOutput Out;
};

const char* const PageStart[] = {
    "<!doctype html public \"-//w3c//dtd html 4.0 transitional//en\">\n",
    "<html>\n",
    " <head>\n",
    "  <title>Quarnel</title>\n",
    "  <meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\">\n",
    "  <meta name=\"description\" content=\"Quarnel Exported Html Document\">\n",
    "  <meta name=\"generator\" content=\"Quarnel v" QUARNEL_VERSION_TEXT "\">\n",
    "  <style>\n",
};

const char* const BodyStart[] = {
    " <body text=\"black\" bgcolor=\"white\" vlink=\"gray\" alink=\"red\" link=\"blue\">\n",
    "  <table width=\"100%\" border=\"0\">\n",
    "   <tr>\n",
    "    <td width=\"100%\">\n",
};

// Without it the texts of neighbouring cells run into each other ("00:00:002025.05.20").
const char* const CellSpacing = "   td, th {padding-right: 0.8em}\n";

const char* const InnerTable =
    "      <table width=\"100%\" bgcolor=\"white\" border=\"0\" cellpadding=\"0\" "
    "cellspacing=\"0\">\n";
const char* const HeadingRow = "       <tr bgcolor=\"#444444\">\n";
const char* const NameHeading = "        <th align=\"left\"><font size=\"1\" "
                                "color=\"white\"><b>File/Folder Name</b></font></th>\n";

// Two overloads: brace lists go through initializer_list, the fixed tables through the array
// reference; lines are written in order with nothing added, so each carries its own newline.
void Lines(TalExportOutput& out, std::initializer_list<const char*> lines)
{
    for (const char* line : lines)
        out << line;
}

template <std::size_t N> void Lines(TalExportOutput& out, const char* const (&lines)[N])
{
    for (const char* line : lines)
        out << line;
}

// A heading cell whose width is a percentage of the table, from ColumnWidths or a fixed value.
void Heading(TalExportOutput& out, int width, const char* label)
{
    out << "        <th width=\"" << Decimal(width)
        << "%\" align=\"left\"><font size=\"1\" color=\"white\"><b>" << label
        << "</b></font></th>\n";
}

// The error_code forms do not throw; a create error counts only when the folder is still missing
// afterwards, so one that exists already or appears meanwhile is accepted.
void CreateFolder(const std::string& folder, const std::string& message)
{
    std::error_code error;
    if (std::filesystem::is_directory(folder, error))
        return;
    std::filesystem::create_directory(folder, error);
    if (error && !std::filesystem::is_directory(folder))
        throw TalException(message);
}

// The explicit Flush raises a write failure to the caller, which the PageFile destructor would
// swallow.
void WriteFile(const std::string& fileName, const std::string& bytes)
{
    PageFile file(fileName);
    file.Out << bytes;
    file.Out.Flush();
}
} // namespace

// _m_PageFolder is built from _m_Names, so _m_Names must be declared before it among the members.
TalHtmlWriter::TalHtmlWriter(const TalExportJob& job)
    : TalExportWriter(job), _m_Names(NamesOf(job.Options.FileName)),
      _m_PageFolder(_m_Names.HtmlFolder + _m_Names.HtmlBaseName + TalPathDelimiter),
      _m_Icons(job.Master)
{
}

// Example, if the separator is a slash: "out/list.html" gives HtmlFolder "out/", RootFileName
// "list.html" and HtmlBaseName "list"; only the first full stop counts, so "a.b.html" gives "a";
// ".html" gives ".html_files"; a name without a folder part has an empty HtmlFolder.
TalHtmlWriter::Names TalHtmlWriter::NamesOf(const std::string& fileName)
{
    Names names;
    const std::size_t slash = fileName.rfind(TalPathDelimiter);
    names.HtmlFolder = slash == std::string::npos ? std::string() : fileName.substr(0, slash + 1);
    names.RootFileName = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    const std::size_t dot = names.RootFileName.find('.');
    // Without a name before a full stop the page folder could not sit beside
    // the root page under that name: it gets the whole name and "_files".
    if (dot == std::string::npos || dot == 0)
        names.HtmlBaseName = names.RootFileName + "_files";
    else
        names.HtmlBaseName = names.RootFileName.substr(0, dot);
    return names;
}

// The name column adds weight 5 and each chosen column its own weight; each width is weight times
// 100/total, rounded down so the sum stays under 100. The defaults (last write time, size,
// attributes) give total 9, unit 11 and widths 22, 11 and 11; the name heading gets no width.
std::array<int, 7> TalHtmlWriter::ColumnWidths(const TalExportOptions& options)
{
    const bool chosen[7] = {options.FilePath,       options.CreationTime, options.LastWriteTime,
                            options.LastAccessTime, options.Size,         options.Attributes,
                            options.Comment};
    const int weights[7] = {3, 2, 2, 2, 1, 1, 5};
    int total = 5;
    for (int i = 0; i < 7; ++i)
        if (chosen[i])
            total += weights[i];
    const int unit = 100 / total;
    std::array<int, 7> widths{};
    for (int i = 0; i < 7; ++i)
        widths[i] = chosen[i] ? weights[i] * unit : 0;
    return widths;
}

// Starts at the job's folder with depth 0, which writes the root page; parentId is not used at
// depth 0.
bool TalHtmlWriter::Write()
{
    try
    {
        WriteHtmlFolder(_m_Job.FolderId, _m_Source.BasePath(_m_Job.FolderId), 0, _m_Job.FolderId);
        return true;
    }
    catch (const TalException& error)
    {
        TalMessageSink::ShowError(error.GetMessage());
        return false;
    }
}

// The root page sits beside the page folder and reaches its contents through its name, such as
// "list/"; deeper pages sit inside it and need no prefix.
std::string TalHtmlWriter::Prefix(int depth) const
{
    return depth == 0 ? LinkSegment(_m_Names.HtmlBaseName) + "/" : std::string();
}

// Creates the subfolder of the page folder when missing and returns it ending in the separator.
std::string TalHtmlWriter::Subfolder(const char* name)
{
    const std::string folder = _m_PageFolder + name;
    CreateFolder(folder, "Cannot create " + folder + " directory!");
    return folder + TalPathDelimiter;
}

// An icon file already on disk is kept, so each icon id is fetched from the master database once
// per page folder, however many rows use it.
void TalHtmlWriter::ExportIcon(std::int32_t iconId)
{
    const std::string file = Subfolder("Icons") + Decimal(iconId) + ".bmp";
    std::error_code error;
    if (std::filesystem::exists(file, error))
        return;
    WriteFile(file, MimeIconBitmap(_m_Job.Master, iconId));
}

// Writes the catalog, volume and, for a folder export, folder lines, then the heading row with one
// heading per chosen column, in the order the rows write their cells.
void TalHtmlWriter::WriteHtmlHeader(TalExportOutput& out, int depth, std::int32_t folderId)
{
    const std::string prefix = Prefix(depth);
    Lines(out, PageStart);
    Lines(out, {"   td.file {border-top-color: silver; border-top-style: solid; border-top-width: "
                "0.01em; font-size: 0.6em}\n",
                "   td.folder_name {font-size: 0.6em; font-weight: bold}\n",
                "   td.folder {font-size: 0.6em}\n", CellSpacing, "  </style>\n", " </head>\n"});
    Lines(out, BodyStart);
    Lines(out, {"     <font face=\"tahoma, arial, helvetica, sans-serif\" style=\"font-size: "
                "0.8em; font-weight: bold\">\n",
                "      <br>\n"});
    out << "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;Catalog:&nbsp;&lt;&nbsp;"
        << HtmlText(_m_Source.CatalogName()) << "&nbsp;&gt;<br>\n";
    const TalExportSource::Volume volume = _m_Source.ReadVolume();
    // The icon file is written before the page refers to it.
    ExportIcon(volume.Type + 2);
    out << "<img align=\"top\" border=\"0\" src=\"" << prefix << "Icons/"
        << Decimal(volume.Type + 2) << ".bmp\">&nbsp;Volume:&nbsp;&nbsp;&lt;&nbsp;"
        << HtmlText(volume.Name) << "&nbsp;&gt;<br>\n";
    if (folderId >= 1)
    {
        ExportIcon(6);
        out << "<img align=\"top\" border=\"0\" src=\"" << prefix
            << "Icons/6.bmp\">&nbsp;Folder:&nbsp;&nbsp;&nbsp;&nbsp;&lt;&nbsp;"
            << HtmlText(_m_Source.FolderFullPath(folderId)) << "&nbsp;&gt;<br>\n";
    }
    Lines(out, {"      <br>\n", InnerTable, HeadingRow, NameHeading});
    const std::array<int, 7> widths = ColumnWidths(_m_Options);
    const char* const labels[7] = {"Path", "Creation time", "Last write time", "Last access time",
                                   "Size", "Attributes",    "Comment"};
    for (int i = 0; i < 7; ++i)
        if (widths[i] > 0)
            Heading(out, widths[i], labels[i]);
    out << "       </tr>\n";
}

void TalHtmlWriter::WriteHtmlFooter(TalExportOutput& out, int depth)
{
    // The program's link leads back to the top of the export.
    const std::string home =
        (depth == 0 ? std::string() : "../") + LinkSegment(_m_Names.RootFileName);
    Lines(out, {"      </table>\n", "      <hr>\n", "      <table border=\"0\" width=\"100%\">\n",
                "       <tr>\n", "        <td align=\"right\" cellspacing=\"0\">\n",
                "         <font size=\"-2\">\n"});
    out << "          Created by <a href=\"" << home
        << "\">Quarnel v" QUARNEL_VERSION_TEXT "</a>\n";
    Lines(out,
          {"         </font>\n", "        </td>\n", "       </tr>\n", "      </table>\n",
           "     </font>\n", "    </td>\n", "   </tr>\n", "  </table>\n", " </body>\n", "</html>"});
}

void TalHtmlWriter::WriteHtmlFolder(std::int32_t folderId, const std::string& basePath, int depth,
                                    std::int32_t parentId)
{
    // A folder seen before in this export writes no page and no row contents, which ends a cycle
    // in the folder rows.
    if (!Enter(folderId))
        return;
    // The page folder must exist before any page, icon or picture goes into it; only the root call
    // creates it.
    if (depth == 0)
        CreateFolder(_m_Names.HtmlFolder + _m_Names.HtmlBaseName,
                     "Cannot create " + _m_Names.HtmlFolder + _m_Names.HtmlBaseName +
                         " directory!");
    // The root page goes to the chosen file name; every other folder's page is its id plus .html
    // in the page folder, where links built from folder ids point.
    PageFile page(depth == 0 ? _m_Job.Options.FileName
                             : _m_PageFolder + Decimal(folderId) + ".html");
    TalExportOutput& out = page.Out;
    WriteHtmlHeader(out, depth, folderId);
    const std::string prefix = Prefix(depth);

    // Pages below the root open with a ".." row: at depth 1 back to the root page one folder up,
    // deeper to the parent folder's page beside it. One empty cell per chosen column keeps the row
    // aligned with the headings.
    if (depth >= 1)
    {
        const std::string parentLink =
            depth == 1 ? "../" + LinkSegment(_m_Names.RootFileName) : Decimal(parentId) + ".html";
        out << "<tr nowrap>\n"
            << "<td class=\"folder_name\"><a href=\"" << parentLink << "\">"
            << "<img align=\"middle\" border=\"0\" src=\"Icons/6.bmp\"></a>"
            << "&nbsp;&nbsp;<a href=\"" << parentLink << "\">"
            << "..</a></td>\n";
        const bool plain[6] = {_m_Options.FilePath,      _m_Options.CreationTime,
                               _m_Options.LastWriteTime, _m_Options.LastAccessTime,
                               _m_Options.Size,          _m_Options.Attributes};
        for (const bool chosen : plain)
            if (chosen)
                out << "<td class=\"folder\">&nbsp</td>\n";
        if (_m_Options.Comment)
            out << "<td class=\"folder\">&nbsp;</td>\n";
        out << "</tr>\n";
    }

    // Writes the chosen date cells in heading order: creation, last write, last access.
    const auto dates = [&](double creation, double lastWrite, double lastAccess, const char* open)
    {
        if (_m_Options.CreationTime)
            out << open << _m_Source.DateText(creation) << "</td>\n";
        if (_m_Options.LastWriteTime)
            out << open << _m_Source.DateText(lastWrite) << "</td>\n";
        if (_m_Options.LastAccessTime)
            out << open << _m_Source.DateText(lastAccess) << "</td>\n";
    };
    // Stop is checked before each subfolder; its row is written, then its whole page recursively,
    // while this page stays open with its text partly buffered.
    for (const TalExportFolder& folder : _m_Source.SubFolders(folderId))
    {
        if (StopRequested())
            break;
        ExportIcon(6);
        const std::string link = prefix + Decimal(folder.Id) + ".html";
        out << "<tr>\n"
            << "<td class=\"folder_name\"><a href=\"" << link << "\">"
            << "<img align=\"middle\" border=\"0\" src=\"" << prefix
            << "Icons/6.bmp\"></a>&nbsp;&nbsp;<a href=\"" << link << "\">" << HtmlText(folder.Name)
            << "</a></td>\n";
        if (_m_Options.FilePath)
            out << "<td class=\"folder\" nowrap>" << HtmlText(folder.Path) << "</td>\n";
        dates(folder.CreationTime, folder.LastWriteTime, folder.LastAccessTime,
              "<td nowrap class=\"folder\">");
        if (_m_Options.Size)
            out << "<td class=\"folder\">" << TalExportSource::SizeText(folder.Size) << "</td>\n";
        if (_m_Options.Attributes)
            out << "<td class=\"folder\">" << TalExportSource::AttributesText(folder.Attributes)
                << "</td>\n";
        if (_m_Options.Comment)
            out << "<td class=\"folder\">&nbsp;</td>\n";
        out << "</tr>\n";
        WriteHtmlFolder(folder.Id, TalExportSource::BasePathOf(folder), depth + 1, folderId);
    }

    // Files are skipped when only folders are exported or Stop came during the subfolders; the
    // page is still closed with its footer.
    if (!_m_Options.ExportOnlyFolders && !StopRequested())
    {
        // The folder's base path is escaped once and reused in every file row's Path cell.
        const std::string path = HtmlText(basePath);
        _m_Source.ForEachFile(
            folderId,
            [&](const TalExportFile& file)
            {
                // The thumbnail is read for every file; a row links to its picture when there is
                // one and images are on, otherwise to an archive listing when the archive has
                // entries and listings are on.
                const TalExportSource::Thumbnail thumbnail = _m_Source.ReadThumbnail(file.Id);
                const bool listed = _m_Source.HasArchiveEntries(file.Id);
                const bool linked = (listed && _m_Options.HtmlArchiveFilesList) ||
                                    (!thumbnail.Data.empty() && _m_Options.HtmlImages);
                // WriteLinkedFile writes the picture or archive page at once, before this row, so
                // the link points at a file that exists.
                const std::string target =
                    linked ? WriteLinkedFile(file, thumbnail.Data, thumbnail.DataType, listed,
                                             depth, folderId)
                           : std::string();
                const std::int32_t icon = _m_Icons.IconOf(file.Ext);
                ExportIcon(icon);
                // With comments on, a file without a description gets a non-breaking space so the
                // cell is not empty.
                const std::string comment =
                    !_m_Options.Comment ? std::string()
                    : file.CommentBlob.empty()
                        ? std::string("&nbsp;")
                        : CommentCell(_m_Source.CommentText(file.CommentBlob));
                out << "<tr nowrap>\n<td class=\"file\">";
                if (linked)
                    out << "<a href=\"" << target << "\">";
                out << "<img align=\"middle\" border=\"0\" src=\"" << prefix << "Icons/"
                    << Decimal(icon) << ".bmp\">";
                if (linked)
                    out << "</a>";
                out << "&nbsp;&nbsp;";
                if (linked)
                    out << "<a href=\"" << target << "\">";
                out << HtmlText(file.Name);
                if (!file.Ext.empty())
                    out << "." << HtmlText(file.Ext);
                if (linked)
                    out << "</a>";
                out << "</td>\n";
                if (_m_Options.FilePath)
                    out << "<td class=\"file\">" << path << "</td>\n";
                dates(file.CreationTime, file.LastWriteTime, file.LastAccessTime,
                      "<td class=\"file\">");
                if (_m_Options.Size)
                    out << "<td class=\"file\">" << TalExportSource::SizeText(file.Size)
                        << "</td>\n";
                if (_m_Options.Attributes)
                    out << "<td class=\"file\">" << TalExportSource::AttributesText(file.Attributes)
                        << "</td>\n";
                if (_m_Options.Comment)
                    out << "<td class=\"file\">" << comment << "</td>\n";
                out << "</tr>\n";
                // A false return makes ForEachFile stop after this row.
                return !StopRequested();
            });
    }
    // Footer and Flush run whether or not Stop came; a failing Flush raises to Write, and the
    // PageFile destructor then writes nothing more because the output is marked failed.
    WriteHtmlFooter(out, depth);
    out.Flush();
    // Lets Stop and the wait window respond after each finished page.
    FolderDone();
}

// A picture comes before an archive listing when both apply. Pictures are named by file id with
// .bmp for data type 1 and .jpg for any other, archive pages by file id with .html; the returned
// link carries the depth's prefix.
std::string TalHtmlWriter::WriteLinkedFile(const TalExportFile& file, const std::string& thumbnail,
                                           std::int32_t dataType, bool listed, int depth,
                                           std::int32_t folderId)
{
    const std::string prefix = Prefix(depth);
    if (!thumbnail.empty() && _m_Options.HtmlImages)
    {
        const std::string name = Decimal(file.Id) + (dataType == 1 ? ".bmp" : ".jpg");
        // The stored picture is decompressed before it is written, so the file holds the image
        // bytes.
        WriteFile(Subfolder("Images") + name, _m_Source.Decompress(thumbnail));
        return prefix + "Images/" + name;
    }
    if (listed && _m_Options.HtmlArchiveFilesList)
    {
        const std::string name = Decimal(file.Id) + ".html";
        WriteArchivePage(Subfolder("Htmls") + name, file, depth, folderId);
        return prefix + "Htmls/" + name;
    }
    return "#nogo";
}

// Written while the folder page listing the file is still open; the page sits in Htmls inside the
// page folder.
void TalHtmlWriter::WriteArchivePage(const std::string& fileName, const TalExportFile& file,
                                     int depth, std::int32_t folderId)
{
    PageFile page(fileName);
    TalExportOutput& out = page.Out;
    Lines(out, PageStart);
    Lines(out, {"   td.file {border-top-color: silver; border-top-style: solid; border-top-width: "
                "0.01em; font-size: 0.6em}\n",
                "   td.folder {border-top-color: silver; border-top-style: solid; "
                "border-top-width: 0.01em; font-size: 0.6em; font-weight: bold}\n",
                CellSpacing, "  </style>\n", " </head>\n"});
    Lines(out, BodyStart);
    Lines(out, {"     <font face=\"tahoma, arial, helvetica, sans-serif\" size=\"2\">\n",
                "      <br>\n", InnerTable, HeadingRow, NameHeading});
    Heading(out, 20, "Size");
    Heading(out, 20, "Date");
    Heading(out, 20, "Attributes");
    out << "       </tr>\n";
    // From the root page's archive the way back climbs out of Htmls and the page folder to the
    // root page; otherwise it goes one folder up to the listing folder's page.
    const std::string parentLink = depth == 0 ? "../../" + LinkSegment(_m_Names.RootFileName)
                                              : "../" + Decimal(folderId) + ".html";
    out << "<tr nowrap>\n<td class=\"folder\">&nbsp;&nbsp;<a href=\"" << parentLink
        << "\">..</a></td>\n"
        << "<td class=\"file\">&nbsp;</td><td class=\"file\">&nbsp;</td><td "
           "class=\"file\">&nbsp;</td></tr>\n";
    // A fresh set for each archive; level 0 with parent 0 reads the archive's top level.
    std::unordered_set<std::int32_t> walked;
    WriteArchiveRows(out, file.Id, 0, 0, walked);
    // Closed like the folder pages, so the page is complete without a browser's guessing.
    Lines(out, {"      </table>\n", "     </font>\n", "    </td>\n", "   </tr>\n", "  </table>\n",
                " </body>\n", "</html>"});
    out.Flush();
}

// Rows appear depth first: a directory's row, then its contents one level deeper, then its next
// sibling. Each level indents by two non-breaking spaces, so level 2 adds four; file rows get two
// more than directory rows.
void TalHtmlWriter::WriteArchiveRows(TalExportOutput& out, std::int32_t archiveId, int level,
                                     std::int32_t parentId,
                                     std::unordered_set<std::int32_t>& walked)
{
    // An entry listed as its own ancestor would be walked for ever.
    if (!walked.insert(parentId).second)
        return;
    std::string indent;
    for (int i = 0; i < level; ++i)
        indent += "&nbsp;&nbsp;";
    for (const TalExportEntry& entry : _m_Source.ArchiveLevel(archiveId, parentId))
    {
        if (StopRequested())
            break;
        const std::string date = _m_Source.DateText(entry.FileTime);
        const std::string attributes = TalExportSource::AttributesText(entry.Attributes);
        // Type 0 entries are directories, shown with Path and Name joined and the DIR marker in
        // place of a size.
        if (entry.Type == 0)
        {
            out << "<tr nowrap>\n<td class=\"folder\">&nbsp;&nbsp;" << indent
                << HtmlText(entry.Path + entry.Name) << "</td>\n"
                << "<td class=\"folder\">&lt;DIR&gt;</td>\n"
                << "<td class=\"folder\">" << date << "</td>\n"
                << "<td class=\"folder\">" << attributes << "</td>\n</tr>\n";
            WriteArchiveRows(out, archiveId, level + 1, entry.Id, walked);
            continue;
        }
        out << "<tr nowrap>\n<td class=\"file\">&nbsp;&nbsp;&nbsp;&nbsp;" << indent
            << HtmlText(entry.Name);
        if (!entry.Ext.empty())
            out << "." << HtmlText(entry.Ext);
        out << "</td>\n"
            << "<td class=\"file\">" << TalExportSource::SizeText(entry.Size) << "</td>\n"
            << "<td class=\"file\">" << date << "</td>\n"
            << "<td class=\"file\">" << attributes << "</td>\n</tr>\n";
    }
}

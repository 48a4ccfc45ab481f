/*
 * Writes the XML report: an XML declaration, the banner inside a comment, and a REPORT element
 * whose Title names the catalog, the volume and, when set, the folder. Next come nested ITEM
 * elements from a depth-first walk, each folder item enclosing its subtree, and finally the
 * closing tag. Names, extensions and paths pass through Name and so through TalXmlText::Value, and
 * descriptions pass through TalXmlText::CData. Write catches TalException separately for the
 * header, the walk and the close, so a failed walk still gets its root element closed.
 */
#include "export/TalXmlWriter.h"

#include "export/TalXmlText.h"
#include "platform/TalMessageSink.h"
#include "storage/TalException.h"

namespace
{
const char* const LineEnd = "\r\n";
} // namespace

TalXmlWriter::TalXmlWriter(const TalExportJob& job, TalStream* output)
    : TalExportWriter(job), _m_Out(output)
{
}

bool TalXmlWriter::Write()
{
    try
    {
        // A failing header returns at once, flushing what was written, without the closing tag.
        WriteHeader();
    }
    catch (const TalException& error)
    {
        TalMessageSink::ShowError(error.GetMessage());
        _m_Out.FlushAfterFailure();
        return false;
    }
    bool succeeded = true;
    try
    {
        // A failure here is reported but not returned yet, so the closing tag below still follows
        // the items written so far.
        Walk(_m_Job.FolderId, _m_Source.BasePath(_m_Job.FolderId), 0);
    }
    catch (const TalException& error)
    {
        TalMessageSink::ShowError(error.GetMessage());
        succeeded = false;
    }
    try
    {
        _m_Out << "</REPORT>";
        _m_Out.Flush();
    }
    catch (const TalException& error)
    {
        // Only the first error is shown; a close that fails after a failed walk just keeps the
        // result false.
        if (succeeded)
            TalMessageSink::ShowError(error.GetMessage());
        succeeded = false;
    }
    return succeeded;
}

std::string TalXmlWriter::Name(const std::string& stored) const
{
    return TalXmlText::Value(stored, _m_Options.XmlEscape);
}

void TalXmlWriter::WriteHeader()
{
    _m_Out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" << LineEnd << "<!--" << LineEnd;
    for (const std::string& line : BannerLines())
        _m_Out << line << LineEnd;
    _m_Out << "-->" << LineEnd;
    _m_Out << "<REPORT Title=\"Catalog: " << Name(_m_Source.CatalogName())
           << ", Volume: " << Name(_m_Source.ReadVolume().Name);
    if (_m_Job.FolderId >= 1)
        _m_Out << ", Folder: " << Name(_m_Source.FolderFullPath(_m_Job.FolderId));
    _m_Out << "\">" << LineEnd;
}

void TalXmlWriter::Element(const std::string& indent, const char* name, const std::string& value)
{
    _m_Out << indent << "  <" << name << ">" << value << "</" << name << ">" << LineEnd;
}

void TalXmlWriter::Dates(const std::string& indent, double creation, double lastWrite,
                         double lastAccess)
{
    if (_m_Options.CreationTime)
        Element(indent, "CREATIONTIME", _m_Source.DateText(creation));
    if (_m_Options.LastWriteTime)
        Element(indent, "LASTWRITETIME", _m_Source.DateText(lastWrite));
    if (_m_Options.LastAccessTime)
        Element(indent, "LASTACCESSTIME", _m_Source.DateText(lastAccess));
}

void TalXmlWriter::Walk(std::int32_t folderId, const std::string& basePath, int depth)
{
    if (!Enter(folderId))
        return;
    // Items at depth 0 sit two spaces under REPORT, and Element adds two more for their fields.
    // For example, depth 1 gives level 2: four spaces before ITEM and six before NAME.
    const int level = depth + 1;
    const std::string indent(static_cast<std::size_t>(level) * 2, ' ');
    for (const TalExportFolder& folder : _m_Source.SubFolders(folderId))
    {
        if (StopRequested())
            break;
        _m_Out << indent << "<ITEM ItemType=\"Folder\">" << LineEnd;
        Element(indent, "NAME", Name(folder.Name));
        if (_m_Options.FilePath)
            Element(indent, "PATH", Name(folder.Path));
        Dates(indent, folder.CreationTime, folder.LastWriteTime, folder.LastAccessTime);
        if (_m_Options.Size)
            Element(indent, "SIZE", TalExportSource::SizeText(folder.Size));
        if (_m_Options.Attributes)
            Element(indent, "ATTRIBUTES", TalExportSource::AttributesText(folder.Attributes));
        // The recursion comes before the closing tag, so subfolder items nest inside this folder's
        // ITEM; level becomes the child's depth.
        Walk(folder.Id, TalExportSource::BasePathOf(folder), level);
        _m_Out << indent << "</ITEM>" << LineEnd;
    }
    // Computed once per folder, so every file item in it repeats the same PATH value.
    const std::string path = _m_Options.FilePath ? Name(basePath) : std::string();
    if (!_m_Options.ExportOnlyFolders && !StopRequested())
        _m_Source.ForEachFile(
            folderId,
            [&](const TalExportFile& file)
            {
                // Read first: a description that fails leaves no half-written item.
                const std::string comment =
                    _m_Options.Comment ? TalXmlText::CData(_m_Source.CommentText(file.CommentBlob),
                                                           _m_Options.XmlEscapeComment)
                                       : std::string();
                _m_Out << indent << "<ITEM ItemType=\"File\">" << LineEnd;
                Element(indent, "NAME", Name(file.Name));
                Element(indent, "EXT", Name(file.Ext));
                if (_m_Options.FilePath)
                    Element(indent, "PATH", path);
                Dates(indent, file.CreationTime, file.LastWriteTime, file.LastAccessTime);
                if (_m_Options.Size)
                    Element(indent, "SIZE", TalExportSource::SizeText(file.Size));
                if (_m_Options.Attributes)
                    Element(indent, "ATTRIBUTES", TalExportSource::AttributesText(file.Attributes));
                // comment already holds CData's output, so only the section markers are added
                // here; folder items never get a COMMENT.
                if (_m_Options.Comment)
                    _m_Out << indent << "  <COMMENT><![CDATA[" << comment << "]]></COMMENT>"
                           << LineEnd;
                _m_Out << indent << "</ITEM>" << LineEnd;
                // False once a stop is requested, returned only after the item's closing tag is
                // written.
                return !StopRequested();
            });
    FolderDone();
}

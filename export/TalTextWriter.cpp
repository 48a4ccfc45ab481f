/*
 * Writes the indented text listing through _m_Out. Write runs WriteHeader and then Walk from the
 * job's folder inside WriteFlushed. Walk writes one line per subfolder and recurses right after
 * it, so each subtree follows its folder's line. It then writes one line per file unless only
 * folders are exported. The optional columns appear in WriteHeader's heading order, so a column
 * added in one place has to be added in the others. A stop request is checked before each
 * subfolder and after each file line.
 */
#include "export/TalTextWriter.h"

namespace
{
const char* const LineEnd = "\r\n";

std::string Indent(int depth)
{
    std::string indent;
    for (int i = 0; i < depth; ++i)
        indent += "| ";
    return indent;
}
} // namespace

TalTextWriter::TalTextWriter(const TalExportJob& job, TalStream* output)
    : TalExportWriter(job), _m_Out(output)
{
}

bool TalTextWriter::Write()
{
    return WriteFlushed(_m_Out,
                        [this]
                        {
                            WriteHeader();
                            Walk(_m_Job.FolderId, _m_Source.BasePath(_m_Job.FolderId), 0);
                        });
}

void TalTextWriter::WriteHeader()
{
    for (const std::string& line : BannerLines())
        _m_Out << line << LineEnd;
    _m_Out << LineEnd;
    _m_Out << "Catalog: " << _m_Source.CatalogName() << LineEnd;
    _m_Out << "Volume: " << _m_Source.ReadVolume().Name << LineEnd;
    if (_m_Job.FolderId >= 1)
        _m_Out << "Folder: " << _m_Source.FolderFullPath(_m_Job.FolderId) << LineEnd;
    _m_Out << LineEnd;

    // Each entry pairs an option with its heading and an underline of the same length. The order
    // here must match the order in which Walk and Dates write the values.
    const struct
    {
        bool chosen;
        const char* heading;
        const char* underline;
    } columns[] = {{_m_Options.FilePath, "\tPath", "\t----"},
                   {_m_Options.CreationTime, "\tCreation Time", "\t-------------"},
                   {_m_Options.LastWriteTime, "\tLast Write Time", "\t---------------"},
                   {_m_Options.LastAccessTime, "\tLast Access Time", "\t----------------"},
                   {_m_Options.Size, "\t\tSize", "\t\t----"},
                   {_m_Options.Attributes, "\tAttributes", "\t----------"},
                   {_m_Options.Comment, "\tComment", "\t-------"}};
    _m_Out << "Name\t\t\tExtension";
    for (const auto& column : columns)
        if (column.chosen)
            _m_Out << column.heading;
    _m_Out << LineEnd << "----\t\t\t---------";
    for (const auto& column : columns)
        if (column.chosen)
            _m_Out << column.underline;
    _m_Out << LineEnd;
}

void TalTextWriter::NameColumn(const std::string& indent, const char* mark, const std::string& name)
{
    _m_Out << indent << mark << name;
    // A name under 8 bytes gets a second tab: "readme" ends with two tabs, "document" with one.
    if (name.size() < 8)
        _m_Out << "\t";
    _m_Out << "\t";
}

void TalTextWriter::Dates(double creation, double lastWrite, double lastAccess)
{
    if (_m_Options.CreationTime)
        _m_Out << "\t" << _m_Source.DateText(creation);
    if (_m_Options.LastWriteTime)
        _m_Out << "\t" << _m_Source.DateText(lastWrite);
    if (_m_Options.LastAccessTime)
        _m_Out << "\t" << _m_Source.DateText(lastAccess);
}

void TalTextWriter::Walk(std::int32_t folderId, const std::string& basePath, int depth)
{
    if (!Enter(folderId))
        return;
    const std::string indent = Indent(depth);
    for (const TalExportFolder& folder : _m_Source.SubFolders(folderId))
    {
        if (StopRequested())
            break;
        NameColumn(indent, "+->", folder.Name);
        // <DIR> stands in the Extension column of a folder line.
        _m_Out << "<DIR>\t";
        if (_m_Options.FilePath)
            _m_Out << "\t" << folder.Path;
        Dates(folder.CreationTime, folder.LastWriteTime, folder.LastAccessTime);
        if (_m_Options.Size)
            _m_Out << "\t" << TalExportSource::SizeText(folder.Size);
        if (_m_Options.Attributes)
            _m_Out << "\t" << TalExportSource::AttributesText(folder.Attributes);
        // Folders carry no description, but the empty field keeps the tab count of a file line.
        if (_m_Options.Comment)
            _m_Out << "\t";
        _m_Out << LineEnd;
        // The child's full path is derived from the folder record here and handed down, and the
        // file lines below use it as their Path column.
        Walk(folder.Id, TalExportSource::BasePathOf(folder), depth + 1);
    }
    if (!_m_Options.ExportOnlyFolders && !StopRequested())
        _m_Source.ForEachFile(
            folderId,
            [&](const TalExportFile& file)
            {
                // Read first: a failing description leaves no half line.
                const std::string comment =
                    _m_Options.Comment ? _m_Source.CommentText(file.CommentBlob) : std::string();
                NameColumn(indent, "|-", file.Name);
                _m_Out << file.Ext << "\t";
                if (_m_Options.FilePath)
                    _m_Out << "\t" << basePath;
                Dates(file.CreationTime, file.LastWriteTime, file.LastAccessTime);
                if (_m_Options.Size)
                    _m_Out << "\t" << TalExportSource::SizeText(file.Size);
                if (_m_Options.Attributes)
                    _m_Out << "\t" << TalExportSource::AttributesText(file.Attributes);
                if (_m_Options.Comment)
                    _m_Out << "\t" << comment;
                _m_Out << LineEnd;
                // False once a stop is requested, returned only after this line is complete, so
                // the walk can end after a whole line.
                return !StopRequested();
            });
    FolderDone();
}

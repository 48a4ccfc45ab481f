/*
 * Writes the CSV export: the constructor turns the options into the three delimiter strings, and
 * Write emits the header row and then walks the folder tree from the job's folder, all through
 * _m_Out. Each row starts with a quoted name, and every later field is preceded by the column
 * delimiter. The optional columns line up with the header only because WriteHeader, Dates and Walk
 * test the options in the same order. Walk is recursive: it writes a folder's subfolder rows, then
 * its file rows, then runs the same walk for each subfolder. Each of these loops ends early once
 * Stop is requested.
 */
#include "export/TalCsvWriter.h"

// The delimiters are turned into text once here, so every row of the run uses the same strings.
TalCsvWriter::TalCsvWriter(const TalExportJob& job, TalStream* output)
    : TalExportWriter(job), _m_Out(output), _m_ColumnDelimiter(_m_Options.ColumnDelimiter()),
      _m_RowDelimiter(_m_Options.RowDelimiter()), _m_StringDelimiter(_m_Options.StringDelimiter())
{
}

bool TalCsvWriter::Write()
{
    // The header and the walk run inside WriteFlushed, and its result is what Write reports.
    return WriteFlushed(_m_Out,
                        [this]
                        {
                            WriteHeader();
                            Walk(_m_Job.FolderId, _m_Source.BasePath(_m_Job.FolderId));
                        });
}

void TalCsvWriter::Quoted(std::string_view value)
{
    _m_Out << _m_StringDelimiter;
    const std::string_view delimiter = _m_StringDelimiter;
    std::size_t start = 0;
    if (!delimiter.empty())
    {
        // Each pass copies the text up to and including the next delimiter, then writes the
        // delimiter once more. With delimiter " the value a"b becomes "a""b". An empty delimiter
        // skips the loop, so the value goes out bare.
        for (std::size_t at = value.find(delimiter); at != std::string_view::npos;
             at = value.find(delimiter, start))
        {
            _m_Out << value.substr(start, at + delimiter.size() - start) << delimiter;
            start = at + delimiter.size();
        }
    }
    _m_Out << value.substr(start) << _m_StringDelimiter;
}

void TalCsvWriter::Column(std::string_view value)
{
    _m_Out << _m_ColumnDelimiter;
    Quoted(value);
}

void TalCsvWriter::Dates(double creation, double lastWrite, double lastAccess)
{
    if (_m_Options.CreationTime)
        Column(_m_Source.DateText(creation));
    if (_m_Options.LastWriteTime)
        Column(_m_Source.DateText(lastWrite));
    if (_m_Options.LastAccessTime)
        Column(_m_Source.DateText(lastAccess));
}

void TalCsvWriter::WriteHeader()
{
    Quoted("Name");
    Column("Extension");
    // The labels follow the order in which Dates and Walk add the optional columns: path, the
    // three times, size, attributes, comment.
    const struct
    {
        bool chosen;
        const char* label;
    } columns[] = {{_m_Options.FilePath, "Path"},
                   {_m_Options.CreationTime, "Creation Time"},
                   {_m_Options.LastWriteTime, "Last Write Time"},
                   {_m_Options.LastAccessTime, "Last Access Time"},
                   {_m_Options.Size, "Size"},
                   {_m_Options.Attributes, "Attributes"},
                   {_m_Options.Comment, "Comment"}};
    for (const auto& column : columns)
        if (column.chosen)
            Column(column.label);
    _m_Out << _m_RowDelimiter;
}

void TalCsvWriter::Walk(std::int32_t folderId, const std::string& basePath)
{
    // When Enter refuses the folder, none of its rows is written and FolderDone is not called for
    // it.
    if (!Enter(folderId))
        return;
    const std::vector<TalExportFolder> folders = _m_Source.SubFolders(folderId);
    for (const TalExportFolder& folder : folders)
    {
        if (StopRequested())
            break;
        Quoted(folder.Name);
        Column("<DIR>");
        if (_m_Options.FilePath)
            Column(folder.Path);
        Dates(folder.CreationTime, folder.LastWriteTime, folder.LastAccessTime);
        // The size goes out unquoted, after a bare column delimiter.
        if (_m_Options.Size)
            _m_Out << _m_ColumnDelimiter << TalExportSource::SizeText(folder.Size);
        if (_m_Options.Attributes)
            Column(TalExportSource::AttributesText(folder.Attributes));
        // Folders have no comment, so an empty quoted field keeps the row as wide as the header.
        if (_m_Options.Comment)
            Column("");
        _m_Out << _m_RowDelimiter;
    }
    if (!_m_Options.ExportOnlyFolders && !StopRequested())
        _m_Source.ForEachFile(
            folderId,
            [&](const TalExportFile& file)
            {
                // Read first: a failing description leaves no half row.
                const std::string comment =
                    _m_Options.Comment ? _m_Source.CommentText(file.CommentBlob) : std::string();
                Quoted(file.Name);
                Column(file.Ext);
                if (_m_Options.FilePath)
                    Column(basePath);
                Dates(file.CreationTime, file.LastWriteTime, file.LastAccessTime);
                if (_m_Options.Size)
                    _m_Out << _m_ColumnDelimiter << TalExportSource::SizeText(file.Size);
                if (_m_Options.Attributes)
                    Column(TalExportSource::AttributesText(file.Attributes));
                if (_m_Options.Comment)
                    Column(comment);
                _m_Out << _m_RowDelimiter;
                // Returning false once Stop is requested lets the file loop end after the current
                // row.
                return !StopRequested();
            });
    for (const TalExportFolder& folder : folders)
    {
        if (StopRequested())
            break;
        // Each subfolder's base path is taken from its own row rather than built from the parent's
        // path.
        Walk(folder.Id, TalExportSource::BasePathOf(folder));
    }
    FolderDone();
}

/*
 * Runs one export. Validate checks the options and the root, and FileRefusal keeps the output away
 * from the open catalog and settings databases. Run shows the first refusal and stops; otherwise
 * it opens the output file (except for HTML), picks the writer by format and lets it write inside
 * one transaction on the catalog. The transaction is committed only when the writer reports
 * success, and a TalException from opening or writing is shown and becomes Failed. A successful
 * write is reported as Stopped when the observer says Stop was requested, else as Completed.
 */
#include "export/TalExport.h"

#include "core/TalCatalogText.h"
#include "export/TalCsvWriter.h"
#include "export/TalExportObserver.h"
#include "export/TalHtmlWriter.h"
#include "export/TalTextWriter.h"
#include "export/TalXmlWriter.h"
#include "platform/TalMessageSink.h"
#include "storage/TalException.h"
#include "storage/TalFileStream.h"
#include "storage/TalSQLiteDatabase.h"
#include "storage/TalTransaction.h"

#include <filesystem>
#include <memory>
#include <system_error>

namespace
{
bool SameFile(const std::string& a, const std::string& b)
{
    // The error_code overload does not throw: a name that does not exist, or cannot be compared,
    // sets the error and counts as a different file. Empty names never match.
    std::error_code error;
    return !a.empty() && !b.empty() && std::filesystem::equivalent(a, b, error) && !error;
}

// Emptying the catalog or the settings file to write an export into it would
// destroy it: such a name is refused before anything is opened.
std::string DatabaseFileRefusal(const TalExportJob& job)
{
    const std::string& file = job.Options.FileName;
    // Both the catalog and the settings database are checked; a null connection is skipped.
    for (TalSQLiteDatabase* database : {job.Catalog, job.Master})
        if (database != nullptr && SameFile(file, database->GetFileName()))
            return "Cannot export into " + file + ": it is an open database!";
    return {};
}

std::unique_ptr<TalExportWriter> MakeWriter(const TalExportJob& job, TalStream* output)
{
    switch (job.Options.ExportAs)
    {
    case TalExportOptions::Format::Csv:
        return std::make_unique<TalCsvWriter>(job, output);
    case TalExportOptions::Format::Text:
        return std::make_unique<TalTextWriter>(job, output);
    case TalExportOptions::Format::Html:
        // The HTML writer is handed no stream, since it is the one format for which Run opens no
        // file.
        return std::make_unique<TalHtmlWriter>(job);
    // Any format other than the first three falls here and is written as XML.
    default:
        return std::make_unique<TalXmlWriter>(job, output);
    }
}
} // namespace

std::string TalExport::Validate(const TalExportOptions& options, std::int32_t volumeId,
                                std::int32_t folderId)
{
    if (TalCatalogText::Trim(options.FileName).empty())
        return "Please enter a filename!";
    // -1 is the unset value of the window's context, so an export without a chosen root stops
    // here.
    if (volumeId < 0 || folderId < 0)
        return "Internal error!";
    if (options.ConvertCommentCRLF && options.CommentCRLF == TalExportOptions::Other &&
        options.CommentCRLFChar == 0)
        return "Please enter a delimiter for CR/LF conversion!";
    if (options.ExportAs == TalExportOptions::Format::Csv)
    {
        if (options.CsvColumnDelimiter == TalExportOptions::Other &&
            options.CsvColumnDelimiterChar == 0)
            return "Please enter a column delimiter!";
        if (options.CsvRowDelimiter == TalExportOptions::Other && options.CsvRowDelimiterChar == 0)
            return "Please enter a row delimiter!";
        if (options.CsvStringDelimiter == 0)
            return "Please enter a string delimiter!";
    }
    return {};
}

std::string TalExport::FileRefusal(const TalExportJob& job)
{
    return DatabaseFileRefusal(job);
}

TalExport::Outcome TalExport::Run(const TalExportJob& job)
{
    const std::string refusal = Validate(job.Options, job.VolumeId, job.FolderId);
    if (!refusal.empty())
    {
        TalMessageSink::ShowError(refusal);
        return Outcome::Refused;
    }
    const std::string sameFile = FileRefusal(job);
    if (!sameFile.empty())
    {
        TalMessageSink::ShowError(sameFile);
        return Outcome::Refused;
    }

    std::unique_ptr<TalFileStream> file;
    // A failure to create the file ends the run as Failed before any transaction starts.
    if (job.Options.ExportAs != TalExportOptions::Format::Html)
    {
        try
        {
            file = std::make_unique<TalFileStream>(job.Options.FileName.c_str(), false, 2, 0, 0);
        }
        catch (const TalException& error)
        {
            TalMessageSink::ShowError(error.GetMessage());
            return Outcome::Failed;
        }
    }

    bool succeeded = false;
    try
    {
        // One read transaction: every statement of the export sees the same catalog.
        TalTransaction transaction(job.Catalog);
        succeeded = MakeWriter(job, file.get())->Write();
        // Commit happens only after a successful write. On failure or an exception, the
        // transaction leaves scope uncommitted.
        if (succeeded)
            transaction.Commit();
    }
    catch (const TalException& error)
    {
        TalMessageSink::ShowError(error.GetMessage());
        succeeded = false;
    }
    // The output stream is released before any outcome is returned.
    file.reset();
    if (!succeeded)
        return Outcome::Failed;
    // Stop is consulted only after a successful write, so an export the writer ended cleanly on
    // Stop reports Stopped, not Failed.
    if (job.Observer != nullptr && job.Observer->StopRequested())
        return Outcome::Stopped;
    return Outcome::Completed;
}

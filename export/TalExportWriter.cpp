/*
 * Holds what the format writers share: a copy of the job, the row source built from it, the
 * banner, the Stop and progress hooks, the guard against walking a folder twice, and a wrapper
 * that shows a TalException from a write body while keeping what was written before it.
 */
#include "export/TalExportWriter.h"

#include "export/TalExportObserver.h"
#include "export/TalExportOutput.h"
#include "platform/TalMessageSink.h"
#include "storage/TalException.h"

// _m_Options refers to the Options inside the stored job copy, which is declared first and so
// built first; it stays valid for the writer's whole life.
TalExportWriter::TalExportWriter(const TalExportJob& job)
    : _m_Job(job), _m_Options(_m_Job.Options),
      _m_Source(job.Catalog, job.VolumeId, job.Options, job.DateTimeFormat)
{
}

std::vector<std::string> TalExportWriter::BannerLines()
{
    // 46 characters wide. No two hyphens in a row: the XML output puts the
    // banner inside a comment, where "--" is not allowed.
    const char* const lines[] = {
        "Quarnel v" QUARNEL_VERSION_TEXT,
        "Disk cataloging software",
        "Listing exported from a Quarnel catalog.",
        "Sizes in bytes; times in local time.",
        "Names and paths as stored in the catalog.",
    };
    // Each line is "* " plus the text, resized to 44 characters (padded with blanks, or cut when
    // over 42) plus " *", so every line matches the 46-asterisk border.
    const std::string border(46, '*');
    std::vector<std::string> banner{border};
    for (const char* line : lines)
    {
        std::string text = "* ";
        text += line;
        text.resize(44, ' ');
        banner.push_back(text + " *");
    }
    banner.push_back(border);
    return banner;
}

bool TalExportWriter::StopRequested() const
{
    return _m_Job.Observer != nullptr && _m_Job.Observer->StopRequested();
}

void TalExportWriter::FolderDone()
{
    if (_m_Job.Observer != nullptr)
        _m_Job.Observer->ProcessMessages();
}

bool TalExportWriter::Enter(std::int32_t folderId)
{
    return _m_Walked.insert(folderId).second;
}

// When body throws, out still holds its unwritten text and FlushAfterFailure writes it; when the
// flush itself failed, the output is marked failed and the second flush only empties it. Other
// exception types pass through unshown.
bool TalExportWriter::WriteFlushed(TalExportOutput& out, const std::function<void()>& body)
{
    try
    {
        body();
        out.Flush();
        return true;
    }
    catch (const TalException& error)
    {
        TalMessageSink::ShowError(error.GetMessage());
    }
    out.FlushAfterFailure();
    return false;
}

#pragma once

#include "export/TalExportWriter.h"

#include <string>

// One export as the window's "Export" and quarnel-cli run it: the checks,
// the output file, the chosen writer inside one transaction on the catalog
// (committed when the writer succeeds, stopped otherwise). Messages go
// through ShowError.
class TalExport
{
  public:
    enum class Outcome
    {
        Refused,   // a check failed; nothing was written
        Completed, // written to the end
        Stopped,   // Stop ended the walks; what is written is well-formed
        Failed     // a failure, shown; what was written before it stays
    };

    // The first check that fails, in the window's order, as its message;
    // empty when the export may start. The comment delimiter is checked only
    // with the conversion on, the CSV ones only for CSV.
    static std::string Validate(const TalExportOptions& options, std::int32_t volumeId,
                                std::int32_t folderId);

    // Refuses an output that is one of the open databases; empty when it is not.
    static std::string FileRefusal(const TalExportJob& job);

    // Validates (the message shown), then writes. The job's options name the
    // format and the file.
    static Outcome Run(const TalExportJob& job);
};

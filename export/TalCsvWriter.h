#pragma once

#include "export/TalExportOutput.h"
#include "export/TalExportWriter.h"

#include <string>
#include <string_view>

class TalStream;

// Comma-separated values: a header row, then for each folder from the export
// root down its subfolders' rows, its files' rows, and the same for each
// subfolder in turn. A value holding the string delimiter has it doubled
// inside, so the field does not end early.
class TalCsvWriter : public TalExportWriter
{
  public:
    // output: the emptied export file, not owned.
    TalCsvWriter(const TalExportJob& job, TalStream* output);
    bool Write() override;

  private:
    void WriteHeader();
    // basePath: the folder's full path, read once by its parent's walk.
    void Walk(std::int32_t folderId, const std::string& basePath);
    void Quoted(std::string_view value);
    void Column(std::string_view value);
    void Dates(double creation, double lastWrite, double lastAccess);

    TalExportOutput _m_Out;
    const std::string _m_ColumnDelimiter;
    const std::string _m_RowDelimiter;
    const std::string _m_StringDelimiter;
};

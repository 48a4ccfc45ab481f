#pragma once

#include "export/TalExportOutput.h"
#include "export/TalExportWriter.h"

#include <string>

class TalStream;

// The indented text listing: a banner and the catalog, volume and folder
// names, a heading line with its underlines, then one line per folder
// ("+->", its subtree right below it) and per file ("|-"), with "| " for
// each level of depth and tab-separated columns.
class TalTextWriter : public TalExportWriter
{
  public:
    // output: the emptied export file, not owned.
    TalTextWriter(const TalExportJob& job, TalStream* output);
    bool Write() override;

  private:
    void WriteHeader();
    // basePath: the folder's full path, read once by its parent's walk.
    void Walk(std::int32_t folderId, const std::string& basePath, int depth);
    void NameColumn(const std::string& indent, const char* mark, const std::string& name);
    void Dates(double creation, double lastWrite, double lastAccess);

    TalExportOutput _m_Out;
};

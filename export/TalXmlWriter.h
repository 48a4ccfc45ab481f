#pragma once

#include "export/TalExportOutput.h"
#include "export/TalExportWriter.h"

#include <string>

class TalStream;

// The XML report: a declaration, the banner in a comment, one REPORT element
// titled with the catalog, volume and folder, and nested ITEM elements for
// folders (their contents inside them) and files. "</REPORT>" ends the file
// also after a stop (every open ITEM closed first) or a failure (open items
// left as they are); after a failed header nothing more is written.
class TalXmlWriter : public TalExportWriter
{
  public:
    // output: the emptied export file, not owned.
    TalXmlWriter(const TalExportJob& job, TalStream* output);
    bool Write() override;

  private:
    void WriteHeader();
    // basePath: the folder's full path, read once by its parent's walk.
    void Walk(std::int32_t folderId, const std::string& basePath, int depth);
    void Element(const std::string& indent, const char* name, const std::string& value);
    void Dates(const std::string& indent, double creation, double lastWrite, double lastAccess);
    std::string Name(const std::string& stored) const;

    TalExportOutput _m_Out;
};

#pragma once

#include "catalog/TalSearchCriteria.h"
#include "catalog/TalSearchStatement.h"

#include <cstdint>
#include <string>

// Turns search criteria into the folder and file statements of one volume.
class TalSearchStatements
{
  public:
    // Part of the trimmed pattern before its last full stop (when that stop is
    // not the first character), else all of it; * becomes % and ? becomes _.
    static std::string NamePattern(const std::string& text);
    // The whole trimmed pattern with * as % and ? as _: a folder has no
    // extension of its own, so its whole name is matched against all of it.
    static std::string FolderPattern(const std::string& text);
    // Part after that last full stop (maybe empty); empty when there is none.
    static std::string ExtPattern(const std::string& text);
    // An optional "-" and the leading digits; text without digits reads 0.
    static std::int64_t ReadSize(const std::string& text);
    static std::int64_t SizeInBytes(const std::string& text, int unit);
    // The message that refuses the criteria, or empty when they can run.
    static std::string Validate(const TalSearchCriteria& criteria);

    // folderPath/folderName: the scope folder's stored Path and Name (scope 2 only).
    static TalSearchStatement Folders(const TalSearchCriteria& criteria, std::int32_t volumeId,
                                      const std::string& folderPath, const std::string& folderName);
    static TalSearchStatement Files(const TalSearchCriteria& criteria, std::int32_t volumeId,
                                    const std::string& folderPath, const std::string& folderName);

    // The entries of the volume's archives: file entries by name and extension
    // as files, folder entries (unless only files are asked for) by their whole
    // name as folders. Entries keep one time, matched by the last-write range;
    // with a creation or last-access range no entry matches. The folder scope
    // takes the archives in and below the folder.
    static TalSearchStatement ArchiveEntries(const TalSearchCriteria& criteria,
                                             std::int32_t volumeId, const std::string& folderPath,
                                             const std::string& folderName);

  private:
    static void AddConditions(TalSearchStatement& statement, const TalSearchCriteria& criteria,
                              const std::string& column);
    static std::string OrderLine(const TalSearchCriteria& criteria, const std::string& table,
                                 bool files);
};

#pragma once

#include "browse/CatalogItemInfo.h"
#include "browse/TalFileListOrder.h"
#include "storage/TalSQLiteDatabase.h"

#include <string>

class TalFileListTarget;
class TalWaitIndicator;

// The sort clauses the lists use; they last for the run of the application.
struct TalFileListClauses
{
    std::string Folders = TalFileListOrder::InitialFolders;
    std::string Files = TalFileListOrder::InitialFiles;
    std::string Archive = TalFileListOrder::InitialArchive;
    std::string Volumes = TalFileListOrder::InitialVolumes;
};

// Fills the file list for a node of the catalog tree: a catalog lists its
// volumes, a volume or folder its folders then files, a catalogued archive
// its top level in the archive list (with the archive file's description).
// Everything runs in one transaction on the catalog connection with the
// progress routine installed and the wait window up; a failure rolls back,
// ends the list update and shows the message through ShowError.
class TalFileListFiller
{
  public:
    static constexpr int ProgressSteps = 10;

    TalFileListFiller(TalSQLiteDatabase* catalogDatabase, TalFileListTarget* target);

    void SetProgressRoutine(TalSQLiteDatabase::ProgressRoutine routine) { _m_Progress = routine; }
    void SetWaitIndicator(TalWaitIndicator* wait) { _m_Wait = wait; }

    // node null: nothing selected. invalidCatalog: the node is a catalog
    // whose file could not be read. False when a statement failed.
    bool FillFileList(const CatalogItemInfo* node, bool invalidCatalog,
                      const TalFileListClauses& clauses);

  private:
    void FillArchive(const CatalogItemInfo& node, const TalFileListClauses& clauses);

    TalSQLiteDatabase* _m_Database;
    TalFileListTarget* _m_Target;
    TalSQLiteDatabase::ProgressRoutine _m_Progress = nullptr;
    TalWaitIndicator* _m_Wait = nullptr;
};

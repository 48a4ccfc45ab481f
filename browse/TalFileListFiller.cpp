/*
 * Fills the file list target for the node selected in the catalog tree. FillFileList clears the
 * list when there is no node or the catalog is invalid. Otherwise it installs the progress
 * routine, raises the wait window and opens a transaction. It then dispatches on the node's kind
 * to a TalFileListReader that feeds the target row by row. Archives and disc images go through
 * FillArchive, which shows the archive's top level and its stored description. A TalException ends
 * the target's update and is reported only after the progress routine and the wait window have
 * been removed.
 */
#include "browse/TalFileListFiller.h"

#include "browse/TalArchiveListing.h"
#include "browse/TalFileListReader.h"
#include "browse/TalFileListTarget.h"
#include "browse/TalStoredBlob.h"
#include "platform/TalMessageSink.h"
#include "platform/TalWaitIndicator.h"
#include "storage/TalException.h"
#include "storage/TalTransaction.h"

TalFileListFiller::TalFileListFiller(TalSQLiteDatabase* catalogDatabase, TalFileListTarget* target)
    : _m_Database(catalogDatabase), _m_Target(target)
{
}

bool TalFileListFiller::FillFileList(const CatalogItemInfo* node, bool invalidCatalog,
                                     const TalFileListClauses& clauses)
{
    // This path touches no database, progress routine or wait window, and it counts as success.
    if (node == nullptr || invalidCatalog)
    {
        _m_Target->ClearFiles();
        return true;
    }
    std::string failure;
    try
    {
        if (_m_Progress != nullptr)
            _m_Database->SetProgressRoutine(ProgressSteps, _m_Progress);
        if (_m_Wait != nullptr)
            _m_Wait->ShowWaitWindow();
        // Commit is reached only after every read and EndUpdate have succeeded; a thrown
        // TalException skips it.
        TalTransaction transaction(_m_Database);
        TalFileListReader reader(_m_Database);
        const auto add = [this](VolumeItemInfo& item) { _m_Target->AddFileItem(item); };
        switch (node->Kind)
        {
        case CatalogNodeKind::Catalog:
            // BeginFilesUpdate is called only for the kinds listed here, yet EndUpdate below runs
            // for every kind, including the default one.
            _m_Target->BeginFilesUpdate();
            reader.ReadVolumes(add, clauses.Volumes);
            break;
        case CatalogNodeKind::Volume:
        case CatalogNodeKind::Folder:
        {
            _m_Target->BeginFilesUpdate();
            // Passing true for a volume makes the reader query parent 0 and ignore node->Id.
            const TalFileListReader::Counts counts =
                reader.ReadFolderContents(node->VolumeId, node->Kind == CatalogNodeKind::Volume,
                                          node->Id, clauses.Folders, clauses.Files, add);
            _m_Target->ShowFileListCounts(counts.Folders, counts.Files);
            break;
        }
        case CatalogNodeKind::Archive:
        case CatalogNodeKind::DiscImage:
            FillArchive(*node, clauses);
            break;
        default:
            break;
        }
        _m_Target->EndUpdate();
        transaction.Commit();
    }
    catch (const TalException& error)
    {
        failure = error.GetMessage();
        // EndUpdate is repeated here so the target does not stay in update mode after a failed
        // read. The message is kept until the cleanup below has run.
        _m_Target->EndUpdate();
    }
    // The routine is removed only while the connection still has a handle.
    if (_m_Progress != nullptr && _m_Database->GetHandle() != nullptr)
        _m_Database->SetProgressRoutine(0, nullptr);
    if (_m_Wait != nullptr)
        _m_Wait->HideWaitWindow();
    if (failure.empty())
        return true;
    TalMessageSink::ShowError(failure);
    return false;
}

void TalFileListFiller::FillArchive(const CatalogItemInfo& node, const TalFileListClauses& clauses)
{
    TalFileListReader reader(_m_Database);
    // node.Id serves both as the archive id and as the parent entry's ParentId at the top level.
    const TalArchiveListing listing =
        TalArchiveListing::Top(reader, node.VolumeId, node.Id, node.Id, clauses.Archive);
    // An archive whose entries were not catalogued leaves the lists as they are.
    if (listing.Entries.empty())
        return;
    _m_Target->ShowArchiveListing(listing);
    _m_Target->ShowFileListCounts(listing.Folders, listing.Files);
    const TalFileListReader::StoredDescription description =
        reader.ReadFileDescription(node.VolumeId, node.Id);
    // An empty comment, which is also what a missing file row yields, starts the panel timer
    // instead of showing any text.
    if (description.Comment.empty())
        _m_Target->StartShowHidePanelTimer();
    else
        _m_Target->ShowDescriptionText(TalStoredBlob::DescriptionText(description.Comment));
}

// The duplicates window and "Find same content" as the main window drives them.
#include "app/TCatalogTreeNode.h"
#include "app/TMainForm.h"
#include "app/TalListView.h"
#include "core/VolumeItemInfo.h"
#include "platform/TalMessageSink.h"
#include "search/TDuplicatesForm.h"
#include "search/TSearchForm.h"
#include "search/TalSameContent.h"
#include "storage/TalException.h"
#include "storage/TalSQLiteDatabase.h"

#include <QAction>
#include <QMenu>
#include <QTreeWidget>

// Creates both actions at run time and adds them to MMTools and, after a separator, to PMFiles.
// AFindSameContent starts disabled, and UpdateActionStates enables it later.
void TMainForm::ConnectDuplicates()
{
    ADuplicates = new QAction("Duplicates...", this);
    ADuplicates->setObjectName("ADuplicates");
    ADuplicates->setStatusTip("Find files kept more than once in the catalogs");
    connect(ADuplicates, &QAction::triggered, this, &TMainForm::ADuplicatesExecute);
    MMTools->addAction(ADuplicates);

    AFindSameContent = new QAction("Find same content", this);
    AFindSameContent->setObjectName("AFindSameContent");
    AFindSameContent->setStatusTip("Show the files of the catalog with the same checksum");
    AFindSameContent->setEnabled(false); // until a file with a checksum is selected
    connect(AFindSameContent, &QAction::triggered, this, &TMainForm::AFindSameContentExecute);
    PMFiles->addSeparator();
    PMFiles->addAction(AFindSameContent);
}

void TMainForm::ADuplicatesExecute()
{
    // Every catalog of the tree that opens; the window reads each on a
    // connection of its own, so the open catalog stays as it is.
    std::vector<std::string> files;
    // Only top-level nodes, which are the catalogs, are collected. Invalid catalogs are left out.
    for (int i = 0; i < TVCatalogs->topLevelItemCount(); ++i)
    {
        const auto* node = dynamic_cast<TCatalogTreeNode*>(TVCatalogs->topLevelItem(i));
        if (node != nullptr && !node->IsInvalidCatalog())
            files.push_back(node->Info().Path);
    }
    // When no catalog qualifies, only a message is shown and the window does not open.
    if (files.empty())
    {
        TalMessageSink::ShowError("There are no catalogs!");
        return;
    }
    _m_Windows.Get<TDuplicatesForm>()->OpenDuplicates(files, WaitWindow(), _m_SizeFormat);
}

// True only for a selected file row whose checksum the open catalog can return.
bool TMainForm::SelectedFileHasChecksum() const
{
    const VolumeItemInfo* item = SelectedFileItem();
    // With no database object or no handle there is nothing to read, so the answer is false.
    if (item == nullptr || item->Kind != VolumeItemInfo::FileKind ||
        GetCatalogDatabase() == nullptr || GetCatalogDatabase()->GetHandle() == nullptr)
        return false;
    try
    {
        return TalSameContent(GetCatalogDatabase()).Checksum(item->VolumeId, item->Id).has_value();
    }
    catch (const TalException&)
    {
        return false; // an unreadable catalog offers nothing to compare
    }
}

// Reads the file's checksum, finds every file with the same checksum and hands them to the search
// window as results.
void TMainForm::AFindSameContentExecute()
{
    const VolumeItemInfo* item = SelectedFileItem();
    if (item == nullptr || item->Kind != VolumeItemInfo::FileKind)
        return;
    // Read on a connection of its own, as the search window reads its searches.
    const std::string catalogPath = GetCurrentCatalogPath();
    std::vector<TalSearchResult> results;
    try
    {
        // The local connection exists only inside the try block. A file with no checksum returns
        // from inside that block with a message.
        TalSQLiteDatabase catalog(TalSQLiteDatabase::LeaveThreadingAsIs,
                                  TalSQLiteDatabase::DefaultBusyTimeout);
        catalog.Open(catalogPath.c_str());
        TalSameContent same(&catalog);
        const auto checksum = same.Checksum(item->VolumeId, item->Id);
        if (!checksum)
        {
            TalMessageSink::ShowError("This file has no checksum!");
            return;
        }
        results = same.Find(*checksum);
    }
    catch (const TalException& error)
    {
        TalMessageSink::ShowError(error.what());
        return;
    }
    const TSearchForm::Context context = SearchContext();
    // One result gives the singular wording. For example, 3 results give "3 files with the same
    // content...".
    const std::string status =
        results.size() == 1 ? std::string("1 file with the same content...")
                            : std::to_string(results.size()) + " files with the same content...";
    // When ShowResults answers false, the results are dropped and a running search is reported.
    if (!SearchForm()->ShowResults(context, catalogPath, results, status))
        TalMessageSink::ShowError("A search is running!");
}

// The catalog tree while browsing: lazy loading one level ahead, the open
// pictures, the selection that follows the catalog file, the click handling
// and the comments of catalogs and volumes.
#include "actions/TalCatalogConnection.h"
#include "app/TCatalogTreeNode.h"
#include "app/TMainForm.h"
#include "app/TalListView.h"
#include "app/TalResizeWatcher.h"
#include "browse/TalCatalogTreeLoader.h"
#include "browse/TalFileListModel.h"
#include "browse/TalFileListReader.h"
#include "core/TalDisplayText.h"
#include "platform/TalMessageSink.h"
#include "platform/TalShellOpener.h"
#include "storage/TalException.h"
#include "storage/TalSQLiteDatabase.h"
#include "storage/TalTransaction.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QListView>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <QUrl>
#include <optional>

namespace
{
TCatalogTreeNode* NodeOf(QTreeWidgetItem* item)
{
    // Null for an item that is not a TCatalogTreeNode; every caller checks for that.
    return dynamic_cast<TCatalogTreeNode*>(item);
}

QTreeWidgetItem* RootOf(QTreeWidgetItem* item)
{
    // Climbs to the top-level node, which is the catalog; item must not be null.
    while (item->parent() != nullptr)
        item = item->parent();
    return item;
}
} // namespace

void TMainForm::ConnectBrowsing()
{
    // Connects the tree, both file lists and their headers, the open-from-original-location action
    // and the thumbnail's resize watcher. It is meant to run once, since every call adds another
    // connection.
    connect(TVCatalogs, &QTreeWidget::itemClicked, this, [this] { TVCatalogsClick(); });
    connect(TVCatalogs, &QTreeWidget::itemExpanded, this, &TMainForm::TVCatalogsExpanded);
    connect(TVCatalogs, &QTreeWidget::itemCollapsed, this, &TMainForm::TVCatalogsCollapsed);
    connect(TVCatalogs, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { TVCatalogsChange(current); });

    // LVFiles and LVArchivedFiles each show either a report view or a list view. Both views get
    // the same handlers, so the display style changes nothing about double-clicks or action
    // updates.
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(LVFiles->GetReportView()),
                                    static_cast<QAbstractItemView*>(LVFiles->GetListView())})
    {
        connect(view, &QAbstractItemView::doubleClicked, this, [this] { LVFilesDblClick(); });
        // _m_ActiveControl records which control the user last worked in. The selection handler
        // below updates the actions only while it is LVFiles.
        connect(view, &QAbstractItemView::pressed, this, [this] { _m_ActiveControl = LVFiles; });
        connect(view, &QAbstractItemView::clicked, this, [this] { UpdateActionStates(LVFiles); });
    }
    // Selection, not the current row: on a mouse press Qt moves the current row
    // before it selects, so the row read then would be the previous one.
    connect(LVFiles->GetReportView()->selectionModel(), &QItemSelectionModel::selectionChanged,
            this,
            [this]
            {
                LVFilesSelectItem();
                if (_m_ActiveControl == LVFiles)
                    UpdateActionStates(LVFiles);
            });
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now)
            {
                // Focus landing elsewhere, such as on a tool button or a menu, or on nothing,
                // leaves _m_ActiveControl unchanged, so it still names the last control the user
                // worked in.
                if (now == nullptr)
                    return;
                if (now == TVCatalogs || TVCatalogs->isAncestorOf(now))
                    _m_ActiveControl = TVCatalogs;
                else if (LVFiles->isAncestorOf(now))
                    _m_ActiveControl = LVFiles;
                else if (LVArchivedFiles->isAncestorOf(now))
                    _m_ActiveControl = LVArchivedFiles;
            });
    connect(TVCatalogs, &QTreeWidget::itemPressed, this, [this] { _m_ActiveControl = TVCatalogs; });
    connect(LVFiles->GetReportView()->header(), &QHeaderView::sectionClicked, this,
            &TMainForm::LVFilesColumnClick);

    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(LVArchivedFiles->GetReportView()),
          static_cast<QAbstractItemView*>(LVArchivedFiles->GetListView())})
    {
        connect(view, &QAbstractItemView::doubleClicked, this,
                [this] { LVArchivedFilesDblClick(); });
        connect(view, &QAbstractItemView::pressed, this,
                [this] { _m_ActiveControl = LVArchivedFiles; });
        connect(view, &QAbstractItemView::clicked, this,
                [this] { UpdateActionStates(LVArchivedFiles); });
    }
    connect(LVArchivedFiles->GetReportView()->header(), &QHeaderView::sectionClicked, this,
            &TMainForm::LVArchivedFilesColumnClick);

    ConnectAction(AOpenFromOriginalLocation, &TMainForm::AOpenFromOriginalLocationExecute);
    // Each resize of the media thumbnail area centres the thumbnail in it again.
    PMediaFileThumbnail->installEventFilter(
        new TalResizeWatcher(this, [this] { CentreMediaThumbnail(); }));
    // The desktop opens files with their default application; a test may have
    // put its own recorder in place first.
    if (!TalShellOpener::HasHandler())
        TalShellOpener::SetHandler(
            [](const std::string& path) {
                return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
            });
}

bool TMainForm::IsInvalidCatalog(const QTreeWidgetItem* node)
{
    // Errors on a catalog whose caption carries this marker are not reported: callers clear the
    // file list or stay silent instead.
    return node != nullptr && node->text(0).contains(QStringLiteral("[INVALID CATALOG]"));
}

bool TMainForm::OpenCatalogFile(const std::string& path, std::string& error)
{
    try
    {
        // A failed open gives back the exception's text through error instead of throwing.
        _m_Catalog->Open(path);
        return true;
    }
    catch (const TalException& exception)
    {
        error = exception.GetMessage();
        return false;
    }
}

bool TMainForm::FollowCatalog(const std::string& path, std::string& error)
{
    // Reopens only when the path differs or the connection is closed. For example, expanding a
    // second volume of the catalog already open costs no reopening.
    return (path == _m_Catalog->Path() && _m_Catalog->IsOpen()) || OpenCatalogFile(path, error);
}

void TMainForm::TVCatalogsExpanded(QTreeWidgetItem* item)
{
    TCatalogTreeNode* node = NodeOf(item);
    if (node == nullptr)
        return;
    // Each node's open picture directly follows its closed one in _m_ILCatalogs;
    // TVCatalogsCollapsed subtracts the same 1.
    node->SetImageIndex(node->GetImageIndex() + 1, _m_ILCatalogs);
    // The node may belong to another catalog than the one open (expanded
    // from code rather than by a click, which selects first).
    std::string error;
    if (!FollowCatalog(NodeOf(RootOf(node))->Info().Path, error))
    {
        // On an invalid catalog the failure goes unreported and nothing is loaded.
        if (!IsInvalidCatalog(RootOf(node)))
            TalMessageSink::ShowError(error);
        return;
    }

    // Every child gets its own children now, so that each visible node knows
    // whether it can open. One transaction locks the catalog file once.
    TalCatalogTreeLoader loader(GetCatalogDatabase());
    // Optional, because the transaction's constructor can throw and is therefore emplaced inside
    // the try.
    std::optional<TalTransaction> transaction;
    try
    {
        transaction.emplace(GetCatalogDatabase());
    }
    catch (const TalException& error)
    {
        TalMessageSink::ShowError(error.GetMessage());
        return;
    }
    for (int i = 0; i < node->childCount(); ++i)
    {
        TCatalogTreeNode* child = NodeOf(node->child(i));
        // Children already loaded are skipped, so each child's children are added at most once.
        if (child == nullptr || child->Info().Loaded || child->Info().Kind >= 3)
            continue;
        try
        {
            // Both statements are read before anything is added, so a failure
            // leaves the child empty and the next expansion tries again.
            for (TalCatalogTreeLoader::Node& data : loader.ReadChildren(child->Info()))
            {
                auto* grandchild = new TCatalogTreeNode(DisplayText(data.Caption), data.Info);
                grandchild->SetImageIndex(data.Image, _m_ILCatalogs);
                child->addChild(grandchild);
            }
            // Set only after every grandchild has been added. A child whose read threw stays
            // unloaded, and the loop goes on with its siblings.
            child->Info().Loaded = true;
        }
        catch (const TalException& error)
        {
            TalMessageSink::ShowError(error.GetMessage());
        }
    }
    try
    {
        // Committed even when some children failed; their messages were already shown one by one.
        transaction->Commit();
    }
    catch (const TalException& error)
    {
        TalMessageSink::ShowError(error.GetMessage());
    }
}

void TMainForm::TVCatalogsCollapsed(QTreeWidgetItem* item)
{
    if (TCatalogTreeNode* node = NodeOf(item))
        node->SetImageIndex(node->GetImageIndex() - 1, _m_ILCatalogs);
}

void TMainForm::TVCatalogsChange(QTreeWidgetItem* current)
{
    // Ignored while the tree is being rebuilt, so a rebuild does not reopen catalogs node by node.
    if (_m_TreeRebuilding || current == nullptr || _m_Catalog == nullptr)
        return;
    TCatalogTreeNode* root = NodeOf(RootOf(current));
    if (root == nullptr)
        return;
    std::string error;
    // Selecting a catalog node always reopens its file, even when it is open already. A deeper
    // node reopens only when its catalog's path differs from the open one.
    if (root == current)
    {
        if (!OpenCatalogFile(root->Info().Path, error))
        {
            if (IsInvalidCatalog(root))
                LVFiles->Clear();
            else
                TalMessageSink::ShowError(error);
        }
    }
    else if (root->Info().Path != _m_Catalog->Path())
    {
        if (!OpenCatalogFile(root->Info().Path, error))
            TalMessageSink::ShowError(error);
    }
    // Restarted on every accepted change, whether or not the open succeeded.
    ShowHidePanelTimer->start();
}

void TMainForm::TVCatalogsClick()
{
    LVFiles->show();
    LVArchivedFiles->hide();
    TCatalogTreeNode* node = NodeOf(TVCatalogs->currentItem());
    if (node == nullptr)
        return;
    const std::uint8_t kind = node->Info().Kind;
    const bool archive =
        kind == CatalogItemInfo::ArchiveKind || kind == CatalogItemInfo::DiscImageKind;
    // A different node, or any archive node, is expanded and its contents listed. Clicking the
    // same folder again only toggles it: click volume A and it opens and is listed; click A again
    // and it closes; a third click opens it without listing it again.
    if (node != _m_LastClickedNode || archive)
    {
        // A node without children has nothing to open (and keeps its closed picture).
        if (!node->isExpanded() && node->childCount() > 0)
            node->setExpanded(true);
        _m_LastClickedNode = node;
        FillFileList(node);
    }
    else if (node->isExpanded())
        node->setExpanded(false);
    else if (node->childCount() > 0)
        node->setExpanded(true);

    UpdateActionStates(TVCatalogs);
    // Only catalogs and volumes carry a comment for the description panel.
    if (kind == CatalogItemInfo::CatalogKind || kind == CatalogItemInfo::VolumeKind)
        ShowNodeComment(node);
}

void TMainForm::ShowNodeComment(TCatalogTreeNode* node)
{
    std::string comment;
    try
    {
        TalFileListReader reader(GetCatalogDatabase());
        comment = node->Info().Kind == CatalogItemInfo::CatalogKind
                      ? reader.ReadCatalogComment()
                      : reader.ReadVolumeComment(node->Info().VolumeId);
    }
    catch (const TalException& error)
    {
        // For an invalid catalog the file list is cleared instead of showing the read error.
        if (IsInvalidCatalog(node))
            LVFiles->Clear();
        else
            TalMessageSink::ShowError(error.GetMessage());
        return;
    }
    // An empty comment shows nothing, and the description panel is left as it was.
    if (!comment.empty())
        ShowTextDescription(comment);
}

/*
 * Keeps the catalog tree widget in step with the catalog database behind the browse controller.
 * ShowCatalogs rebuilds the top two levels, catalogs and their volumes, with _m_Rebuilding set so
 * that TVCatalogsChange returns at once meanwhile. Expanding a node loads its children's children
 * one level ahead inside a single transaction, and swaps each node's picture between its closed
 * and open pair. Clicks, key moves and folder-list navigation through OpenParentNode,
 * OpenChildNode and LeaveArchive all end in TVCatalogsClick or ShowCurrentNode, which fill the
 * file list and show the comment of a catalog or volume. _m_LastClickedNode decides whether a
 * repeated click toggles the node or refills the list.
 */
#include "app/TalCatalogTreeBrowser.h"

#include "app/TCatalogTreeNode.h"
#include "app/TalBrowseController.h"
#include "app/TalDescriptionPanel.h"
#include "app/TalImageList.h"
#include "app/TalListView.h"
#include "browse/TalCatalogTreeLoader.h"
#include "browse/TalFileListModel.h"
#include "browse/TalFileListReader.h"
#include "core/TalDisplayText.h"
#include "core/VolumeItemInfo.h"
#include "platform/TalMessageSink.h"
#include "storage/TalException.h"
#include "storage/TalTransaction.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QTimer>
#include <QTreeWidget>
#include <optional>

namespace
{
// Null when the item is not a TCatalogTreeNode; several handlers test for that before touching
// Info().
TCatalogTreeNode* NodeOf(QTreeWidgetItem* item)
{
    return dynamic_cast<TCatalogTreeNode*>(item);
}

// Climbs parent links to the top-level item, a catalog node in trees built by ShowCatalogs; item
// must not be null.
QTreeWidgetItem* RootOf(QTreeWidgetItem* item)
{
    while (item->parent() != nullptr)
        item = item->parent();
    return item;
}

// Each picture of the tree is followed by the one shown while the node is open.
constexpr int CatalogImage = 0;
// Volume pictures start after the catalog's closed/open pair at 0 and 1, two slots per drive type:
// type 0 gives 2 (open 3), type 3 gives 8 (open 9).
int VolumeImage(std::int32_t driveType)
{
    return driveType * 2 + 2;
}
} // namespace

// Holds only a reference, so the controller must outlive this object.
TalCatalogTreeBrowser::TalCatalogTreeBrowser(TalBrowseController& browser) : _m_Browser(browser) {}

void TalCatalogTreeBrowser::ShowCatalogs(const std::vector<TalCatalogTreeReader::Catalog>& catalogs)
{
    QTreeWidget* tree = _m_Browser.GetControls().tree;
    const TalImageList& images = *_m_Browser.GetControls().catalogImages;
    // Set before clear() so that a TVCatalogsChange arriving while items are removed and added
    // returns without opening a catalog; repaints stay off for the whole rebuild.
    _m_Rebuilding = true;
    tree->setUpdatesEnabled(false);
    // clear() deletes every item, so the old pointer is dropped and the next click counts as a
    // click on a new node.
    _m_LastClickedNode = nullptr;
    tree->clear();
    for (const TalCatalogTreeReader::Catalog& catalog : catalogs)
    {
        // Only Path is set for a catalog node; TVCatalogsChange and TVCatalogsExpanded use it to
        // open the catalog file.
        CatalogItemInfo info;
        info.Path = catalog.path;
        auto* node = new TCatalogTreeNode(DisplayText(catalog.name), info);
        if (!catalog.valid)
            node->MarkInvalidCatalog();
        if (catalog.readOnly)
            node->MarkReadOnlyCatalog();
        node->SetImageIndex(CatalogImage, images);
        tree->addTopLevelItem(node);
        for (const TalCatalogTreeReader::Volume& volume : catalog.volumes)
        {
            CatalogItemInfo volumeInfo;
            // The volume id serves both as the node Id, matched by OpenChildNode and
            // OpenParentNode, and as VolumeId, read by ShowNodeComment.
            volumeInfo.Id = volume.id;
            volumeInfo.VolumeId = volume.id;
            volumeInfo.Kind = CatalogNodeKind::Volume;
            auto* child = new TCatalogTreeNode(DisplayText(volume.name), volumeInfo);
            child->SetImageIndex(VolumeImage(volume.type), images);
            node->addChild(child);
        }
        // A catalog whose file could not be opened has nothing to load later either.
        node->Info().Loaded = true;
    }
    tree->setUpdatesEnabled(true);
    _m_Rebuilding = false;
}

TCatalogTreeNode* TalCatalogTreeBrowser::SelectedNode() const
{
    return NodeOf(_m_Browser.GetControls().tree->currentItem());
}

void TalCatalogTreeBrowser::TVCatalogsExpanded(QTreeWidgetItem* item)
{
    TCatalogTreeNode* node = NodeOf(item);
    if (node == nullptr)
        return;
    // Moves to the second picture of the pair, e.g. a volume of type 1 goes from 4 to 5;
    // TVCatalogsCollapsed steps back by one, so the two must stay balanced.
    node->SetImageIndex(node->GetImageIndex() + 1, *_m_Browser.GetControls().catalogImages);
    // The node may belong to another catalog than the one open (expanded
    // from code rather than by a click, which selects first).
    TCatalogTreeNode* root = NodeOf(RootOf(node));
    std::string error;
    // FollowCatalog switches the database to the root's file; on failure the error is shown only
    // for catalogs not marked invalid in ShowCatalogs.
    if (!_m_Browser.FollowCatalog(root->Info().Path, error))
    {
        if (!root->IsInvalidCatalog())
            TalMessageSink::ShowError(error);
        return;
    }

    // Every child gets its own children now, so that each visible node knows
    // whether it can open. One transaction locks the catalog file once.
    TalCatalogTreeLoader loader(_m_Browser.CatalogDatabase());
    // The optional lets the transaction be started inside try while staying alive for the loop and
    // the Commit below.
    std::optional<TalTransaction> transaction;
    try
    {
        transaction.emplace(_m_Browser.CatalogDatabase());
    }
    catch (const TalException& failure)
    {
        TalMessageSink::ShowError(failure.GetMessage());
        return;
    }
    for (int i = 0; i < node->childCount(); ++i)
    {
        TCatalogTreeNode* child = NodeOf(node->child(i));
        // An archive's contents show in the archive list, never in the tree.
        if (child == nullptr || child->Info().Loaded || child->Info().IsArchive())
            continue;
        try
        {
            // Both statements are read before anything is added, so a failure
            // leaves the child empty and the next expansion tries again.
            for (TalCatalogTreeLoader::Node& data : loader.ReadChildren(child->Info()))
            {
                auto* grandchild = new TCatalogTreeNode(DisplayText(data.Caption), data.Info);
                grandchild->SetImageIndex(data.Image, *_m_Browser.GetControls().catalogImages);
                child->addChild(grandchild);
            }
            child->Info().Loaded = true;
        }
        catch (const TalException& failure)
        {
            // A failing child is reported and the loop goes on with its siblings; the transaction
            // is still committed afterwards.
            TalMessageSink::ShowError(failure.GetMessage());
        }
    }
    try
    {
        transaction->Commit();
    }
    catch (const TalException& failure)
    {
        TalMessageSink::ShowError(failure.GetMessage());
    }
}

void TalCatalogTreeBrowser::TVCatalogsCollapsed(QTreeWidgetItem* item)
{
    // Undoes the +1 that TVCatalogsExpanded applied to the picture index.
    if (TCatalogTreeNode* node = NodeOf(item))
        node->SetImageIndex(node->GetImageIndex() - 1, *_m_Browser.GetControls().catalogImages);
}

void TalCatalogTreeBrowser::TVCatalogsChange(QTreeWidgetItem* current)
{
    // Ignored while ShowCatalogs rebuilds the tree and while the controller has no connection.
    if (_m_Rebuilding || current == nullptr || _m_Browser.Connection() == nullptr)
        return;
    TCatalogTreeNode* root = NodeOf(RootOf(current));
    if (root == nullptr)
        return;
    std::string error;
    // Selecting a catalog node always reopens its file; for an invalid catalog a failure just
    // empties the file list instead of showing an error.
    if (root == current)
    {
        if (!_m_Browser.OpenCatalogFile(root->Info().Path, error))
        {
            if (root->IsInvalidCatalog())
                _m_Browser.GetControls().files->Clear();
            else
                TalMessageSink::ShowError(error);
        }
    }
    else if (root->Info().Path != _m_Browser.CurrentCatalogPath())
    {
        // A deeper node reopens its catalog only when that differs from the one open, e.g. moving
        // from a volume of catalog A to a folder of catalog B.
        if (!_m_Browser.OpenCatalogFile(root->Info().Path, error))
            TalMessageSink::ShowError(error);
    }
    // Started whichever branch ran; ShowText and ShowPicture stop it when a description follows,
    // otherwise the idle panel returns after the delay.
    _m_Browser.GetControls().panel->ShowHidePanelTimer->start();
}

void TalCatalogTreeBrowser::TVCatalogsClick()
{
    // Each click goes back to the folder list, hiding any archive listing shown before.
    _m_Browser.GetControls().files->show();
    _m_Browser.GetControls().archivedFiles->hide();
    TCatalogTreeNode* node = SelectedNode();
    if (node == nullptr)
        return;
    const CatalogNodeKind kind = node->Info().Kind;
    // A first click on a node, or any click on an archive, opens it and fills the list; a repeated
    // click on the same non-archive node only toggles it open or closed and keeps the list.
    if (node != _m_LastClickedNode || node->Info().IsArchive())
    {
        // A node without children has nothing to open (and keeps its closed picture).
        if (!node->isExpanded() && node->childCount() > 0)
            node->setExpanded(true);
        _m_LastClickedNode = node;
        _m_Browser.FillFileList(node);
    }
    else if (node->isExpanded())
        node->setExpanded(false);
    else if (node->childCount() > 0)
        node->setExpanded(true);

    emit _m_Browser.SelectionChanged(_m_Browser.GetControls().tree);
    if (kind == CatalogNodeKind::Catalog || kind == CatalogNodeKind::Volume)
        ShowNodeComment(node);
}

void TalCatalogTreeBrowser::ShowCurrentNode()
{
    TCatalogTreeNode* node = SelectedNode();
    if (node == nullptr)
        return;
    _m_Browser.GetControls().files->show();
    _m_Browser.GetControls().archivedFiles->hide();
    // Recorded as clicked so that a following click on the same node toggles it instead of
    // refilling the list.
    _m_LastClickedNode = node;
    _m_Browser.FillFileList(node);
    emit _m_Browser.SelectionChanged(_m_Browser.GetControls().tree);
    const CatalogNodeKind kind = node->Info().Kind;
    if (kind == CatalogNodeKind::Catalog || kind == CatalogNodeKind::Volume)
        ShowNodeComment(node);
}

void TalCatalogTreeBrowser::OpenParentNode()
{
    TCatalogTreeNode* node = SelectedNode();
    if (node == nullptr || node->parent() == nullptr)
        return;
    // Id and Kind of the node being left, compared with the parent's rows after the click below
    // has refilled the list.
    const CatalogItemInfo left = node->Info();
    _m_Browser.GetControls().tree->setCurrentItem(node->parent());
    TVCatalogsClick();
    // The row of the node left behind, so that Enter goes back in.
    TalListView* files = _m_Browser.GetControls().files;
    const TalVolumeItemModel& model = *_m_Browser.FilesModel();
    // Tree kinds map to list kinds: a volume node matches a VolumeKind row, anything else a
    // FolderKind row with the same Id.
    const std::uint8_t kind = left.Kind == CatalogNodeKind::Volume ? VolumeItemInfo::VolumeKind
                                                                   : VolumeItemInfo::FolderKind;
    // The first matching row is selected and scrolled to; when none matches, the list keeps
    // whatever selection the refill left.
    for (int row = 0; row < model.rowCount(); ++row)
    {
        if (model.Item(row).Id != left.Id || model.Item(row).Kind != kind)
            continue;
        QAbstractItemView* view = files->GetCurrentView();
        view->selectionModel()->setCurrentIndex(
            model.index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        view->scrollTo(model.index(row, 0));
        return;
    }
}

void TalCatalogTreeBrowser::ShowNodeComment(TCatalogTreeNode* node)
{
    std::string comment;
    try
    {
        TalFileListReader reader(_m_Browser.CatalogDatabase());
        // A catalog's comment is read from the open catalog file without an id, a volume's by its
        // VolumeId.
        comment = node->Info().Kind == CatalogNodeKind::Catalog
                      ? reader.ReadCatalogComment()
                      : reader.ReadVolumeComment(node->Info().VolumeId);
    }
    catch (const TalException& error)
    {
        // For an invalid catalog the failed read empties the file list instead of reporting an
        // error.
        if (node->IsInvalidCatalog())
            _m_Browser.GetControls().files->Clear();
        else
            TalMessageSink::ShowError(error.GetMessage());
        return;
    }
    // An empty comment leaves the panel as it was.
    if (!comment.empty())
        _m_Browser.GetControls().panel->ShowText(comment);
}

void TalCatalogTreeBrowser::OpenChildNode(std::int32_t id, std::uint8_t kind)
{
    QTreeWidgetItem* node = _m_Browser.GetControls().tree->currentItem();
    if (node == nullptr)
        return;
    // Folders and archives below a folder are numbered in different tables:
    // the kind tells the folder node from an archive of equal Id.
    const CatalogNodeKind childKind =
        kind == VolumeItemInfo::VolumeKind ? CatalogNodeKind::Volume : CatalogNodeKind::Folder;
    for (int i = 0; i < node->childCount(); ++i)
    {
        TCatalogTreeNode* child = NodeOf(node->child(i));
        if (child == nullptr || child->Info().Id != id || child->Info().Kind != childKind)
            continue;
        _m_Browser.GetControls().tree->setCurrentItem(child);
        // Closing it first makes the click below, which sees a new node with children, expand it
        // afresh and fill the list.
        child->setExpanded(false);
        TVCatalogsClick();
        return;
    }
}

void TalCatalogTreeBrowser::LeaveArchive()
{
    QTreeWidget* tree = _m_Browser.GetControls().tree;
    TCatalogTreeNode* node = SelectedNode();
    // Only an archive node is left for its parent; any other node stays current.
    if (node != nullptr && node->parent() != nullptr && node->Info().IsArchive())
        tree->setCurrentItem(node->parent());
    // Closed before the click: whether the click sees a new node or the same non-archive one, a
    // node with children is opened again.
    if (QTreeWidgetItem* current = tree->currentItem())
        current->setExpanded(false);
    TVCatalogsClick();
    // Focus returns to the tree so the keys move through nodes again.
    tree->setFocus();
}

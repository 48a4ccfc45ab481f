#pragma once

#include "actions/TalCatalogTreeReader.h"

#include <cstdint>
#include <vector>

class QTreeWidgetItem;
class TalBrowseController;
class TCatalogTreeNode;

// The catalog tree TVCatalogs: rebuilt from what the tree reader read, lazy
// loading one level ahead, the open pictures, the catalog connection turned
// to the selected node's catalog, the click handling and the comments of
// catalogs and volumes. Part of TalBrowseController.
class TalCatalogTreeBrowser
{
  public:
    explicit TalCatalogTreeBrowser(TalBrowseController& browser);

    // Selection changes are ignored while the tree is rebuilt; an unreadable
    // catalog is marked invalid.
    void ShowCatalogs(const std::vector<TalCatalogTreeReader::Catalog>& catalogs);
    TCatalogTreeNode* SelectedNode() const;
    QTreeWidgetItem* LastClickedNode() const { return _m_LastClickedNode; }
    void SetLastClickedNode(QTreeWidgetItem* node) { _m_LastClickedNode = node; }

    void TVCatalogsClick();
    // The current node's contents in the list, as after a click, without
    // opening or closing it (a move with the keys).
    void ShowCurrentNode();
    // Backspace in the folder list: the parent node's contents, with the
    // row of the node left behind selected.
    void OpenParentNode();
    void TVCatalogsExpanded(QTreeWidgetItem* item);
    void TVCatalogsCollapsed(QTreeWidgetItem* item);
    void TVCatalogsChange(QTreeWidgetItem* current);
    // Selects the child of the selected node that a folder-list row stands
    // for (kind: the row's volume or folder kind) and clicks it.
    void OpenChildNode(std::int32_t id, std::uint8_t kind);
    // Out of an archive listing: back to the archive's folder.
    void LeaveArchive();

  private:
    void ShowNodeComment(TCatalogTreeNode* node);

    TalBrowseController& _m_Browser;
    QTreeWidgetItem* _m_LastClickedNode = nullptr;
    bool _m_Rebuilding = false;
};

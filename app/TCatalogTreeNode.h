#pragma once

#include "browse/CatalogItemInfo.h"

#include <QTreeWidgetItem>

class TalImageList;

// A node of the catalog tree; it owns what it stands for.
class TCatalogTreeNode : public QTreeWidgetItem
{
  public:
    TCatalogTreeNode(const QString& caption, CatalogItemInfo info);

    CatalogItemInfo& Info() { return _m_Info; }
    const CatalogItemInfo& Info() const { return _m_Info; }

    // A catalog whose file could not be read: its caption carries the marker
    // after the name, and it offers only to be closed.
    void MarkInvalidCatalog();
    bool IsInvalidCatalog() const { return _m_InvalidCatalog; }
    // A catalog's new name as its caption, the marker kept when it is invalid.
    void SetCatalogName(const QString& name);

    // The picture is image index of the tree's list; the selected picture is the same.
    void SetImageIndex(int index, const TalImageList& images);
    int GetImageIndex() const { return _m_ImageIndex; }

  private:
    CatalogItemInfo _m_Info;
    int _m_ImageIndex = -1;
    bool _m_InvalidCatalog = false;
};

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
    // A catalog this user cannot write: its caption carries the read-only
    // marker after the name, and the writing actions stay disabled.
    void MarkReadOnlyCatalog();
    bool IsReadOnlyCatalog() const { return _m_ReadOnlyCatalog; }
    // The caption without the read-only marker (the invalid one is the
    // register's business, see TalCatalogManager::RegisterNameOfNodeText).
    QString NameText() const;
    // A catalog's new name as its caption, the marker kept when it is invalid or read-only.
    void SetCatalogName(const QString& name);

    // The picture is image index of the tree's list; the selected picture is the same.
    void SetImageIndex(int index, const TalImageList& images);
    int GetImageIndex() const { return _m_ImageIndex; }

  private:
    CatalogItemInfo _m_Info;
    int _m_ImageIndex = -1;
    bool _m_InvalidCatalog = false;
    bool _m_ReadOnlyCatalog = false;
};

#include "app/TCatalogTreeNode.h"

#include "actions/TalCatalogTreeReader.h"
#include "app/TalImageList.h"

#include <utility>

TCatalogTreeNode::TCatalogTreeNode(const QString& caption, CatalogItemInfo info)
    : QTreeWidgetItem(QStringList{caption}), _m_Info(std::move(info))
{
}

void TCatalogTreeNode::MarkInvalidCatalog()
{
    if (_m_InvalidCatalog)
        return;
    _m_InvalidCatalog = true;
    setText(0, text(0) + TalCatalogTreeReader::InvalidMarker);
}

void TCatalogTreeNode::SetCatalogName(const QString& name)
{
    setText(0, _m_InvalidCatalog ? name + TalCatalogTreeReader::InvalidMarker : name);
}

void TCatalogTreeNode::SetImageIndex(int index, const TalImageList& images)
{
    _m_ImageIndex = index;
    setIcon(0, images.Icon(index));
}

#include "app/TCatalogTreeNode.h"

#include "app/TalImageList.h"

#include <utility>

TCatalogTreeNode::TCatalogTreeNode(const QString& caption, CatalogItemInfo info)
    : QTreeWidgetItem(QStringList{caption}), _m_Info(std::move(info))
{
}

void TCatalogTreeNode::SetImageIndex(int index, const TalImageList& images)
{
    _m_ImageIndex = index;
    setIcon(0, images.Icon(index));
}

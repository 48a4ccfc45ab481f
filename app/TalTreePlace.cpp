/*
 * Records and finds catalog-tree positions as paths of captions. Of walks from an item up to its
 * top-level catalog node, collecting captions. Find walks down again from the catalog with the
 * same path, choosing the volume by Id when one is set and each further level by exact caption.
 * Nodes are recognised as TCatalogTreeNode by dynamic_cast.
 */
#include "app/TalTreePlace.h"

#include "app/TCatalogTreeNode.h"

#include <QTreeWidget>

namespace
{
TCatalogTreeNode* NodeOf(QTreeWidgetItem* item)
{
    // Null for an item that is not a catalog node.
    return dynamic_cast<TCatalogTreeNode*>(item);
}

QTreeWidgetItem* Child(QTreeWidgetItem* parent, const std::string& caption)
{
    const QString text = QString::fromStdString(caption);
    for (int i = 0; i < parent->childCount(); ++i)
        if (parent->child(i)->text(0) == text)
            return parent->child(i);
    return nullptr;
}

QTreeWidgetItem* VolumeChild(QTreeWidgetItem* catalog, std::int32_t volumeId)
{
    for (int i = 0; i < catalog->childCount(); ++i)
    {
        const TCatalogTreeNode* node = NodeOf(catalog->child(i));
        if (node != nullptr && node->Info().Kind == CatalogNodeKind::Volume &&
            node->Info().VolumeId == volumeId)
            return catalog->child(i);
    }
    return nullptr;
}
} // namespace

TalTreePlace TalTreePlace::Of(QTreeWidgetItem* item)
{
    TalTreePlace place;
    std::vector<std::string> captions;
    // Captions are prepended and the root's own caption is left out: for Catalog > Vol > Photos
    // the vector ends as Vol, Photos.
    for (; item != nullptr && item->parent() != nullptr; item = item->parent())
        captions.insert(captions.begin(), item->text(0).toStdString());
    // A null item, or a root that is no catalog node, leaves Catalog empty, which means no node.
    if (const TCatalogTreeNode* root = NodeOf(item))
    {
        place.Catalog = root->Info().Path;
        place.Captions = std::move(captions);
    }
    return place;
}

QTreeWidgetItem* TalTreePlace::Find(QTreeWidget* tree) const
{
    if (Catalog.empty())
        return nullptr;
    QTreeWidgetItem* node = nullptr;
    for (int i = 0; i < tree->topLevelItemCount() && node == nullptr; ++i)
    {
        const TCatalogTreeNode* root = NodeOf(tree->topLevelItem(i));
        if (root != nullptr && root->Info().Path == Catalog)
            node = tree->topLevelItem(i);
    }
    if (node == nullptr)
        return nullptr;
    if (VolumeId != -1)
    {
        QTreeWidgetItem* volume = VolumeChild(node, VolumeId);
        // A volume Id missing from the catalog returns the catalog node itself, without searching
        // the captions.
        if (volume == nullptr)
            return node;
        node->setExpanded(true);
        node = volume;
    }
    for (const std::string& caption : Captions)
    {
        QTreeWidgetItem* child = Child(node, caption);
        // A missing caption stops the descent, so the deepest node found is returned.
        if (child == nullptr)
            break;
        node->setExpanded(true);
        node = child;
    }
    return node;
}

#pragma once

#include <cstdint>
#include <string>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

// A node of the catalog tree named so that it can be found again in a tree
// built afresh (after a refresh or in the next run): its catalog file and the
// captions below it, the volume perhaps by its Id instead.
struct TalTreePlace
{
    std::string Catalog; // empty: no node
    // The volume's caption, then those of the folders (or an archive) below it.
    std::vector<std::string> Captions;
    // Not -1: the volume is this one, whatever its caption; Captions then
    // hold only what lies below it.
    std::int32_t VolumeId = -1;

    // Where item is (null: nowhere).
    static TalTreePlace Of(QTreeWidgetItem* item);
    // The node, or the deepest one of the way to it that still exists; null
    // when the catalog is not in the tree. Each node on the way is expanded,
    // so that the tree's lazy loading reads the next level.
    QTreeWidgetItem* Find(QTreeWidget* tree) const;
};

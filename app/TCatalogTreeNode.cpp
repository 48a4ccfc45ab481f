/*
 * Keeps a catalog node's caption in step with its invalid and read-only flags. Each Mark call
 * appends its marker once. NameText takes the read-only marker back off. SetCatalogName rebuilds
 * the caption from a bare name with the markers in the same order, the invalid marker before the
 * read-only one.
 */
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
    // Returns at once on a repeated call, so the marker is never appended twice.
    if (_m_InvalidCatalog)
        return;
    _m_InvalidCatalog = true;
    setText(0, text(0) + TalCatalogTreeReader::InvalidMarker);
}

void TCatalogTreeNode::MarkReadOnlyCatalog()
{
    if (_m_ReadOnlyCatalog)
        return;
    // The flag is set before the caption changes, so NameText and SetCatalogName know the
    // read-only marker is present.
    _m_ReadOnlyCatalog = true;
    setText(0, text(0) + TalCatalogTreeReader::ReadOnlyMarker);
    setToolTip(0, QObject::tr("No write permission on the catalog file or its folder, or a "
                              "read-only file system: it can be browsed, searched and "
                              "exported, not changed."));
}

QString TCatalogTreeNode::NameText() const
{
    const QString caption = text(0);
    const QString marker = TalCatalogTreeReader::ReadOnlyMarker;
    // Only the read-only marker is removed, and only when it ends the caption: "Films (read-only)"
    // gives "Films", and a caption without the flag is returned unchanged.
    return _m_ReadOnlyCatalog && caption.endsWith(marker) ? caption.chopped(marker.size())
                                                          : caption;
}

void TCatalogTreeNode::SetCatalogName(const QString& name)
{
    // Rebuilt from the bare name, so renaming never doubles a marker: "Films" on a node with both
    // flags becomes "Films [INVALID CATALOG] (read-only)".
    QString caption = _m_InvalidCatalog ? name + TalCatalogTreeReader::InvalidMarker : name;
    if (_m_ReadOnlyCatalog)
        caption += TalCatalogTreeReader::ReadOnlyMarker;
    setText(0, caption);
}

void TCatalogTreeNode::SetImageIndex(int index, const TalImageList& images)
{
    // The index is stored so GetImageIndex can report which picture is shown; the icon itself
    // comes from the list at that index.
    _m_ImageIndex = index;
    setIcon(0, images.Icon(index));
}

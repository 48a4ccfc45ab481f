/*
 * Builds the tree nodes shown under a volume or folder node from the catalog database.
 * ReadChildren runs ReadFolders and then ReadArchives, and joins the two results so folders come
 * first. Each reader opens its own query with the parent's volume and the parent id ParentOf gives
 * it. Each row becomes a Node holding a caption, a CatalogItemInfo with Id, VolumeId and Kind, and
 * an image index from the loader's constants. Archives whose extension names a disc image become
 * DiscImage nodes instead of Archive nodes.
 */
#include "browse/TalCatalogTreeLoader.h"

#include "catalog/TalCatalogReads.h"
#include "core/MimeLookup.h"
#include "core/TalCatalogText.h"
#include "storage/TalSQLiteQuery.h"

namespace
{
// Folders at a volume's top level are stored with parent 0, so a volume node maps to 0 and a
// folder node to its own Id. For example, folder 42 of volume 3 is queried as volume 3, parent 42,
// while volume 3 itself is queried as volume 3, parent 0.
std::int32_t ParentOf(const CatalogItemInfo& parent)
{
    return parent.Kind == CatalogNodeKind::Volume ? 0 : parent.Id;
}
} // namespace

TalCatalogTreeLoader::TalCatalogTreeLoader(TalSQLiteDatabase* catalogDatabase)
    : _m_Database(catalogDatabase)
{
}

bool TalCatalogTreeLoader::IsDiscImage(const std::string& extension)
{
    // The literals are compared against the normalized form, so the two lowercase spellings cover
    // every variant the header lists.
    const std::string ext = NormalizeExtension(extension);
    return ext == "iso" || ext == "iso9660";
}

std::vector<TalCatalogTreeLoader::Node>
TalCatalogTreeLoader::ReadChildren(const CatalogItemInfo& parent)
{
    std::vector<Node> nodes = ReadFolders(parent);
    std::vector<Node> archives = ReadArchives(parent);
    // Moving the archive nodes onto the end of the folder vector keeps the folders-then-archives
    // order without copying captions.
    nodes.insert(nodes.end(), std::make_move_iterator(archives.begin()),
                 std::make_move_iterator(archives.end()));
    return nodes;
}

std::vector<TalCatalogTreeLoader::Node>
TalCatalogTreeLoader::ReadFolders(const CatalogItemInfo& parent)
{
    TalSQLiteQuery query(_m_Database);
    TalCatalogStatements::AddTo(query,
                                TalCatalogReads::TreeFolders(parent.VolumeId, ParentOf(parent)));
    query.Open();
    std::vector<Node> nodes;
    while (!query.Eof())
    {
        Node& node = nodes.emplace_back();
        node.Caption = TalCatalogText::OrEmpty(query.GetFieldAsString("Name"));
        node.Info.Id = query.GetFieldAsInteger("Id");
        // The statement returns only Id and Name, so each child inherits the volume of the node
        // being expanded.
        node.Info.VolumeId = parent.VolumeId;
        node.Info.Kind = CatalogNodeKind::Folder;
        node.Image = FolderImage;
        query.Next();
    }
    return nodes;
}

std::vector<TalCatalogTreeLoader::Node>
TalCatalogTreeLoader::ReadArchives(const CatalogItemInfo& parent)
{
    TalSQLiteQuery query(_m_Database);
    TalCatalogStatements::AddTo(query,
                                TalCatalogReads::TreeArchives(parent.VolumeId, ParentOf(parent)));
    query.Open();
    std::vector<Node> nodes;
    while (!query.Eof())
    {
        Node& node = nodes.emplace_back();
        const std::string ext = TalCatalogText::OrEmpty(query.GetFieldAsString("Ext"));
        // Even an archive without extension shows the full stop.
        node.Caption = TalCatalogText::OrEmpty(query.GetFieldAsString("Name")) + "." + ext;
        node.Info.Id = query.GetFieldAsInteger("Id");
        node.Info.VolumeId = parent.VolumeId;
        // A single test sets both Kind and Image, so a disc image node never gets the archive
        // picture, and an archive node never gets the disc image picture.
        const bool disc = IsDiscImage(ext);
        node.Info.Kind = disc ? CatalogNodeKind::DiscImage : CatalogNodeKind::Archive;
        node.Image = disc ? DiscImageImage : ArchiveImage;
        query.Next();
    }
    return nodes;
}

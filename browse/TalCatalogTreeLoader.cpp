#include "browse/TalCatalogTreeLoader.h"

#include "app/MimeLookup.h"
#include "storage/TalSQLiteQuery.h"

namespace
{
std::string Text(const char* text)
{
    return text != nullptr ? text : std::string();
}

std::string ParentOf(const CatalogItemInfo& parent)
{
    return parent.Kind == CatalogItemInfo::VolumeKind ? "0" : std::to_string(parent.Id);
}
} // namespace

TalCatalogTreeLoader::TalCatalogTreeLoader(TalSQLiteDatabase* catalogDatabase)
    : _m_Database(catalogDatabase)
{
}

bool TalCatalogTreeLoader::IsDiscImage(const std::string& extension)
{
    const std::string ext = NormalizeExtension(extension);
    return ext == "iso" || ext == "iso9660";
}

std::vector<TalCatalogTreeLoader::Node>
TalCatalogTreeLoader::ReadChildren(const CatalogItemInfo& parent)
{
    std::vector<Node> nodes = ReadFolders(parent);
    std::vector<Node> archives = ReadArchives(parent);
    nodes.insert(nodes.end(), std::make_move_iterator(archives.begin()),
                 std::make_move_iterator(archives.end()));
    return nodes;
}

std::vector<TalCatalogTreeLoader::Node>
TalCatalogTreeLoader::ReadFolders(const CatalogItemInfo& parent)
{
    const std::string n = std::to_string(parent.VolumeId);
    TalSQLiteQuery query(_m_Database);
    query.AddSQL("select * from Folders" + n);
    query.AddSQL("where ParentId = " + ParentOf(parent));
    query.AddSQL("order by Name");
    query.Open();
    std::vector<Node> nodes;
    while (!query.Eof())
    {
        Node& node = nodes.emplace_back();
        node.Caption = Text(query.GetFieldAsString("Name"));
        node.Info.Id = query.GetFieldAsInteger("Id");
        node.Info.VolumeId = parent.VolumeId;
        node.Info.Kind = CatalogItemInfo::FolderKind;
        node.Image = FolderImage;
        query.Next();
    }
    return nodes;
}

std::vector<TalCatalogTreeLoader::Node>
TalCatalogTreeLoader::ReadArchives(const CatalogItemInfo& parent)
{
    const std::string n = std::to_string(parent.VolumeId);
    const std::string files = "Files" + n;
    const std::string archives = "Archives" + n;
    TalSQLiteQuery query(_m_Database);
    query.AddSQL("select distinct " + files + ".Id," + files + ".Name, " + files + ".Ext " +
                 "from " + files + "\n" + "inner join " + archives + " " + "on " + archives +
                 ".ArchiveId = " + files + ".Id" + "\n" + "where " + files +
                 ".ParentId = " + ParentOf(parent) + "\n" + "order by " + files + ".Name");
    query.Open();
    std::vector<Node> nodes;
    while (!query.Eof())
    {
        Node& node = nodes.emplace_back();
        const std::string ext = Text(query.GetFieldAsString("Ext"));
        // Even an archive without extension shows the full stop.
        node.Caption = Text(query.GetFieldAsString("Name")) + "." + ext;
        node.Info.Id = query.GetFieldAsInteger("Id");
        node.Info.VolumeId = parent.VolumeId;
        const bool disc = IsDiscImage(ext);
        node.Info.Kind = disc ? CatalogItemInfo::DiscImageKind : CatalogItemInfo::ArchiveKind;
        node.Image = disc ? DiscImageImage : ArchiveImage;
        query.Next();
    }
    return nodes;
}

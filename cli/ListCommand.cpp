/*
 * Prints what the file list shows for a catalog, a volume or a folder path inside it. The
 * arguments give the catalog, an optional volume name and an optional path; the display format
 * comes from master.db3 when it can be read. Resolve walks the path to either a folder node, which
 * TalFileListFiller fills into a PrintingTarget, or a folder inside a catalogued archive, which
 * TalArchiveListing reads and the same target prints. PrintingTarget ignores the window's update
 * calls, printing rows to standard output and counts to standard error.
 */
#include "cli/ListCommand.h"

#include "browse/TalArchiveListing.h"
#include "browse/TalCatalogTreeLoader.h"
#include "browse/TalFileListFiller.h"
#include "browse/TalFileListReader.h"
#include "browse/TalFileListTarget.h"
#include "browse/TalFileListTexts.h"
#include "catalog/TalCatalogReads.h"
#include "cli/CatalogPath.h"
#include "cli/CommandHelp.h"
#include "cli/ProgramFolderOption.h"
#include "core/DateTimeValue.h"
#include "core/TalSettings.h"
#include "storage/TalException.h"
#include "storage/TalSQLiteDatabase.h"
#include "storage/TalSQLiteQuery.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace
{
int Usage()
{
    return PrintUsageError("list");
}

// Dates and sizes as the window shows them: the settings of master.db3 in the
// settings folder, or the first-start choices when it cannot be found or read.
TalDisplayFormat ReadDisplayFormat(const ProgramFolderOption& programFolder)
{
    // Default-constructed, and returned as it is, or only partly filled, when any step below
    // fails.
    TalDisplayFormat format;
    std::error_code error;
    try
    {
        // SettingsFolder is inside the try, so a settings folder that cannot be made also leaves
        // the defaults.
        const std::string master = programFolder.SettingsFolder() + "master.db3";
        if (!std::filesystem::is_regular_file(master, error))
            return format;
        TalSQLiteDatabase database(TalSQLiteDatabase::SingleThread,
                                   TalSQLiteDatabase::DefaultBusyTimeout);
        database.Open(master.c_str());
        TalSettings settings(&database);
        const std::string dateFormat = settings.ReadString("DateFormat");
        // An empty DateFormat keeps the default date format, while SizeFormat is read either way.
        if (!dateFormat.empty())
            format.DateTimeFormat =
                BuildDateTimeFormat(dateFormat, settings.ReadString("DateSeparator"));
        format.SizeFormat = settings.ReadInteger("SizeFormat");
    }
    catch (const TalException&)
    {
        // Settings that cannot be found or read leave the defaults: listing needs none.
    }
    return format;
}

class PrintingTarget : public TalFileListTarget
{
  public:
    explicit PrintingTarget(const TalFileListTexts& texts) : _m_Texts(texts) {}

    // Rows are printed as they arrive, so the window's clearing and update brackets have nothing
    // to do.
    void ClearFiles() override {}
    void BeginFilesUpdate() override {}
    void AddFileItem(const VolumeItemInfo& item) override { Print(_m_Texts.Of(item)); }
    void EndUpdate() override {}
    void ShowArchiveListing(const TalArchiveListing& listing) override
    {
        // ".." is a way back in the window; a listing has no use for it.
        for (const ArchivedItemInfo& entry : listing.Entries)
            Print(_m_Texts.Of(entry));
    }
    void ShowFileListCounts(std::int64_t folders, std::int64_t files) override
    {
        const std::string text = TalFileListTexts::CountsText(folders, files);
        // An empty counts text prints nothing, not even an empty line.
        if (!text.empty())
            std::fprintf(stderr, "%s\n", text.c_str());
    }
    void ShowDescriptionText(const std::string&) override {}
    void StartShowHidePanelTimer() override {}

  private:
    static void Print(const TalFileListTexts::Row& row)
    {
        // Five tab-separated columns, Texts[0] to Texts[4], in the order name, ext, size, date,
        // attributes.
        std::printf("%s\t%s\t%s\t%s\t%s\n", row.Texts[0].c_str(), row.Texts[1].c_str(),
                    row.Texts[2].c_str(), row.Texts[3].c_str(), row.Texts[4].c_str());
    }

    // Held by reference: in RunListCommand the texts are declared before the printer, so they
    // outlive it.
    const TalFileListTexts& _m_Texts;
};

// Where a path below a volume leads: a folder node, or a folder of a catalogued archive.
struct Place
{
    CatalogItemInfo node;
    // When set, node is the archive itself and this entry is the folder inside it that later path
    // parts and the listing start from.
    std::optional<ArchivedItemInfo> archiveFolder; // the ".." entry of the archive listing
};

// Starts at the volume's root node and takes the path one part at a time. Outside an archive a
// part is first looked up among the node's folders, then among its archives; once an archive is
// entered, only folder entries of the archive are searched. For "photos/backup.zip/2019" the steps
// give the folder node photos, the archive node backup.zip with its root entry, then the archive
// folder 2019. An empty path returns the root; walked holds the parts so far for the error text.
Place Resolve(TalSQLiteDatabase& database, std::int32_t volumeId, const std::string& path)
{
    Place place;
    place.node.Id = volumeId;
    place.node.VolumeId = volumeId;
    place.node.Kind = CatalogNodeKind::Volume;
    TalCatalogTreeLoader tree(&database);
    TalFileListReader reader(&database);
    std::string walked;
    for (const std::string& part : PathComponents(path))
    {
        walked += (walked.empty() ? "" : "/") + part;
        if (place.archiveFolder)
        {
            const std::vector<ArchivedItemInfo> entries = reader.ReadArchiveEntries(
                volumeId, place.archiveFolder->ArchiveId, place.archiveFolder->Id,
                TalFileListOrder::InitialArchive);
            std::vector<ArchivedItemInfo> folders;
            for (const ArchivedItemInfo& entry : entries)
                if (entry.Kind == ArchivedItemInfo::FolderKind)
                    folders.push_back(entry);
            const ArchivedItemInfo* folder =
                FindByName(folders, part, [](const ArchivedItemInfo& e) { return e.Name; });
            if (folder == nullptr)
                throw TalException("[quarnel-cli list] No folder \"" + walked +
                                   "\" in this archive!");
            // The next part, if any, reads the entries below this entry by its ArchiveId and Id.
            place.archiveFolder = TalArchiveListing::ParentEntry(
                volumeId, folder->Id, folder->ParentId, folder->ArchiveId);
            continue;
        }
        using Node = TalCatalogTreeLoader::Node;
        const std::vector<Node> folders = tree.ReadFolders(place.node);
        // Folders are looked up before archives, so a folder wins over an archive with the same
        // caption.
        if (const Node* folder = FindByName(folders, part, [](const Node& n) { return n.Caption; }))
        {
            place.node = folder->Info;
            continue;
        }
        const std::vector<Node> archives = tree.ReadArchives(place.node);
        const Node* archive = FindByName(archives, part, [](const Node& n) { return n.Caption; });
        if (archive == nullptr) // an archive without extension is typed without the full stop
            archive = FindByName(archives, part + ".", [](const Node& n) { return n.Caption; });
        if (archive == nullptr)
            throw TalException("[quarnel-cli list] No folder or catalogued archive \"" + walked +
                               "\" in this volume!");
        place.node = archive->Info;
        place.archiveFolder =
            TalArchiveListing::ParentEntry(volumeId, 0, archive->Info.Id, archive->Info.Id);
    }
    return place;
}
} // namespace

std::string ListCommandUsage()
{
    return std::string(
               "usage: quarnel-cli list CATALOG [VOLUME [FOLDER/PATH]] [--program-folder DIR]\n"
               "  Lists the volumes of a catalog, or the folders and files of a volume's\n"
               "  root or of a folder below it, as the file list shows them. The path may\n"
               "  go on into a catalogued archive. Dates and sizes follow the settings in\n"
               "  master.db3 of the settings folder (or --program-folder).\n") +
           ProgramFolderOption::Usage;
}

int RunListCommand(int argc, char** argv)
{
    ProgramFolderOption programFolder;
    std::vector<std::string> positional;
    for (int i = 2; i < argc; ++i)
    {
        bool missingValue = false;
        if (programFolder.Take(argc, argv, i, missingValue))
        {
            if (missingValue)
                return Usage();
        }
        else if (std::string(argv[i]).starts_with("--"))
            return Usage();
        else
            positional.push_back(argv[i]);
    }
    if (positional.empty() || positional.size() > 3)
        return Usage();
    const TalFileListTexts texts(ReadDisplayFormat(programFolder), nullptr);
    PrintingTarget printer(texts);
    try
    {
        TalSQLiteDatabase database(TalSQLiteDatabase::LeaveThreadingAsIs,
                                   TalSQLiteDatabase::DefaultBusyTimeout);
        database.Open(positional[0].c_str());
        TalFileListFiller filler(&database, &printer);
        TalFileListClauses clauses;
        CatalogItemInfo catalog; // a catalog node: the volumes
        // A default CatalogItemInfo is the catalog node, so its list is the volumes; a false from
        // FillFileList becomes exit status 1.
        if (positional.size() == 1)
            return filler.FillFileList(&catalog, false, clauses) ? 0 : 1;
        const std::int32_t volumeId = VolumeIdByName(database, positional[1], "list");
        const Place place =
            Resolve(database, volumeId, positional.size() == 3 ? positional[2] : "");
        if (!place.archiveFolder)
            return filler.FillFileList(&place.node, false, clauses) ? 0 : 1;
        // Inside an archive the filler is not used: the listing is read directly and sent through
        // the same printer, rows first, then counts.
        TalFileListReader reader(&database);
        const TalArchiveListing listing =
            TalArchiveListing::Into(reader, *place.archiveFolder, clauses.Archive);
        printer.ShowArchiveListing(listing);
        printer.ShowFileListCounts(listing.Folders, listing.Files);
    }
    catch (const TalException& error)
    {
        std::fprintf(stderr, "%s\n", error.GetMessage());
        return 1;
    }
    return 0;
}

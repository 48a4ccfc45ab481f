/*
 * Reads the volume's name and recorded path, picks the folder to walk, then runs a
 * TalVolumeScanner with a TalRecordedVolume as its reuse, so the import rewrites the existing
 * volume instead of adding one. The scanner's outcome and the recorded volume's added, removed,
 * changed and unchanged counts become the Result and the closing message. A stop reaches the scan
 * through _m_Running, which points at the local scanner only while Import runs; a stop asked for
 * before the scanner exists is kept in _m_StopRequested and handed on once it does.
 */
#include "import/TalVolumeUpdater.h"

#include "catalog/TalCatalogReads.h"
#include "import/TalRecordedVolume.h"
#include "import/TalVolumeScanner.h"
#include "platform/TalMessageSink.h"
#include "platform/TalPathDelimiter.h"
#include "platform/TalVolumeInformation.h"
#include "storage/TalException.h"
#include "storage/TalSQLiteDatabase.h"
#include "storage/TalSQLiteQuery.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace
{
// QUARNEL_UPDATE_TIMES set: the seconds of each phase go to the standard
// error, for the benchmarks.
void ShowPhases(const TalRecordedVolume& recorded, std::chrono::steady_clock::time_point started)
{
    // Prints nothing unless the variable is set at all; its value is never read.
    if (std::getenv("QUARNEL_UPDATE_TIMES") == nullptr)
        return;
    const auto now = std::chrono::steady_clock::now();
    for (const auto& [name, seconds] : recorded.GetPhases())
        std::fprintf(stderr, "update phase %s: %.3f s\n", name.c_str(), seconds);
    // The commit is timed from the end of the last recorded phase to now, so it is printed only
    // when some phase was recorded.
    if (!recorded.GetPhases().empty())
        std::fprintf(stderr, "update phase commit: %.3f s\n",
                     std::chrono::duration<double>(now - recorded.GetPhaseEnd()).count());
    std::fprintf(stderr, "update total: %.3f s\n",
                 std::chrono::duration<double>(now - started).count());
}
} // namespace

TalVolumeUpdater::TalVolumeUpdater(TalSQLiteDatabase* catalog, TalScanObserver* observer,
                                   TalFileDescriber* describer)
    : _m_Catalog(catalog), _m_Observer(observer), _m_Describer(describer)
{
}

void TalVolumeUpdater::RequestStop()
{
    // Kept even with no scan running, so Update can pass it to the scanner once that scanner
    // exists.
    _m_StopRequested = true;
    if (_m_Running != nullptr)
        _m_Running->RequestStop();
}

std::string TalVolumeUpdater::Summary(const Result& result)
{
    const std::string leftOut =
        TalVolumeScanner::LeftOutText(result.UnreadableFolders, result.OtherFileSystems);
    return "Volume updated: " + std::to_string(result.Added) + " files added, " +
           std::to_string(result.Removed) + " removed, " + std::to_string(result.Changed) +
           " changed, " + std::to_string(result.Unchanged) + " unchanged." +
           (leftOut.empty() ? "" : "\n\n" + leftOut);
}

std::string TalVolumeUpdater::FolderNotThere(const std::string& name, const std::string& folder)
{
    return "The folder of volume \"" + name + "\" is not there: " + folder +
           "\nConnect its drive, or update it from the folder where the drive is mounted now.";
}

std::optional<std::string> TalVolumeUpdater::FolderToWalk(const std::string& name,
                                                          const std::string& recorded,
                                                          const std::string& from)
{
    std::string root = from.empty() ? recorded : from;
    // Trailing separators are dropped, but a lone one is kept so the file system root stays "/";
    // for example "/mnt/disk//" becomes "/mnt/disk".
    while (root.size() > 1 && root.back() == TalPathDelimiter)
        root.pop_back();
    std::error_code error;
    // The error_code overload makes a failed status check count as "not a folder" instead of
    // throwing; root is empty only when both from and recorded are empty.
    if (root.empty() || !std::filesystem::is_directory(root, error))
    {
        // With no folder to name, the refusal quotes the recorded path.
        TalMessageSink::ShowError(FolderNotThere(name, root.empty() ? recorded : root));
        return std::nullopt;
    }
    return root;
}

TalVolumeUpdater::Result TalVolumeUpdater::Update(const Request& request)
{
    Result result;
    // A stop left over from an earlier update is cleared; one asked for from here on is honoured.
    _m_StopRequested = false;
    std::string recorded;
    try
    {
        TalSQLiteQuery volume(_m_Catalog);
        TalCatalogStatements::AddTo(volume, TalCatalogReads::Volume(request.VolumeId));
        volume.Prepare();
        volume.Open();
        // No row means no such volume, and the outcome stays Refused.
        if (volume.GetRecNo() < 1)
        {
            TalMessageSink::ShowError("Volume not found!");
            return result;
        }
        // NULL columns become empty strings.
        const char* name = volume.GetFieldAsString("Name");
        const char* path = volume.GetFieldAsString("Path");
        result.Name = name != nullptr ? name : "";
        recorded = path != nullptr ? path : "";
    }
    catch (const TalException& error)
    {
        TalMessageSink::ShowError(error.GetMessage());
        return result;
    }

    const std::optional<std::string> folder = FolderToWalk(result.Name, recorded, request.From);
    if (!folder)
        return result;
    const std::string& root = *folder;

    TalRecordedVolume recordedVolume(request.VolumeId);
    TalVolumeScanner scanner(_m_Catalog, _m_Observer, _m_Describer);
    scanner.SetReuse(&recordedVolume);
    scanner.SetChecksums(_m_Checksums);
    scanner.SetCrossFileSystems(_m_CrossFileSystems);
    _m_Running = &scanner;
    // Covers a stop asked for while the volume row was being read, before _m_Running was set.
    if (_m_StopRequested)
        scanner.RequestStop();
    const auto started = std::chrono::steady_clock::now();
    // The serial is that of the file system the chosen folder is on now, not the recorded one.
    const TalVolumeInformation information = TalVolumeInformation::ForPath(root);
    const TalVolumeScanner::Result scanned =
        scanner.Import({root, result.Name, "", information.Serial});
    // Cleared at once, because the scanner is local and a later RequestStop must not reach it
    // after Update returns.
    _m_Running = nullptr;
    ShowPhases(recordedVolume, started);

    // Every outcome other than Created, whether stopped or failed, leaves the catalog as it was
    // and is reported as NotUpdated.
    if (scanned.outcome != TalVolumeScanner::Outcome::Created)
    {
        result.outcome = Outcome::NotUpdated;
        TalMessageSink::ShowInfo("Volume not updated!");
        return result;
    }
    result.outcome = Outcome::Updated;
    result.Added = recordedVolume.GetAdded();
    result.Removed = recordedVolume.GetRemoved();
    result.Changed = recordedVolume.GetChanged();
    result.Unchanged = recordedVolume.GetUnchanged();
    result.FoldersCount = scanned.FoldersCount;
    result.FilesCount = scanned.FilesCount;
    result.Size = scanned.Size;
    result.UnreadableFolders = scanned.UnreadableFolders;
    result.OtherFileSystems = scanned.OtherFileSystems;
    TalMessageSink::ShowInfo(Summary(result));
    return result;
}

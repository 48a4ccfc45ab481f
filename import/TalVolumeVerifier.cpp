/*
 * Compares a volume's recorded files with the folder tree as it is now, without writing to the
 * catalog. Every recorded file is read into a map keyed by its path below the root. The walk marks
 * each file it meets as seen: a file not in the map is added, and one whose size or last-write
 * time differs is changed. A file that matches and has a stored checksum is handed to a
 * TalChecksumReader, whose results are compared while the walk's reads finish. Files never seen
 * count as missing, and the differences are sorted by path, then kind. A stop discards every
 * difference found.
 */
#include "import/TalVolumeVerifier.h"

#include "catalog/TalCatalogReads.h"
#include "catalog/TalCatalogStatements.h"
#include "catalog/TalChecksumStatements.h"
#include "catalog/TalChecksumTable.h"
#include "core/DateTimeValue.h"
#include "import/TalChecksumReader.h"
#include "import/TalScanObserver.h"
#include "import/TalVolumeChecksums.h"
#include "import/TalVolumeUpdater.h"
#include "import/TalWalkAhead.h"
#include "platform/TalDirectoryTree.h"
#include "platform/TalMessageSink.h"
#include "platform/TalPathDelimiter.h"
#include "storage/TalException.h"
#include "storage/TalSQLiteDatabase.h"
#include "storage/TalSQLiteQuery.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sqlite3.h>
#include <unordered_map>
#include <unordered_set>

namespace
{
TalScanObserver& Quiet()
{
    // A single observer that all verifiers share when none is given, so the code below calls the
    // observer without checking for null.
    static TalScanObserver observer;
    return observer;
}

struct RecordedFile
{
    std::int64_t Size = 0;
    double LastWriteTime = 0;
    std::string Checksum; // empty: none
    // Set when the walk meets the path; a second entry with the same path then counts as added.
    bool Seen = false;
};

std::string Text(TalSQLiteQuery& query, int index)
{
    // A NULL column becomes an empty string, which the callers treat as "none".
    const char* text = query.GetFieldAsString(index);
    return text != nullptr ? text : "";
}

// Every file of the volume by its path below the root, built from the
// names as update builds it; holding gets the folders that hold something.
std::unordered_map<std::string, RecordedFile> ReadRecorded(TalSQLiteDatabase* catalog,
                                                           std::int32_t volumeId, bool checksums,
                                                           std::unordered_set<std::string>& holding)
{
    // Each folder's path is the path of its parent, looked up among the rows already read, plus a
    // separator and its name; for example folder "b" under "a" becomes "a/b". A parent of 0, or
    // one not read yet, leaves the bare name.
    std::unordered_map<std::int32_t, std::string> folderPaths;
    {
        TalSQLiteQuery folders(catalog);
        folders.AddSQL(TalChecksumStatements::RecordedFolders(volumeId));
        folders.Prepare();
        folders.Open();
        for (folders.First(); !folders.Eof(); folders.Next())
        {
            const std::int32_t parent = folders.GetFieldAsInteger(1);
            const auto found = folderPaths.find(parent);
            // A parent that has a child folder holds something; the walk uses this set when it
            // enters a folder, so that another file system is compared where the import went into
            // it.
            if (parent != 0 && found != folderPaths.end())
                holding.insert(found->second);
            folderPaths[folders.GetFieldAsInteger(0)] =
                parent != 0 && found != folderPaths.end()
                    ? found->second + TalPathDelimiter + Text(folders, 2)
                    : Text(folders, 2);
        }
    }
    std::unordered_map<std::string, RecordedFile> files;
    TalSQLiteQuery query(catalog);
    query.AddSQL(TalChecksumStatements::RecordedFiles(volumeId, checksums));
    query.Prepare();
    query.Open();
    for (query.First(); !query.Eof(); query.Next())
    {
        // The file columns are parent, name, extension, size, last-write time and checksum.
        const std::int32_t parent = query.GetFieldAsInteger(0);
        std::string path;
        if (parent != 0)
        {
            const auto found = folderPaths.find(parent);
            if (found == folderPaths.end())
                continue; // an orphan row has no path to look for
            // A file's folder also holds something.
            holding.insert(found->second);
            path = found->second + TalPathDelimiter;
        }
        path += Text(query, 1);
        // Only a NULL extension adds no dot: name "report" with extension "pdf" gives
        // "report.pdf", while an empty, non-NULL extension leaves a trailing dot.
        if (query.GetFieldType(2) != SQLITE_NULL)
            path += "." + Text(query, 2);
        RecordedFile file;
        file.Size = query.GetFieldAsInteger64(3);
        file.LastWriteTime = query.GetFieldAsDouble(4);
        file.Checksum = Text(query, 5);
        // For a duplicate path, emplace keeps the first row.
        files.emplace(std::move(path), std::move(file));
    }
    return files;
}

double LocalDateTime(const TalDirectoryEntry::Time& time)
{
    // An unknown time becomes 0, and the walk compares that exactly with the recorded double.
    return time.Known ? FileTimeToLocalDateTime(time.Seconds, time.Nanoseconds) : 0;
}
} // namespace

TalVolumeVerifier::TalVolumeVerifier(TalSQLiteDatabase* catalog, TalScanObserver* observer)
    : _m_Catalog(catalog), _m_Observer(observer != nullptr ? observer : &Quiet())
{
}

const char* TalVolumeVerifier::KindText(Kind kind)
{
    switch (kind)
    {
    case Kind::Missing:
        return "missing";
    case Kind::Added:
        return "added";
    case Kind::Changed:
        return "changed";
    case Kind::ContentChanged:
        return "content changed";
    case Kind::Unreadable:
        return "unreadable";
    }
    // Reached only for a value outside the enumerators listed above.
    return "";
}

std::string TalVolumeVerifier::Summary(const Result& result)
{
    // Slots are indexed by the kind's value and read below as missing, added, changed, content
    // changed and unreadable, in that order.
    std::int32_t counts[5] = {};
    for (const Difference& difference : result.Differences)
        ++counts[static_cast<int>(difference.kind)];
    std::string text = result.Differences.empty()
                           ? std::string("No differences")
                           : std::to_string(result.Differences.size()) +
                                 (result.Differences.size() == 1 ? " difference" : " differences");
    // For example: "3 differences: 1 missing, 2 added, 0 changed, 0 content changed, 0 unreadable;
    // 40 files compared, 10 by content."
    text += ": " + std::to_string(counts[0]) + " missing, " + std::to_string(counts[1]) +
            " added, " + std::to_string(counts[2]) + " changed, " + std::to_string(counts[3]) +
            " content changed, " + std::to_string(counts[4]) + " unreadable; " +
            std::to_string(result.FilesCompared) + " files compared, " +
            std::to_string(result.ContentsCompared) + " by content.";
    // Inserted before the final period, giving "...10 by content; 1 folder could not be read."
    if (!result.UnreadableFolders.empty())
        text.insert(text.size() - 1,
                    "; " + std::to_string(result.UnreadableFolders.size()) +
                        (result.UnreadableFolders.size() == 1 ? " folder could not be read"
                                                              : " folders could not be read"));
    return text;
}

std::string TalVolumeVerifier::Report(const Result& result)
{
    // Lists the root that was walked, which is either from or the recorded folder.
    std::string text = "Volume \"" + result.Name + "\" verified against " + result.Root + "\n";
    if (!result.HasChecksums)
        text += "The volume has no checksums: contents were not compared.\n";
    for (const std::string& folder : result.UnreadableFolders)
        text += "Folder could not be read, its files count as missing: " + folder + "\n";
    // Each difference takes one line, with its kind and its path separated by a tab.
    for (const Difference& difference : result.Differences)
        text += std::string(KindText(difference.kind)) + "\t" + difference.Path + "\n";
    return text + Summary(result) + "\n";
}

TalVolumeVerifier::Result TalVolumeVerifier::Verify(const Request& request)
{
    Result result;
    // As in the update, a stop left from an earlier run is cleared here.
    _m_StopRequested = false;
    std::string recorded;
    std::unordered_map<std::string, RecordedFile> files;
    std::unordered_set<std::string> holding;
    try
    {
        TalSQLiteQuery volume(_m_Catalog);
        TalCatalogStatements::AddTo(volume, TalCatalogReads::Volume(request.VolumeId));
        volume.Prepare();
        volume.Open();
        if (volume.GetRecNo() < 1)
        {
            TalMessageSink::ShowError("Volume not found!");
            return result;
        }
        result.Name = Text(volume, volume.FieldIndex("Name"));
        recorded = Text(volume, volume.FieldIndex("Path"));
        // Closed before the other tables are queried.
        volume.Close();
        // Decides whether ReadRecorded fetches checksums, and so whether any content is compared.
        result.HasChecksums = TalChecksumTable::Exists(_m_Catalog, request.VolumeId);
        files = ReadRecorded(_m_Catalog, request.VolumeId, result.HasChecksums, holding);
    }
    catch (const TalException& error)
    {
        TalMessageSink::ShowError(error.GetMessage());
        return result;
    }

    const std::optional<std::string> folder =
        TalVolumeUpdater::FolderToWalk(result.Name, recorded, request.From);
    if (!folder)
        return result;
    const std::string& root = *folder;
    result.Root = root;
    // For the root "/", top is empty, so top plus a separator plus "etc/x" gives "/etc/x" rather
    // than "//etc/x".
    const std::string top = root == std::string(1, TalPathDelimiter) ? "" : root;

    _m_Observer->ImportStarted();
    // The maximum is the number of recorded files, and progress steps once per file matched in the
    // map.
    _m_Observer->SetProgressMaximum(static_cast<std::int32_t>(files.size()));
    _m_Observer->SetProgressPosition(0);
    TalChecksumReader reader;
    // hashed[key] points at the path key in files, which stays valid because nothing is inserted
    // into files after ReadRecorded.
    std::vector<const std::string*> hashed; // by reader key
    std::uint64_t bytesToRead = 0;
    std::int64_t walked = 0;

    TalDirectoryTree tree(TalDirectoryLister::Detail::Full);
    // Declared as a std::function so that it can call itself for each subfolder.
    std::function<void(const std::string&, TalDirectoryTree::Refusal)> walk =
        [&](const std::string& below, TalDirectoryTree::Refusal refusal)
    {
        if (refusal == TalDirectoryTree::Refusal::Unreadable)
        {
            // A resource failure ends the whole verify through the catch below; any other
            // unreadable folder is only listed, and its recorded files end up missing.
            if (TalWalkAhead::IsResourceFailure(tree.LastError()))
                throw TalException("[TalVolumeVerifier::Verify] Can't list " + top +
                                   TalPathDelimiter + below + ": " +
                                   std::strerror(tree.LastError()));
            // An unreadable root is listed under its full path.
            result.UnreadableFolders.push_back(below.empty() ? root : below);
        }
        TalDirectoryEntry entry;
        while (!_m_StopRequested && tree.Next(entry))
        {
            if (entry.Name == ".")
                continue;
            // Events run every 100 entries, while the loop condition checks for a stop at every
            // entry.
            if (++walked % 100 == 0)
                _m_Observer->ProcessEvents();
            const std::string path =
                below.empty() ? entry.Name : below + TalPathDelimiter + entry.Name;
            if (entry.IsFolder())
            {
                // Another file system is compared where the import went into it.
                walk(path, tree.Enter(entry, holding.count(path) != 0));
                // Called after every Enter, whatever the refusal was.
                tree.Leave();
                continue;
            }
            const auto found = files.find(path);
            if (found == files.end() || found->second.Seen)
            {
                result.Differences.push_back({Kind::Added, path});
                continue;
            }
            RecordedFile& file = found->second;
            file.Seen = true;
            ++result.FilesCompared;
            _m_Observer->StepProgress();
            // A size or time difference is reported as changed and skips the content check; a
            // matching file is read only when a checksum was recorded.
            if (file.Size != entry.Size || file.LastWriteTime != LocalDateTime(entry.LastWriteTime))
                result.Differences.push_back({Kind::Changed, path});
            else if (!file.Checksum.empty())
            {
                // The reader's key is the index into hashed, and the full path is the root joined
                // with the relative path.
                reader.Add(top + TalPathDelimiter + path, static_cast<std::int32_t>(hashed.size()));
                hashed.push_back(&found->first);
                // The total bytes to read, used only for the status text.
                bytesToRead += static_cast<std::uint64_t>(entry.Size);
            }
        }
    };

    const auto started = std::chrono::steady_clock::now();
    auto shown = started;
    const auto compare = [&]
    {
        // Both an unreadable file and a compared one count in ContentsCompared; a result with no
        // value is reported as unreadable.
        for (const TalChecksumReader::Result& done : reader.Take())
        {
            const std::string& path = *hashed[static_cast<std::size_t>(done.Key)];
            ++result.ContentsCompared;
            if (!done.Value)
                result.Differences.push_back({Kind::Unreadable, path});
            else if (*done.Value != files[path].Checksum)
                result.Differences.push_back({Kind::ContentChanged, path});
        }
    };
    try
    {
        // A stop asked for before the walk is heard even on a small tree.
        _m_Observer->ProcessEvents();
        walk("", tree.OpenRoot(root));
        // Drains the reader in slices of up to 100 ms, shows the status text at most every 500 ms,
        // and lets events run so that Stop can end the loop.
        while (!_m_StopRequested && reader.Outstanding() > 0)
        {
            reader.Wait(std::chrono::milliseconds(100));
            compare();
            const auto now = std::chrono::steady_clock::now();
            if (now - shown >= std::chrono::milliseconds(500))
            {
                shown = now;
                _m_Observer->SetStatusText(TalVolumeChecksums::StatusText(
                    reader.BytesRead(), bytesToRead,
                    std::chrono::duration<double>(now - started).count()));
            }
            _m_Observer->ProcessEvents();
        }
    }
    catch (const std::exception& failure)
    {
        // The progress display is closed on failure as well as on success.
        _m_Observer->ImportFinished();
        TalMessageSink::ShowError(failure.what());
        return result;
    }
    _m_Observer->ImportFinished();
    if (_m_StopRequested)
    {
        result.outcome = Outcome::Stopped;
        // A partial comparison is not reported.
        result.Differences.clear();
        return result;
    }
    // Includes the files under folders that could not be read.
    for (const auto& [path, file] : files)
        if (!file.Seen)
            result.Differences.push_back({Kind::Missing, path});
    // Sorting makes the order independent of the map's order and of the order in which reads
    // finish.
    std::sort(result.Differences.begin(), result.Differences.end(),
              [](const Difference& a, const Difference& b)
              { return a.Path != b.Path ? a.Path < b.Path : a.kind < b.kind; });
    result.outcome = Outcome::Verified;
    return result;
}

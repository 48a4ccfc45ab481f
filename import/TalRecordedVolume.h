#pragma once

#include "import/TalScanReuse.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

class TalSQLiteQuery;

// The stored state of a volume being updated: its old tables set aside, its
// folders' comments by path below the root and its files by path, size and
// last-write time, and the copies of what an unchanged file keeps. Paths are
// matched below the walked root, byte for byte, so a volume walked from the
// place its drive is mounted at now finds its old rows.
class TalRecordedVolume : public TalScanReuse
{
  public:
    explicit TalRecordedVolume(std::int32_t volumeId);
    ~TalRecordedVolume() override;
    TalRecordedVolume(const TalRecordedVolume&) = delete;
    TalRecordedVolume& operator=(const TalRecordedVolume&) = delete;

    std::int32_t GetVolumeId() const override { return _m_VolumeId; }
    void BeginVolume(TalSQLiteDatabase* catalog, const std::string& path, std::int32_t type,
                     std::uint32_t serial) override;
    std::optional<std::string> FolderComment(const std::string& fullPath) const override;
    std::optional<KeptFile> UnchangedFile(const std::string& fullPath, std::int64_t size,
                                          double lastWriteTime) override;
    void FileCopied(std::int32_t oldId, std::int32_t newId) override;
    void FinishVolume() override;
    void EndVolume() override;

    // Files of the walk by what became of them; removed ones are known
    // once the walk has finished.
    std::int32_t GetAdded() const { return _m_Added; }
    std::int32_t GetChanged() const { return _m_Changed; }
    std::int32_t GetUnchanged() const { return _m_Unchanged; }
    std::int32_t GetRemoved() const;

    // Seconds spent in each phase so far, in order ("set aside", "load", ...).
    using Phases = std::vector<std::pair<std::string, double>>;
    const Phases& GetPhases() const { return _m_Phases; }
    // When the last phase ended.
    std::chrono::steady_clock::time_point GetPhaseEnd() const { return _m_PhaseStart; }

  private:
    // A file of the old tables; its name (with the extension) is in _m_Names.
    struct OldFile
    {
        std::int32_t FolderId = 0; // 0 for the root
        std::uint32_t NameStart = 0;
        std::uint32_t NameSize = 0;
        std::int32_t Id = 0;
        std::int64_t Size = 0;
        double LastWriteTime = 0;
        std::int32_t FileType = 0;
        std::int32_t Comment = -1; // in _m_Comments; -1 for NULL
        bool CommentIsText = false;
        bool Seen = false;
    };
    struct OldFolder
    {
        std::int32_t Id = 0; // the first folder of that path
        std::optional<std::string> Comment;
    };
    // Hashes a string_view as its string, so that paths are looked up without a copy.
    struct PathHash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view path) const
        {
            return std::hash<std::string_view>()(path);
        }
    };

    // Folder paths are built from the names, below the old root wherever it was.
    void Load();
    std::string_view Below(std::string_view fullPath) const;
    std::string_view NameOf(const OldFile& file) const;
    void EndPhase(const char* name);
    void FreeCopies();
    // The old files of the folder at that path below the root; empty when it is new.
    std::pair<OldFile*, OldFile*> FilesIn(std::string_view folder);

    std::int32_t _m_VolumeId;
    TalSQLiteDatabase* _m_Catalog = nullptr;
    std::string _m_Root; // ends in the separator
    std::unordered_map<std::string, OldFolder, PathHash, std::equal_to<>> _m_Folders;
    // Sorted by folder, then name: a folder's files are one run, searched by name.
    std::vector<OldFile> _m_Files;
    std::string _m_Names;
    // Comments of old files are rare: kept apart from the files.
    std::vector<std::string> _m_Comments;
    // Runs of _m_Files by folder id.
    std::unordered_map<std::int32_t, std::pair<std::size_t, std::size_t>> _m_Runs;
    // The folder the walk is in, which its next file most likely shares.
    std::string _m_LastFolder;
    std::pair<OldFile*, OldFile*> _m_LastRun{nullptr, nullptr};
    bool _m_LastKnown = false;
    std::unordered_set<std::int32_t> _m_WithThumbnail;
    std::unordered_set<std::int32_t> _m_WithEntries;
    std::optional<std::int64_t> _m_CacheSize; // the connection's own, while ours is set
    std::unique_ptr<TalSQLiteQuery> _m_ThumbnailCopy;
    std::unique_ptr<TalSQLiteQuery> _m_EntriesCopy;
    std::int32_t _m_Added = 0;
    std::int32_t _m_Changed = 0;
    std::int32_t _m_Unchanged = 0;
    Phases _m_Phases;
    std::chrono::steady_clock::time_point _m_PhaseStart;
    bool _m_TimeFiles = false;
    std::chrono::steady_clock::time_point _m_LastFileAt;
};

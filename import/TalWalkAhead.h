#pragma once

#include "platform/TalDirectoryEntry.h"
#include "platform/TalDirectoryTree.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Lists and examines a folder tree in a thread of its own, ahead of the import
// that writes it: depth-first, each folder in the order the file system lists
// it (TalDirectoryTree: from handle to handle, so at any depth), the content
// of a subfolder right after the subfolder's entry. The reader takes the same
// walk folder by folder: OpenFolder, then Next until it gives false, entering
// each entry for which Enters is true where it meets it. A folder not entered
// (unreadable, or another file system) gives its "." only.
//
// The thread runs at most a bounded number of entries ahead of the reader, so
// its memory does not grow with the tree. It touches only the file system and
// its own buffers; whatever the reader does with an entry (database, windows)
// stays in the reader's thread. A listing that fails for lack of handles or
// memory ends the walk there: the reader meets the error at that folder.
class TalWalkAhead
{
  public:
    // An entry with what the catalog row needs, worked out in the walking thread.
    struct Entry
    {
        TalDirectoryEntry File;
        double CreationTime = 0; // local date-time values, 0 when unknown
        double LastAccessTime = 0;
        double LastWriteTime = 0;
        std::int32_t AttributesCode = 0;
        std::size_t NameLength = 0; // of the name without ".ext"
        bool HasExt = false;        // the extension follows NameLength and a dot
        std::string MatchKey;       // ",ext," in lower case; empty without one
    };

    // Called about every 50 ms while the reader waits for the walk; false
    // gives the wait up, and the walk reads as ended from then on.
    using WaitHook = std::function<bool()>;

    // How a folder of the walk opened.
    struct Opening
    {
        int Error = 0; // the system's error number of an unreadable folder
        TalDirectoryTree::Refusal Refused = TalDirectoryTree::Refusal::None;
        std::string FileSystemType; // of a mount point not entered
    };

    // Starts walking root at once; "" is the root of the file system. Other
    // file systems mounted below it are entered only with crossFileSystems,
    // the kernel's pseudo file systems never.
    TalWalkAhead(const std::string& root, WaitHook whileWaiting, bool crossFileSystems = false);
    // Stops the walk and waits for its thread.
    ~TalWalkAhead();
    TalWalkAhead(const TalWalkAhead&) = delete;
    TalWalkAhead& operator=(const TalWalkAhead&) = delete;

    // Begins the next folder of the walk: how it opened (a folder not
    // entered reads as TalDirectoryLister makes an unreadable one read).
    Opening OpenFolder();
    // The folder's next entry, "." first; false at its end.
    bool Next(Entry& entry);

    // True for a subfolder, which the walk enters right after its entry.
    static bool Enters(const TalDirectoryEntry& entry)
    {
        return entry.IsFolder() && entry.Name != ".";
    }
    // Running out of handles or memory is no unreadable folder: recording the
    // folder as empty would lose its content without a word.
    static bool IsResourceFailure(int error);

  private:
    enum class Kind : std::uint8_t
    {
        Open,
        Item,
        End
    };
    struct Slot
    {
        Kind kind = Kind::End;
        Opening Opened; // of an Open slot
        Entry Data;
    };
    struct Batch
    {
        std::vector<Slot> Slots;
        std::size_t Count = 0;
    };

    void Run(std::string root);
    bool Walk(TalDirectoryTree& tree, TalDirectoryTree::Refusal refusal);
    Slot& Add(Kind kind);
    void Publish();
    Slot* Take();

    WaitHook _m_WhileWaiting;
    bool _m_CrossFileSystems;
    // Shared between the threads, under _m_Lock.
    std::mutex _m_Lock;
    std::condition_variable _m_Ready; // a batch came or the walk ended
    std::condition_variable _m_Room;  // the reader gave a batch back
    std::deque<std::unique_ptr<Batch>> _m_Full;
    std::vector<std::unique_ptr<Batch>> _m_Spare;
    bool _m_Done = false;
    std::exception_ptr _m_Failure;
    std::atomic<bool> _m_Cancel{false};
    std::atomic<bool> _m_ReaderWaiting{false};
    // The walking thread's own.
    std::unique_ptr<Batch> _m_Filling;
    // The reader's own.
    std::unique_ptr<Batch> _m_Reading;
    std::size_t _m_ReadIndex = 0;
    bool _m_GivenUp = false;

    std::thread _m_Thread; // last: starts once everything above is built
};

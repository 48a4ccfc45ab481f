#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <string>
#include <thread>

class TalDirectoryTree;

// Counts the folders and files of a tree in a thread of its own, for the
// maximum of an import's progress: the import waits for the count of a small
// tree, and writes the rows of a large one while it is still being counted.
// The root is one of the folders; a link is a file, never followed; a folder
// that cannot be listed counts as empty, and so does a mount point the walk
// does not enter (TalDirectoryTree's rule). The thread touches only the file
// system and its own counters.
class TalTreeCount
{
  public:
    // Starts counting root at once; "" is the root of the file system.
    // crossFileSystems as the walk's.
    TalTreeCount(const std::string& root, bool crossFileSystems);
    // Stops the count and waits for its thread.
    ~TalTreeCount();
    TalTreeCount(const TalTreeCount&) = delete;
    TalTreeCount& operator=(const TalTreeCount&) = delete;

    // Returns when the count has ended, or has passed entries, or after
    // timeout: true for the first two.
    bool WaitFor(std::int64_t entries, std::chrono::milliseconds timeout);
    // True once the whole tree is counted; the counts are then final. Both
    // rethrow what ended the count early (out of memory), once.
    bool IsDone();
    // So far, or in all once IsDone.
    std::int32_t GetFolders() const { return _m_Folders.load(std::memory_order_relaxed); }
    std::int32_t GetFiles() const { return _m_Files.load(std::memory_order_relaxed); }

  private:
    void Run(std::string root);
    void Count(TalDirectoryTree& tree);

    std::atomic<std::int32_t> _m_Folders{0};
    std::atomic<std::int32_t> _m_Files{0};
    std::atomic<bool> _m_Done{false};
    std::atomic<bool> _m_Cancel{false};
    bool _m_CrossFileSystems;
    std::mutex _m_Lock;
    std::condition_variable _m_Progress; // another batch of entries, or the end
    std::exception_ptr _m_Failure;       // set before _m_Done
    std::thread _m_Thread;               // last: starts once everything above is built
};

/*
 * Counts a tree's folders and files on a background thread that the constructor starts and the
 * destructor cancels and joins. Count recurses through the tree and wakes waiters under the lock
 * every 256 entries and at the end. A failure in the thread is stored and rethrown from IsDone on
 * the caller's thread.
 */
#include "import/TalTreeCount.h"

#include "platform/TalDirectoryTree.h"

#include <utility>

namespace
{
// Entries between two wake-ups of a waiting import.
constexpr std::int32_t EntriesPerSignal = 256;
} // namespace

TalTreeCount::TalTreeCount(const std::string& root, bool crossFileSystems)
    : _m_CrossFileSystems(crossFileSystems), _m_Thread(&TalTreeCount::Run, this, root)
{
}

TalTreeCount::~TalTreeCount()
{
    _m_Cancel = true;
    _m_Thread.join();
}

bool TalTreeCount::IsDone()
{
    if (!_m_Done.load(std::memory_order_acquire))
        return false;
    // exchange empties _m_Failure, so the failure is rethrown only once.
    if (_m_Failure)
        std::rethrow_exception(std::exchange(_m_Failure, nullptr));
    return true;
}

bool TalTreeCount::WaitFor(std::int64_t entries, std::chrono::milliseconds timeout)
{
    const auto passed = [this, entries]
    { return std::int64_t{GetFolders()} + GetFiles() >= entries; };
    {
        std::unique_lock<std::mutex> lock(_m_Lock);
        _m_Progress.wait_for(lock, timeout,
                             [this, &passed]
                             { return _m_Done.load(std::memory_order_acquire) || passed(); });
    }
    return IsDone() || passed();
}

void TalTreeCount::Run(std::string root)
{
    try
    {
        TalDirectoryTree tree(TalDirectoryLister::Detail::KindOnly);
        tree.OpenRoot(root);
        Count(tree);
    }
    catch (...)
    {
        // Met by the import at its next look at the count, as if it had happened there.
        _m_Failure = std::current_exception();
    }
    // Done is stored under the lock, so a waiter between checking its predicate and sleeping
    // cannot miss the notification.
    const std::lock_guard<std::mutex> lock(_m_Lock);
    _m_Done.store(true, std::memory_order_release);
    _m_Progress.notify_all();
}

void TalTreeCount::Count(TalDirectoryTree& tree)
{
    // One writer: plain loads and stores keep the counts readable at any time.
    _m_Folders.store(GetFolders() + 1, std::memory_order_relaxed);
    TalDirectoryEntry entry;
    while (!_m_Cancel && tree.Next(entry))
    {
        if (entry.IsFolder())
        {
            // "." is skipped so a folder is not entered again as its own child.
            if (entry.Name != ".")
            {
                tree.Enter(entry, _m_CrossFileSystems);
                Count(tree);
                tree.Leave();
            }
        }
        else
            _m_Files.store(GetFiles() + 1, std::memory_order_relaxed);
        // Wakes waiters at each multiple of 256 entries, for example at 256 and at 512.
        if ((GetFolders() + GetFiles()) % EntriesPerSignal == 0)
        {
            const std::lock_guard<std::mutex> lock(_m_Lock);
            _m_Progress.notify_all();
        }
    }
}

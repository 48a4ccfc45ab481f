/*
 * Runs a depth-first walk in a thread of its own and hands its results to the reader in fixed-size
 * batches. Walk records each folder as an Open slot, its entries as Item slots and its end as an
 * End slot. Add fills the walking thread's batch, and Publish moves it onto the shared queue. On
 * the reader's side, Take pops batches and returns spent ones as spares for reuse. Publish blocks
 * while the queue is full, and the reader waits in 50 ms slices, calling the wait hook between
 * them. An exception thrown by the walk is stored and rethrown to the reader only after every
 * batch queued before it has been read.
 */
#include "import/TalWalkAhead.h"

#include "core/AttributeCode.h"
#include "core/DateTimeValue.h"

#include <cerrno>
#include <chrono>

namespace
{
// Entries per hand-over, and hand-overs waiting for the reader: about 4,000
// entries ahead, a megabyte or so whatever the size of the tree.
constexpr std::size_t BatchSize = 256;
// Publish blocks the walking thread once this many full batches wait. With 256 slots each, that is
// 16 × 256 = 4,096 slots, plus the batch being filled.
constexpr std::size_t BatchesAhead = 16;
// This is how long Take waits on _m_Ready before it hands control to the wait hook. The hook runs
// once for each slice that expires.
constexpr auto WaitSlice = std::chrono::milliseconds(50);

// An unknown time becomes 0. A known one goes through FileTimeToLocalDateTime together with its
// nanoseconds.
double LocalDateTime(const TalDirectoryEntry::Time& time)
{
    return time.Known ? FileTimeToLocalDateTime(time.Seconds, time.Nanoseconds) : 0;
}

// What TalCatalogFileName::Split and TalExtensionLists::MatchKey make of the
// name, without their temporary strings.
void SplitName(TalWalkAhead::Entry& entry)
{
    const std::string& name = entry.File.Name;
    // The last dot splits the name, but a dot at position 0 does not count. ".bashrc" has no
    // extension and NameLength 7. "Photo.JPG" gives HasExt, NameLength 5 and MatchKey ",jpg,".
    // "a." gives HasExt and MatchKey ",,".
    const std::size_t dot = name.rfind('.');
    entry.HasExt = dot != std::string::npos && dot != 0;
    entry.NameLength = entry.HasExt ? dot : name.size();
    // Slots are reused across recycled batches, and Next swaps old entries back into them, so the
    // key is cleared even when no extension follows.
    entry.MatchKey.clear();
    if (!entry.HasExt)
        return;
    // The key is a comma, the extension and a comma: (size − dot − 1) + 2 characters.
    entry.MatchKey.reserve(name.size() - dot + 1);
    entry.MatchKey += ',';
    for (std::size_t i = dot + 1; i < name.size(); ++i)
    {
        const char c = name[i];
        // Only ASCII capitals are lowered; every other byte passes through unchanged.
        entry.MatchKey += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    entry.MatchKey += ',';
}
} // namespace

// Run adds to _m_Filling at once. _m_Filling already exists at that point because _m_Thread is
// initialised after it.
TalWalkAhead::TalWalkAhead(const std::string& root, WaitHook whileWaiting, bool crossFileSystems)
    : _m_WhileWaiting(std::move(whileWaiting)), _m_CrossFileSystems(crossFileSystems),
      _m_Filling(std::make_unique<Batch>()), _m_Thread(&TalWalkAhead::Run, this, root)
{
}

TalWalkAhead::~TalWalkAhead()
{
    // Cancel first, then notify _m_Room under the lock. A Publish blocked on a full queue then
    // wakes, sees _m_Cancel and goes through, and Walk checks _m_Cancel before each entry. Holding
    // the lock keeps the notify from slipping between Publish's check and its wait.
    _m_Cancel = true;
    {
        const std::lock_guard<std::mutex> lock(_m_Lock);
        _m_Room.notify_all();
    }
    _m_Thread.join();
}

bool TalWalkAhead::IsResourceFailure(int error)
{
    return error == EMFILE || error == ENFILE || error == ENOMEM;
}

void TalWalkAhead::Run(std::string root)
{
    try
    {
        // The tree and its open handles live and end entirely in the walking thread.
        TalDirectoryTree tree(TalDirectoryLister::Detail::Full);
        Walk(tree, tree.OpenRoot(root));
    }
    catch (...)
    {
        // Met by the reader where the walk stopped, as if it had happened there.
        const std::lock_guard<std::mutex> lock(_m_Lock);
        _m_Failure = std::current_exception();
    }
    try
    {
        // The last, partly filled batch is published after a failure too, so the reader receives
        // every slot written before the exception.
        Publish();
    }
    catch (...)
    {
        // Publishing only moves a pointer; nothing is left to report.
    }
    const std::lock_guard<std::mutex> lock(_m_Lock);
    // _m_Done is set under the lock and all waiters are notified, so a reader waiting in Take
    // wakes and finds either more batches or the end.
    _m_Done = true;
    _m_Ready.notify_all();
}

// False when the walk ends here (cancelled, or out of handles or memory).
bool TalWalkAhead::Walk(TalDirectoryTree& tree, TalDirectoryTree::Refusal refusal)
{
    // Every folder, refused ones included, starts with an Open slot; the reader's OpenFolder takes
    // it before any Next.
    Opening& opened = Add(Kind::Open).Opened;
    opened.Refused = refusal;
    // Only an unreadable folder carries an error number. A refused mount point carries its file
    // system type instead.
    opened.Error = refusal == TalDirectoryTree::Refusal::Unreadable ? tree.LastError() : 0;
    opened.FileSystemType.clear();
    if (refusal == TalDirectoryTree::Refusal::OtherFileSystem ||
        refusal == TalDirectoryTree::Refusal::PseudoFileSystem)
        opened.FileSystemType = tree.RefusedType();
    // Out of handles or memory: the Open slot holding the error is still published, and false
    // unwinds every level of the recursion. The reader therefore meets the error at this folder
    // and sees nothing after it.
    if (IsResourceFailure(opened.Error))
        return false;
    for (;;)
    {
        if (_m_Cancel)
            return false;
        // The slot is claimed before tree.Next fills it. When the listing ends, that same slot
        // becomes the End marker, so each folder's slots run Open, Items, End.
        Slot& slot = Add(Kind::Item);
        Entry& entry = slot.Data;
        if (!tree.Next(entry.File))
        {
            slot.kind = Kind::End;
            break;
        }
        entry.CreationTime = LocalDateTime(entry.File.CreationTime);
        entry.LastAccessTime = LocalDateTime(entry.File.LastAccessTime);
        entry.LastWriteTime = LocalDateTime(entry.File.LastWriteTime);
        entry.AttributesCode = AttributesToCode(entry.File.Attributes);
        SplitName(entry);
        if (Enters(entry.File))
        {
            // The subfolder's whole Open…End run lands right after its own Item slot, where the
            // reader, following Enters, calls OpenFolder for it. Leave runs before a false return
            // travels up.
            const bool more = Walk(tree, tree.Enter(entry.File, _m_CrossFileSystems));
            tree.Leave();
            if (!more)
                return false;
        }
    }
    return true;
}

TalWalkAhead::Slot& TalWalkAhead::Add(Kind kind)
{
    Batch& batch = *_m_Filling;
    // A batch is handed over when it is full, or early when the reader waits and the batch holds
    // anything. A slow listing therefore does not keep the reader idle for 256 entries.
    if (batch.Count == BatchSize || (batch.Count > 0 && _m_ReaderWaiting))
        Publish();
    Batch& target = *_m_Filling;
    // Recycled batches keep their slots and the strings inside them. The vector only grows, and
    // never beyond BatchSize slots.
    if (target.Slots.size() <= target.Count)
        target.Slots.resize(target.Count + 1);
    Slot& slot = target.Slots[target.Count++];
    slot.kind = kind;
    return slot;
}

void TalWalkAhead::Publish()
{
    // An empty batch is never queued, which lets Take return Slots[0] of any batch it pops.
    if (_m_Filling->Count == 0)
        return;
    std::unique_lock<std::mutex> lock(_m_Lock);
    // Waits while BatchesAhead batches are queued; a cancellation lets the thread through so that
    // it can finish.
    _m_Room.wait(lock, [this] { return _m_Full.size() < BatchesAhead || _m_Cancel; });
    _m_Full.push_back(std::move(_m_Filling));
    // A batch the reader gave back is reused; otherwise a new one is made after the lock is
    // released.
    if (!_m_Spare.empty())
    {
        _m_Filling = std::move(_m_Spare.back());
        _m_Spare.pop_back();
    }
    lock.unlock();
    _m_Ready.notify_one();
    if (!_m_Filling)
        _m_Filling = std::make_unique<Batch>();
    _m_Filling->Count = 0;
}

TalWalkAhead::Slot* TalWalkAhead::Take()
{
    // Once the hook has said stop, or a failure has been rethrown, every later call reads as the
    // end of the walk.
    if (_m_GivenUp)
        return nullptr;
    // No lock is needed here: _m_Reading belongs to the reader alone.
    if (_m_Reading && _m_ReadIndex < _m_Reading->Count)
        return &_m_Reading->Slots[_m_ReadIndex++];
    std::unique_lock<std::mutex> lock(_m_Lock);
    if (_m_Reading)
    {
        // The spent batch goes back as a spare and wakes a Publish that may be waiting for room.
        // The queue already shrank when this batch was taken.
        _m_Spare.push_back(std::move(_m_Reading));
        _m_Room.notify_one();
    }
    while (_m_Full.empty() && !_m_Done)
    {
        // While this flag is set, Add publishes a partly filled batch at once.
        _m_ReaderWaiting = true;
        const bool came =
            _m_Ready.wait_for(lock, WaitSlice, [this] { return !_m_Full.empty() || _m_Done; });
        _m_ReaderWaiting = false;
        if (came)
            break;
        lock.unlock();
        // The hook runs without the lock, so it does not hold up Publish or the end of Run.
        const bool keepWaiting = !_m_WhileWaiting || _m_WhileWaiting();
        lock.lock();
        if (!keepWaiting)
        {
            _m_GivenUp = true;
            return nullptr;
        }
    }
    // Done with nothing queued means the walk either ended normally or failed. A failure surfaces
    // only now, after every slot before it has been read.
    if (_m_Full.empty())
    {
        if (_m_Failure)
        {
            _m_GivenUp = true;
            std::rethrow_exception(_m_Failure);
        }
        return nullptr;
    }
    _m_Reading = std::move(_m_Full.front());
    _m_Full.pop_front();
    _m_ReadIndex = 0;
    return &_m_Reading->Slots[_m_ReadIndex++];
}

TalWalkAhead::Opening TalWalkAhead::OpenFolder()
{
    const Slot* slot = Take();
    // The end of the walk, or a slot of another kind, reads as a default Opening.
    return slot != nullptr && slot->kind == Kind::Open ? slot->Opened : Opening();
}

bool TalWalkAhead::Next(Entry& entry)
{
    Slot* slot = Take();
    if (slot == nullptr || slot->kind != Kind::Item)
        return false;
    // Swapping instead of copying moves the reader's previous entry into the slot, whose buffers
    // the walking thread reuses once the batch is recycled.
    std::swap(entry, slot->Data);
    return true;
}

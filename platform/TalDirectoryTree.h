#pragma once

#include "platform/TalDirectoryLister.h"
#include "platform/TalMountTable.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Walks a folder tree depth first, each folder listed as TalDirectoryLister
// lists it and opened from its parent's open handle, never by its full path:
// no path length limits how deep the walk goes. The caller drives it: Next
// gives the current folder's entries, Enter goes down into a folder just
// given, Leave comes back up to where the parent's listing stopped.
//
// At most MaxHandles folders are held open, whatever the depth: going deeper,
// the shallowest open folder (the root excepted) reads its remaining entries
// into memory and closes; when the walk needs its handle again, to open a
// subfolder, it is opened again from the nearest open folder above it, name
// by name, the folders on the way keeping theirs as far as the bound allows.
//
// Mount points: a folder whose device differs from its parent's and which is
// the root of a mount holds another file system. Those of the kernel's pseudo
// file systems (TalMountTable::IsPseudo) are never entered; others only when
// asked. A bind mount of the same file system is entered, as du -x does.
class TalDirectoryTree
{
  public:
    static constexpr std::size_t MaxHandles = 32;

    // Why a folder reads as empty.
    enum class Refusal : std::uint8_t
    {
        None,            // entered
        Unreadable,      // LastError() says why
        OtherFileSystem, // not asked to cross into it
        PseudoFileSystem // never entered
    };

    explicit TalDirectoryTree(TalDirectoryLister::Detail detail,
                              std::size_t maxHandles = MaxHandles);
    ~TalDirectoryTree();
    TalDirectoryTree(const TalDirectoryTree&) = delete;
    TalDirectoryTree& operator=(const TalDirectoryTree&) = delete;

    // Starts at path, symbolic links in it followed; "" is the root of the
    // file system. An earlier walk is dropped.
    Refusal OpenRoot(const std::string& path);
    // The current folder's next entry, "." first; false at its end.
    bool Next(TalDirectoryEntry& entry);
    // Makes the folder entry, just given by Next (not "."), the current
    // folder. A refused folder is current all the same and gives its "."
    // only (when it can be examined). Every Enter is paired with a Leave.
    Refusal Enter(const TalDirectoryEntry& entry, bool crossFileSystems);
    void Leave();

    // The system's error number of the last refused folder or root.
    int LastError() const { return _m_LastError; }
    // The file-system type of the last mount point not entered.
    const std::string& RefusedType() const { return _m_RefusedType; }
    // Folders held open now, for the tests of the bound.
    std::size_t OpenHandles() const { return _m_Open; }

  private:
    struct Level;

    int HandleOf(std::size_t index);
    void Trim(std::size_t keepFrom, std::size_t more);
    std::string MountType(std::uint64_t device);

    TalDirectoryLister::Detail _m_Detail;
    std::size_t _m_MaxHandles;
    std::vector<std::unique_ptr<Level>> _m_Levels; // the root first
    std::size_t _m_Depth = 0;                      // levels in use
    std::size_t _m_Open = 0;
    int _m_LastError = 0;
    std::string _m_RefusedType;
    std::optional<TalMountTable> _m_Mounts; // read at the first mount point
};

#include "platform/TalDirectoryTree.h"

#include "platform/TalPathDelimiter.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

struct TalDirectoryTree::Level
{
    TalDirectoryLister Lister;
    int Reopened = -1; // a handle opened again after the listing was carried
    std::string Name;
    std::uint64_t Device = 0;
};

TalDirectoryTree::TalDirectoryTree(TalDirectoryLister::Detail detail, std::size_t maxHandles)
    // The root, the parent and the folder being opened are held at once.
    : _m_Detail(detail), _m_MaxHandles(std::max<std::size_t>(maxHandles, 3))
{
}

TalDirectoryTree::~TalDirectoryTree()
{
    while (_m_Depth > 0)
        Leave();
}

TalDirectoryTree::Refusal TalDirectoryTree::OpenRoot(const std::string& path)
{
    while (_m_Depth > 0)
        Leave();
    if (_m_Levels.empty())
        _m_Levels.push_back(std::make_unique<Level>());
    Level& root = *_m_Levels[0];
    _m_Depth = 1;
    root.Name = path.empty() ? std::string(TalPathDelimiterText) : path;
    const bool readable = root.Lister.Open(root.Name, _m_Detail);
    root.Device = root.Lister.Own().Device;
    _m_LastError = root.Lister.LastError();
    if (!readable)
        return Refusal::Unreadable;
    ++_m_Open;
    return Refusal::None;
}

bool TalDirectoryTree::Next(TalDirectoryEntry& entry)
{
    return _m_Depth > 0 && _m_Levels[_m_Depth - 1]->Lister.Next(entry);
}

TalDirectoryTree::Refusal TalDirectoryTree::Enter(const TalDirectoryEntry& entry,
                                                  bool crossFileSystems)
{
    const std::size_t parentIndex = _m_Depth - 1;
    const std::uint64_t parentDevice = _m_Levels[parentIndex]->Device;
    if (_m_Levels.size() == _m_Depth)
        _m_Levels.push_back(std::make_unique<Level>());
    Level& level = *_m_Levels[_m_Depth++];
    level.Name = entry.Name;
    level.Device = entry.Device;
    _m_LastError = 0;

    Refusal refusal = Refusal::None;
    if (entry.MountRoot && entry.Device != parentDevice)
    {
        std::string type = MountType(entry.Device);
        if (TalMountTable::IsPseudo(type))
            refusal = Refusal::PseudoFileSystem;
        else if (!crossFileSystems)
            refusal = Refusal::OtherFileSystem;
        if (refusal != Refusal::None)
            _m_RefusedType = std::move(type);
    }
    const int parentHandle = HandleOf(parentIndex);
    if (parentHandle < 0)
        return Refusal::Unreadable;
    // Room for the folder about to be opened.
    if (refusal == Refusal::None)
        Trim(parentIndex, 1);
    if (refusal != Refusal::None)
    {
        level.Lister.ExamineAt(parentHandle, entry.Name);
        return refusal;
    }
    if (!level.Lister.OpenAt(parentHandle, entry.Name, _m_Detail))
    {
        _m_LastError = level.Lister.LastError();
        return Refusal::Unreadable;
    }
    ++_m_Open;
    return Refusal::None;
}

void TalDirectoryTree::Leave()
{
    if (_m_Depth == 0)
        return;
    Level& level = *_m_Levels[--_m_Depth];
    if (level.Lister.Handle() >= 0)
        --_m_Open;
    level.Lister.Close();
    if (level.Reopened >= 0)
    {
        close(level.Reopened);
        level.Reopened = -1;
        --_m_Open;
    }
}

// The handle of a level, opened again from the nearest open level above when
// its listing was carried; -1 with LastError() when that fails (a folder
// renamed or removed meanwhile). The levels on the way keep their handles,
// as far as the bound allows, so that coming further up opens nothing again
// for a while.
int TalDirectoryTree::HandleOf(std::size_t index)
{
    Level& level = *_m_Levels[index];
    if (level.Lister.Handle() >= 0)
        return level.Lister.Handle();
    if (level.Reopened >= 0)
        return level.Reopened;
    std::size_t from = index;
    int handle = -1;
    while (from > 0 && handle < 0)
    {
        --from;
        const Level& above = *_m_Levels[from];
        handle = above.Lister.Handle() >= 0 ? above.Lister.Handle() : above.Reopened;
    }
    if (handle < 0)
    {
        _m_LastError = EBADF;
        return -1;
    }
    for (std::size_t k = from + 1; k <= index; ++k)
    {
        // The one to open and the one its caller opens next.
        Trim(k - 1, 2);
        Level& next = *_m_Levels[k];
        next.Reopened =
            openat(handle, next.Name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next.Reopened < 0)
        {
            _m_LastError = errno;
            return -1;
        }
        ++_m_Open;
        handle = next.Reopened;
    }
    return handle;
}

// Closes the shallowest open levels below the root and above keepFrom until
// more handles fit.
void TalDirectoryTree::Trim(std::size_t keepFrom, std::size_t more)
{
    for (std::size_t index = 1; index < keepFrom && _m_Open + more > _m_MaxHandles; ++index)
    {
        Level& level = *_m_Levels[index];
        if (level.Lister.Handle() >= 0)
        {
            level.Lister.Carry();
            --_m_Open;
        }
        if (level.Reopened >= 0)
        {
            close(level.Reopened);
            level.Reopened = -1;
            --_m_Open;
        }
    }
}

std::string TalDirectoryTree::MountType(std::uint64_t device)
{
    if (!_m_Mounts)
        _m_Mounts = TalMountTable::Read();
    const TalMountTable::Mount* mount = _m_Mounts->FindDevice(device);
    if (mount == nullptr)
    {
        // Mounted since the table was read.
        _m_Mounts = TalMountTable::Read();
        mount = _m_Mounts->FindDevice(device);
    }
    return mount != nullptr ? mount->Type : std::string();
}

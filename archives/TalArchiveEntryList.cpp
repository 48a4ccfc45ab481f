#include "archives/TalArchiveEntryList.h"

#include "archives/TalArchivePath.h"
#include "platform/TalPathDelimiter.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace
{

constexpr std::size_t TextBlockSize = 64 * 1024;

void SplitName(TalArchiveEntry& entry, std::string_view fullName, bool isFolder)
{
    entry.FullName = fullName;
    entry.Path = TalArchivePath::FolderPart(fullName);
    entry.Ext = {};
    entry.HasExt = false;
    if (isFolder)
    {
        entry.Name = TalArchivePath::LastComponent(fullName);
        return;
    }
    entry.Name = TalArchivePath::BaseName(fullName);
    if (entry.Name.empty())
    {
        entry.Name = TalArchivePath::LastComponent(fullName);
        return;
    }
    entry.HasExt = entry.Name.size() < TalArchivePath::LastComponent(fullName).size();
    entry.Ext = TalArchivePath::Extension(fullName);
}

// "./a" is "a": tar -C dir . and Debian packages name the archive's root ".".
// True when nothing but the root is left.
bool DropRootFolder(std::string_view& fullName)
{
    bool dropped = false;
    while (fullName.size() >= 2 && fullName[0] == '.' && fullName[1] == TalPathDelimiter)
    {
        fullName.remove_prefix(2);
        while (!fullName.empty() && fullName[0] == TalPathDelimiter)
            fullName.remove_prefix(1);
        dropped = true;
    }
    if (fullName == ".")
    {
        fullName = {};
        dropped = true;
    }
    return dropped && fullName.empty();
}

} // namespace

TalArchiveEntryList::TalArchiveEntryList()
{
    _m_Sentinel.ParentId = -1;
}

std::string_view TalArchiveEntryList::Store(std::string_view text)
{
    if (text.empty())
        return {};
    if (_m_BlockUsed + text.size() > _m_BlockSize)
    {
        _m_BlockSize = std::max(TextBlockSize, text.size());
        _m_Blocks.push_back(std::make_unique<char[]>(_m_BlockSize));
        _m_BlockUsed = 0;
    }
    char* place = _m_Blocks.back().get() + _m_BlockUsed;
    std::memcpy(place, text.data(), text.size());
    _m_BlockUsed += text.size();
    return {place, text.size()};
}

TalArchiveEntry& TalArchiveEntryList::NewEntry()
{
    TalArchiveEntry& entry = _m_Entries.emplace_back();
    entry.Id = ++_m_Counter;
    entry.ParentId = -1;
    return entry;
}

TalArchiveEntry& TalArchiveEntryList::Add(std::string_view fullName, bool isFolder)
{
    if (DropRootFolder(fullName))
    {
        // The archive stands for its root: the entry is filled and forgotten.
        _m_Discarded = TalArchiveEntry();
        return _m_Discarded;
    }
    TalArchiveEntry& entry = NewEntry();
    SplitName(entry, Store(fullName), isFolder);
    return entry;
}

void TalArchiveEntryList::Finish()
{
    // Inserting each new entry before the first greater-or-equal one sorts by
    // full name and puts the later of two equal names first. The keys are
    // sorted beside the entries, which keeps the comparisons in one array.
    struct Key
    {
        std::string_view FullName;
        std::int32_t Id;
        TalArchiveEntry* Entry;
    };
    std::vector<Key> keys;
    keys.reserve(_m_Entries.size());
    for (TalArchiveEntry& entry : _m_Entries)
        keys.push_back({entry.FullName, entry.Id, &entry});
    std::sort(keys.begin(), keys.end(),
              [](const Key& a, const Key& b)
              {
                  const int byName = a.FullName.compare(b.FullName);
                  return byName != 0 ? byName < 0 : a.Id > b.Id;
              });
    std::vector<TalArchiveEntry*> order;
    order.reserve(keys.size());
    for (const Key& key : keys)
        order.push_back(key.Entry);

    TalArchiveEntry* last = &_m_Sentinel;
    _m_Sentinel.Next = nullptr;
    for (TalArchiveEntry* entry : order)
    {
        entry->Prev = last;
        entry->Next = nullptr;
        last->Next = entry;
        last = entry;
    }

    // A folder search from the end of the list finds, of equal names, the one
    // nearest the end: later entries overwrite earlier ones here.
    std::unordered_map<std::string_view, TalArchiveEntry*> folders;
    folders.reserve(order.size());
    for (TalArchiveEntry* entry : order)
        if (entry->IsFolder())
            folders[entry->FullName] = entry;

    // Entries are examined from the end of the list backwards; a missing
    // folder is appended at the end, then its own folder if that is missing.
    for (auto it = order.rbegin(); it != order.rend(); ++it)
    {
        const TalArchiveEntry* needing = *it;
        std::string_view path = needing->Path;
        while (!path.empty())
        {
            const std::string_view folderName = path.substr(0, path.size() - 1);
            if (folders.count(folderName) != 0)
                break;
            TalArchiveEntry& folder = NewEntry();
            // A prefix of a stored name is stored already.
            SplitName(folder, folderName, true);
            folder.Attributes = TalArchiveEntry::FolderAttribute;
            folder.AttributeKind = 1;
            folder.Size = 0;
            folder.DateTime = needing->DateTime;
            folder.Prev = last;
            last->Next = &folder;
            last = &folder;
            folders.emplace(folderName, &folder);
            path = folder.Path;
        }
    }

    for (TalArchiveEntry* entry = _m_Sentinel.Next; entry != nullptr; entry = entry->Next)
        entry->ParentId =
            entry->Path.empty() ? 0 : folders.at(entry->Path.substr(0, entry->Path.size() - 1))->Id;
}

void TalArchiveEntryList::Clear()
{
    _m_Entries.clear();
    _m_Blocks.clear();
    _m_BlockUsed = 0;
    _m_BlockSize = 0;
    _m_Counter = 0;
    _m_Sentinel.Next = nullptr;
}

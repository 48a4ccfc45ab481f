/*
 * Finds duplicate files by merging per-volume query streams, each already in key order, through a
 * min-heap, so that rows with equal keys from all volumes arrive one after another. Find opens one
 * read transaction per catalog and loads each stream's first non-empty file. It then repeatedly
 * pops the smallest row, closes the pending group when the key changes, and advances that stream.
 * Groups of two or more are packed into Result as Member and Stored records pointing into one
 * shared name string. Paths are built only in GetGroup, through FolderPath, which reads each
 * parent folder from the catalog once and caches it, so the Result needs its catalog set to stay
 * alive.
 */
#include "search/TalDuplicateFinder.h"

#include "catalog/TalDuplicateStatements.h"
#include "core/TalCatalogText.h"
#include "platform/TalPathDelimiter.h"
#include "storage/TalException.h"
#include "storage/TalSQLiteDatabase.h"
#include "storage/TalSQLiteQuery.h"
#include "storage/TalTransaction.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <tuple>

namespace
{
// Checked with GetFieldType to tell a NULL extension from an empty one, since AssignText gives an
// empty string for both.
constexpr std::int32_t NullType = 5; // SQLite's type code of NULL

// Reuses the target's buffer: a million rows should not mean a million allocations.
void AssignText(std::string& target, TalSQLiteQuery& query, std::int32_t column)
{
    const char* text = query.GetFieldAsString(column);
    if (text == nullptr)
        target.clear();
    else
        target.assign(text);
}

// One volume's files, read in key order.
struct Stream
{
    std::unique_ptr<TalSQLiteQuery> query;
    // An index into the finder's chosen volumes, not a volume id; it is what Members store.
    std::uint32_t volume = 0;
    std::int64_t size = 0;
    std::string key; // checksum, or the name without extension
    std::string ext; // name and size only
    // Kept apart from ext so that a NULL extension sorts before an empty one, matching the
    // statement's order.
    bool extNull = false;
    std::string name; // checksum only: the name without extension
    std::int32_t id = 0;
    std::int32_t parentId = 0;

    // The column layout depends on the statement. Name-and-size rows give size, name, ext, id and
    // parent. Checksum rows give checksum, size, name, ext, id and parent.
    void Load(TalDuplicateFinder::Match match)
    {
        TalSQLiteQuery& q = *query;
        if (match == TalDuplicateFinder::Match::NameAndSize)
        {
            size = q.GetFieldAsInteger64(0);
            AssignText(key, q, 1);
            extNull = q.GetFieldType(2) == NullType;
            AssignText(ext, q, 2);
            id = q.GetFieldAsInteger(3);
            parentId = q.GetFieldAsInteger(4);
        }
        else
        {
            AssignText(key, q, 0);
            size = q.GetFieldAsInteger64(1);
            AssignText(name, q, 2);
            AssignText(ext, q, 3);
            id = q.GetFieldAsInteger(4);
            parentId = q.GetFieldAsInteger(5);
        }
    }

    // The name shown: name and extension.
    void AppendShownName(TalDuplicateFinder::Match match, std::string& target) const
    {
        // In name-and-size mode key already holds the name; in checksum mode key is the checksum,
        // so the separate name field is used.
        target += match == TalDuplicateFinder::Match::NameAndSize ? key : name;
        if (!ext.empty())
        {
            target += '.';
            target += ext;
        }
    }
};

// Loads the stream's row, skipping files of 0 bytes; false at its end.
bool LoadFilled(Stream& stream, TalDuplicateFinder::Match match)
{
    // The query is left on the returned row, so the caller must call Next before loading again.
    for (; !stream.query->Eof(); stream.query->Next())
    {
        stream.Load(match);
        if (stream.size > 0)
            return true;
    }
    return false;
}

int Compare(TalDuplicateFinder::Match match, const Stream& a, const Stream& b)
{
    // Checksum groups are also split by size, so two files with one checksum but sizes 10 and 12
    // form separate groups.
    if (match == TalDuplicateFinder::Match::Checksum)
    {
        if (const int order = a.key.compare(b.key); order != 0)
            return order;
        return a.size < b.size ? -1 : a.size > b.size ? 1 : 0;
    }
    // The order of FilesByNameAndSize: Name, Ext (NULL first), Size.
    if (const int order = TalDuplicateFinder::CompareNoCase(a.key.data(), a.key.size(),
                                                            b.key.data(), b.key.size());
        order != 0)
        return order;
    if (a.extNull != b.extNull)
        return a.extNull ? -1 : 1;
    if (const int order = TalDuplicateFinder::CompareNoCase(a.ext.data(), a.ext.size(),
                                                            b.ext.data(), b.ext.size());
        order != 0)
        return order;
    return a.size < b.size ? -1 : a.size > b.size ? 1 : 0;
}
} // namespace

// Folds only ASCII A-Z to lower case and compares bytes as unsigned, so bytes above 127 sort after
// all ASCII. When one text is a prefix of the other, the shorter comes first: "ab" against "ABc"
// matches on two bytes, then 2 < 3 gives -1.
int TalDuplicateFinder::CompareNoCase(const char* a, std::size_t aLength, const char* b,
                                      std::size_t bLength)
{
    const std::size_t common = std::min(aLength, bLength);
    for (std::size_t i = 0; i < common; ++i)
    {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y)
            return x < y ? -1 : 1;
    }
    return aLength == bLength ? 0 : aLength < bLength ? -1 : 1;
}

TalDuplicateFinder::TalDuplicateFinder(TalCatalogSet& set, std::function<bool()> keepGoing)
    : _m_Set(set), _m_KeepGoing(std::move(keepGoing))
{
}

TalDuplicateFinder::Result
TalDuplicateFinder::Find(Match match, const std::vector<const TalCatalogSet::Volume*>& volumes)
{
    Result result;
    result._m_Set = &_m_Set;
    std::vector<const TalCatalogSet::Volume*> chosen = volumes;
    if (chosen.empty())
        for (const TalCatalogSet::Volume& volume : _m_Set.Volumes())
            chosen.push_back(&volume);
    for (const TalCatalogSet::Volume* volume : chosen)
    {
        if (std::find(result._m_Volumes.begin(), result._m_Volumes.end(), volume) !=
            result._m_Volumes.end())
            continue; // a volume chosen twice would be its own copy
        // Checksum mode sets aside volumes without checksums instead of failing; the caller sees
        // them through LeftOut.
        if (match == Match::Checksum && !volume->checksums)
            result._m_LeftOut.push_back(volume);
        else
            result._m_Volumes.push_back(volume);
    }
    // One folder cache per kept volume, indexed like _m_Volumes.
    result._m_Folders.resize(result._m_Volumes.size());

    // One read transaction per catalog keeps every stream of a file on one state of it.
    std::vector<std::unique_ptr<TalTransaction>> transactions;
    // Every catalog of the set gets a transaction, including those with no chosen volume.
    for (std::size_t c = 0; c < _m_Set.CatalogCount(); ++c)
        transactions.push_back(std::make_unique<TalTransaction>(_m_Set.Database(c)));

    std::vector<Stream> streams(result._m_Volumes.size());
    std::vector<std::size_t> heap;
    // Stream v reads kept volume v; a stream with no non-empty file never enters the heap.
    for (std::uint32_t v = 0; v < streams.size(); ++v)
    {
        Stream& stream = streams[v];
        stream.volume = v;
        stream.query =
            std::make_unique<TalSQLiteQuery>(_m_Set.Database(result._m_Volumes[v]->catalog));
        TalCatalogStatements::AddTo(
            *stream.query,
            match == Match::Checksum
                ? TalDuplicateStatements::FilesByChecksum(result._m_Volumes[v]->id)
                : TalDuplicateStatements::FilesByNameAndSize(result._m_Volumes[v]->id));
        stream.query->Open();
        if (LoadFilled(stream, match))
            heap.push_back(v);
    }
    // A min-heap of the streams by their current key.
    const auto later = [&](std::size_t a, std::size_t b)
    {
        const int order = Compare(match, streams[a], streams[b]);
        // The std heap functions keep the comparator's largest element on top, so "later"
        // returning true when a sorts after b puts the smallest key on top. Equal keys fall back
        // to the stream index, so ties pop in volume order.
        return order != 0 ? order > 0 : a > b;
    };
    std::make_heap(heap.begin(), heap.end(), later);

    // Copies of the group being built. Their names wait in pendingNames and reach the result only
    // if the group gets a second member.
    struct Pending
    {
        std::uint32_t volume;
        std::int32_t id;
        std::int32_t parentId;
        std::size_t nameOffset; // into pendingNames
        std::uint32_t nameLength;
    };
    std::vector<Pending> pending;
    std::string pendingNames;
    // The current group's key fields are kept in a Stream so that Compare can test each next row
    // against it.
    Stream groupKey;
    std::int64_t groupSize = 0;
    // A lone file is no duplicate and is dropped. Otherwise its names move into _m_Names, with
    // offsets rebased by base.
    const auto flush = [&]
    {
        if (pending.size() >= 2)
        {
            Result::Stored stored{};
            stored.size = groupSize;
            stored.first = result._m_Members.size();
            stored.count = static_cast<std::uint32_t>(pending.size());
            if (match == Match::Checksum)
            {
                // Only checksum groups store their key. In name mode keyOffset and keyLength stay
                // zero from value-initialisation, so GetGroup yields an empty checksum.
                stored.keyOffset = result._m_Names.size();
                stored.keyLength = static_cast<std::uint32_t>(groupKey.key.size());
                result._m_Names += groupKey.key;
            }
            const std::size_t base = result._m_Names.size();
            result._m_Names += pendingNames;
            for (const Pending& copy : pending)
                result._m_Members.push_back(
                    {copy.volume, copy.id, copy.parentId, base + copy.nameOffset, copy.nameLength});
            // (copies - 1) x size: three copies of 100 bytes add 200.
            result._m_Wasted += static_cast<std::int64_t>(pending.size() - 1) * groupSize;
            result._m_Groups.push_back(stored);
        }
        pending.clear();
        pendingNames.clear();
    };

    std::size_t rows = 0;
    while (!heap.empty())
    {
        // keepGoing is asked on every 4096th row (4096, 8192, ...). On a stop, the pending group
        // is discarded rather than flushed, because unread rows could still belong to it.
        if (_m_KeepGoing && ++rows % 4096 == 0 && !_m_KeepGoing())
        {
            result._m_Stopped = true;
            break;
        }
        std::pop_heap(heap.begin(), heap.end(), later);
        const std::size_t v = heap.back();
        heap.pop_back();
        Stream& stream = streams[v];
        // All streams are in key order, so once a row differs from the group's key, no later row
        // can join that group.
        if (!pending.empty() && Compare(match, stream, groupKey) != 0)
            flush();
        if (pending.empty())
        {
            // Size is part of the key in both modes, so every member of a group shares groupSize.
            groupKey.size = stream.size;
            groupKey.key = stream.key;
            groupKey.ext = stream.ext;
            groupKey.extNull = stream.extNull;
            groupSize = stream.size;
        }
        const std::size_t nameOffset = pendingNames.size();
        stream.AppendShownName(match, pendingNames);
        pending.push_back({stream.volume, stream.id, stream.parentId, nameOffset,
                           static_cast<std::uint32_t>(pendingNames.size() - nameOffset)});
        // Advances past the consumed row before reloading; the stream re-enters the heap only
        // while it still has a non-empty file.
        stream.query->Next();
        if (LoadFilled(stream, match))
        {
            heap.push_back(v);
            std::push_heap(heap.begin(), heap.end(), later);
        }
    }
    if (!result._m_Stopped)
        flush();
    // Streams, and their queries with them, are released before the commits, so no statement is
    // still open on a connection when its transaction ends.
    streams.clear();
    for (auto& transaction : transactions)
        transaction->Commit();

    const std::string& names = result._m_Names;
    const auto& members = result._m_Members;
    // Groups are ordered by wasted bytes, then size, then the first member's shown name in byte
    // order: two copies of 300 (waste 300) come before four copies of 90 (waste 270). Members are
    // not moved, since each Stored keeps its own first index.
    std::sort(result._m_Groups.begin(), result._m_Groups.end(),
              [&](const Result::Stored& a, const Result::Stored& b)
              {
                  const std::int64_t wastedA = static_cast<std::int64_t>(a.count - 1) * a.size;
                  const std::int64_t wastedB = static_cast<std::int64_t>(b.count - 1) * b.size;
                  if (wastedA != wastedB)
                      return wastedA > wastedB;
                  if (a.size != b.size)
                      return a.size > b.size;
                  const Result::Member& x = members[a.first];
                  const Result::Member& y = members[b.first];
                  return names.compare(x.nameOffset, x.nameLength, names, y.nameOffset,
                                       y.nameLength) < 0;
              });
    return result;
}

// parentId 0 stands for the volume's root and gives the imported folder itself. Any other folder
// is read once per volume and parent, then cached as its two returned columns joined and followed
// by the path delimiter.
std::string TalDuplicateFinder::Result::FolderPath(std::uint32_t volume, std::int32_t parentId)
{
    const TalCatalogSet::Volume* owner = _m_Volumes[volume];
    if (parentId == 0)
        return owner->path;
    auto& cache = _m_Folders[volume];
    const auto known = cache.find(parentId);
    if (known != cache.end())
        return known->second;
    TalSQLiteQuery query(_m_Set->Database(owner->catalog));
    TalCatalogStatements::AddTo(query, TalDuplicateStatements::FolderPath(owner->id));
    query.Prepare();
    query.SetParamAsInteger("Id", parentId);
    query.Open();
    // A file whose folder row is missing still shows where it was found.
    std::string path = query.Eof() ? owner->path
                                   : TalCatalogText::OrEmpty(query.GetFieldAsString(0)) +
                                         TalCatalogText::OrEmpty(query.GetFieldAsString(1)) +
                                         TalPathDelimiterText;
    cache.emplace(parentId, path);
    return path;
}

std::string TalDuplicateFinder::Result::FirstName(std::size_t index) const
{
    // The index is checked by at. The first member is the copy from the lowest kept-volume index,
    // because ties in the merge pop in stream order.
    const Member& member = _m_Members[_m_Groups.at(index).first];
    return _m_Names.substr(member.nameOffset, member.nameLength);
}

// Not const, because FolderPath fills the per-volume folder caches.
TalDuplicateFinder::Group TalDuplicateFinder::Result::GetGroup(std::size_t index)
{
    const Stored& stored = _m_Groups.at(index);
    Group group;
    group.size = stored.size;
    group.checksum = _m_Names.substr(stored.keyOffset, stored.keyLength);
    std::vector<std::pair<std::uint32_t, Copy>> copies;
    for (std::size_t m = stored.first; m < stored.first + stored.count; ++m)
    {
        const Member& member = _m_Members[m];
        Copy copy;
        copy.volume = _m_Volumes[member.volume];
        copy.fileId = member.id;
        copy.path = FolderPath(member.volume, member.parentId) +
                    _m_Names.substr(member.nameOffset, member.nameLength);
        copies.emplace_back(member.volume, std::move(copy));
    }
    // Sorted by catalog, then position among the kept volumes, then full path, so the shown order
    // does not depend on the merge order.
    std::sort(copies.begin(), copies.end(),
              [](const auto& a, const auto& b)
              {
                  return std::tie(a.second.volume->catalog, a.first, a.second.path) <
                         std::tie(b.second.volume->catalog, b.first, b.second.path);
              });
    for (auto& copy : copies)
        group.copies.push_back(std::move(copy.second));
    return group;
}

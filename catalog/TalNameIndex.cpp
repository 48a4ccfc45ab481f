/*
 * Builds and checks a per-volume name index that maps each piece of a name or extension to the
 * ascending ids of the rows that hold it. Build drops the old index and reads folders, files and
 * archive entries one kind at a time in id order. ListWriter collects each piece's encoded list
 * and writes the lists sorted by key. Build then adds triggers and a state row; the triggers
 * delete that row when another writer changes a name, and IsCurrent and Missing test for it.
 * Candidates intersects the stored lists for a set of pieces.
 */
#include "catalog/TalNameIndex.h"

#include "catalog/TalCatalogStatements.h"
#include "core/TalNameGrams.h"
#include "storage/TalException.h"
#include "storage/TalSQLiteQuery.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>

namespace
{
// Raised by a change of how the index is written; an older index is then rebuilt.
constexpr int Version = 1;
constexpr const char* StateTable = "NameGramsState";
// There is one slot per possible piece. A key is kind << GramBits | piece, so the kinds never
// share keys while each piece is below Pieces.
constexpr std::uint32_t Pieces = std::uint32_t{1} << TalNameGrams::GramBits;

std::string TriggerName(std::int32_t volumeId, const char* what)
{
    // Volume 3 and "di" give "NameGrams3_di".
    return TalNameIndex::Table(volumeId) + "_" + what;
}

struct Trigger
{
    const char* name;
    std::string table;
    std::string event;
};

std::vector<Trigger> Triggers(std::int32_t volumeId)
{
    const std::string folders = TalCatalogStatements::FoldersTable(volumeId);
    const std::string files = TalCatalogStatements::FilesTable(volumeId);
    const std::string archives = TalCatalogStatements::ArchivesTable(volumeId);
    // There are nine triggers, three on each table. The update triggers fire only for the columns
    // the index reads: the id and the text columns.
    return {{"di", folders, "insert"},
            {"dd", folders, "delete"},
            {"du", folders, "update of Name"},
            {"fi", files, "insert"},
            {"fd", files, "delete"},
            {"fu", files, "update of Id, Name, Ext"},
            {"ai", archives, "insert"},
            {"ad", archives, "delete"},
            {"au", archives, "update of ArchiveId, Name, Ext"}};
}

void Execute(TalSQLiteDatabase* database, const std::string& text)
{
    TalSQLiteQuery query(database);
    query.AddSQL(text);
    query.ExecSQL();
}

// The lists of one kind, encoded as the rows come: in ascending id order, so
// each list only grows at its end.
class ListWriter
{
  public:
    ListWriter(TalSQLiteQuery& insert, int kind) : _m_Insert(insert), _m_Kind(kind) {}

    // Ids must arrive in ascending order, because each id is written as a difference from the
    // list's previous one.
    void Add(std::int32_t id, std::string_view text)
    {
        // Unsorted: a piece met twice in a name is the list's last id already.
        TalNameGrams::OfNameUnsorted(text, _m_Grams);
        // The slot table of Pieces entries is allocated only when the first name with pieces
        // arrives, so a kind with no such names allocates nothing.
        if (!_m_Grams.empty() && _m_Slots.empty())
            _m_Slots.assign(Pieces, 0);
        for (std::uint32_t gram : _m_Grams)
        {
            std::uint32_t& slot = _m_Slots[gram];
            // A slot holds 1 + the list's index, so 0 means no list yet.
            if (slot == 0)
            {
                _m_Lists.push_back({gram, {}, 0, 0, false});
                slot = static_cast<std::uint32_t>(_m_Lists.size());
            }
            List& list = _m_Lists[slot - 1];
            // Without this test, a piece that occurs twice in one name would add the same id
            // twice.
            if (list.any && list.last == id)
                continue;
            const std::size_t size = list.bytes.size();
            // Room for 5 bytes is made, then the buffer is cut to the byte count Put returns.
            list.bytes.resize(size + 5);
            list.bytes.resize(size + TalNameGrams::Put(id, list.previous, &list.bytes[size]));
            list.last = id;
            list.any = true;
        }
    }

    // Written in key order, so the table's pages fill one after the other.
    void Finish()
    {
        // Sorting by piece makes the keys of one kind ascend, because the kind fills the bits
        // above the piece.
        std::sort(_m_Lists.begin(), _m_Lists.end(),
                  [](const List& a, const List& b) { return a.gram < b.gram; });
        for (const List& list : _m_Lists)
        {
            // For example, FileExts (2) with piece g gives the key 2 << GramBits | g.
            _m_Insert.SetParamAsInteger64(1, std::int64_t{_m_Kind} << TalNameGrams::GramBits |
                                                 list.gram);
            _m_Insert.SetParamAsBlob(2, list.bytes.data(), list.bytes.size());
            _m_Insert.ExecSQL();
            // Reset lets the one prepared insert be bound again for the next list.
            _m_Insert.Reset();
        }
    }

  private:
    struct List
    {
        std::uint32_t gram;
        std::vector<unsigned char> bytes;
        // previous is handed to Put, which updates it as it encodes the next id; last and any hold
        // the last id added, and any is false until the first one.
        std::uint32_t previous;
        std::int32_t last;
        bool any;
    };

    TalSQLiteQuery& _m_Insert;
    int _m_Kind;
    std::vector<std::uint32_t> _m_Grams;
    std::vector<std::uint32_t> _m_Slots; // gram -> 1 + index in _m_Lists
    std::vector<List> _m_Lists;
};

std::string_view Text(TalSQLiteQuery& query, int column)
{
    const char* text = query.GetFieldAsString(column);
    // A NULL column reads as empty text, which gives no pieces.
    if (text == nullptr)
        return {};
    // The length comes from the column size, not from a terminator.
    return {text, static_cast<std::size_t>(query.GetFieldSize(column))};
}

// Reads id and text columns of the statement into the writers (one per text column).
void ReadRows(TalSQLiteDatabase* database, const std::string& select,
              const std::vector<ListWriter*>& writers, const std::function<bool()>& keepGoing)
{
    // The check runs before the select opens and then after every 65536th row.
    if (keepGoing && !keepGoing())
        throw TalException("[TalNameIndex::Build] Stopped.");
    TalSQLiteQuery rows(database);
    rows.AddSQL(select);
    rows.Open();
    for (std::uint32_t count = 1; !rows.Eof(); rows.Next(), ++count)
    {
        const std::int32_t id = rows.GetFieldAsInteger(0);
        for (std::size_t i = 0; i < writers.size(); ++i)
            writers[i]->Add(id, Text(rows, static_cast<int>(i) + 1));
        if (keepGoing && count % 65536 == 0 && !keepGoing())
            throw TalException("[TalNameIndex::Build] Stopped.");
    }
}
} // namespace

std::string TalNameIndex::Table(std::int32_t volumeId)
{
    return "NameGrams" + std::to_string(volumeId);
}

void TalNameIndex::Build(TalSQLiteDatabase* database, std::int32_t volumeId,
                         const std::function<bool()>& keepGoing)
{
    // Dropping first removes the old table, its triggers and its state row, so the plain create
    // table and the state insert below do not collide with them.
    Drop(database, volumeId);
    const std::string table = Table(volumeId);
    // A catalog gets the state table the first time any of its volumes is indexed.
    Execute(database, "create table if not exists " + std::string(StateTable) +
                          " (Volume integer primary key, Version int not null)");
    Execute(database, "create table " + table + " (Key integer primary key, Ids blob not null)");

    TalSQLiteQuery insert(database);
    insert.AddSQL("insert into " + table + " (Key, Ids) values (?, ?)");
    insert.Prepare();
    // One kind at a time, so the memory holds the lists of one kind only.
    {
        // Each block holds the lists of one kind; they are freed before the next kind is read.
        ListWriter names(insert, FolderNames);
        ReadRows(database,
                 "select Id, Name from " + TalCatalogStatements::FoldersTable(volumeId) +
                     " order by Id",
                 {&names}, keepGoing);
        names.Finish();
    }
    {
        ListWriter names(insert, FileNames);
        ListWriter exts(insert, FileExts);
        ReadRows(database,
                 "select Id, Name, Ext from " + TalCatalogStatements::FilesTable(volumeId) +
                     " order by Id",
                 {&names, &exts}, keepGoing);
        names.Finish();
        exts.Finish();
    }
    {
        ListWriter names(insert, ArchiveNames);
        ListWriter exts(insert, ArchiveExts);
        // Entries are read in ArchiveId order and listed by archive id. The many entries of one
        // archive add its id once per piece, because of the check on last.
        ReadRows(database,
                 "select ArchiveId, Name, Ext from " +
                     TalCatalogStatements::ArchivesTable(volumeId) + " order by ArchiveId",
                 {&names, &exts}, keepGoing);
        names.Finish();
        exts.Finish();
    }

    // The triggers come after the lists are written, and every trigger deletes this volume's state
    // row.
    for (const Trigger& trigger : Triggers(volumeId))
        Execute(database, "create trigger " + TriggerName(volumeId, trigger.name) + " after " +
                              trigger.event + " on " + trigger.table + " begin delete from " +
                              StateTable + " where Volume = " + std::to_string(volumeId) + "; end");
    // The state row is written last, so it marks a complete index.
    Execute(database, "insert into " + std::string(StateTable) + " (Volume, Version) values (" +
                          std::to_string(volumeId) + ", " + std::to_string(Version) + ")");
}

void TalNameIndex::Drop(TalSQLiteDatabase* database, std::int32_t volumeId)
{
    // An update renames the volume's old tables and their triggers go with them.
    for (const Trigger& trigger : Triggers(volumeId))
        Execute(database, "drop trigger if exists " + TriggerName(volumeId, trigger.name));
    Execute(database, "drop table if exists " + Table(volumeId));
    // A catalog that was never indexed has no state table, so it is looked up before deleting from
    // it.
    TalSQLiteQuery exists(database);
    exists.AddSQL("select count(*) from sqlite_master where type = 'table' and name = '" +
                  std::string(StateTable) + "'");
    exists.Open();
    if (exists.GetFieldAsInteger(0) > 0)
        Execute(database, "delete from " + std::string(StateTable) +
                              " where Volume = " + std::to_string(volumeId));
}

bool TalNameIndex::IsCurrent(TalSQLiteDatabase* database, std::int32_t volumeId)
{
    TalSQLiteQuery query(database);
    // With volume 3, this counts the two tables and the triggers on the volume's tables named like
    // "NameGrams3_…". The escape makes "_" literal instead of matching any character.
    query.AddSQL("select count(*) from sqlite_master where (type = 'table' and name in ('" +
                 std::string(StateTable) + "', '" + Table(volumeId) +
                 "')) or (type = 'trigger' and tbl_name in ('" +
                 TalCatalogStatements::FoldersTable(volumeId) + "', '" +
                 TalCatalogStatements::FilesTable(volumeId) + "', '" +
                 TalCatalogStatements::ArchivesTable(volumeId) + "') and name like '" +
                 Table(volumeId) + "\\_%' escape '\\')");
    query.Open();
    // The expected count is 2 + 9 = 11. A missing state table lowers the count, so the select
    // below never runs on it.
    if (query.GetFieldAsInteger(0) != 2 + static_cast<int>(Triggers(volumeId).size()))
        return false;
    query.Clear();
    query.AddSQL("select Version from " + std::string(StateTable) +
                 " where Volume = " + std::to_string(volumeId));
    query.Open();
    // A state row from another Version gives false, so Missing lists the volume for a rebuild.
    return !query.Eof() && query.GetFieldAsInteger(0) == Version;
}

std::vector<std::int32_t> TalNameIndex::Missing(TalSQLiteDatabase* database)
{
    std::vector<std::int32_t> volumes;
    {
        TalSQLiteQuery query(database);
        TalCatalogStatements::AddTo(query, TalCatalogStatements::SelectVolumes());
        query.Open();
        for (; !query.Eof(); query.Next())
            volumes.push_back(query.GetFieldAsInteger("Id"));
    }
    std::vector<std::int32_t> missing;
    for (std::int32_t volume : volumes)
        if (!IsCurrent(database, volume))
            missing.push_back(volume);
    return missing;
}

std::vector<std::int32_t> TalNameIndex::Candidates(TalSQLiteDatabase* database,
                                                   std::int32_t volumeId, Kind kind,
                                                   const std::vector<std::uint32_t>& grams)
{
    struct List
    {
        // Each blob is copied out before Reset, because its buffer belongs to the statement.
        std::string bytes;
    };
    std::vector<List> lists;
    TalSQLiteQuery query(database);
    query.AddSQL("select Ids from " + Table(volumeId) + " where Key = ?");
    query.Prepare();
    for (std::uint32_t gram : grams)
    {
        query.SetParamAsInteger64(1, std::int64_t{kind} << TalNameGrams::GramBits | gram);
        query.Open();
        if (query.Eof())
            return {}; // no row holds this piece
        const auto* data = static_cast<const char*>(query.GetFieldAsBlob(0));
        lists.push_back({std::string(data, static_cast<std::size_t>(query.GetFieldSize(0)))});
        query.Reset();
    }
    // The shortest list is decoded first, so each intersection starts from the fewest ids, and the
    // loop stops once none are left.
    std::sort(lists.begin(), lists.end(),
              [](const List& a, const List& b) { return a.bytes.size() < b.bytes.size(); });
    std::vector<std::int32_t> ids;
    TalNameGrams::Decode(lists.front().bytes.data(), lists.front().bytes.size(), ids);
    for (std::size_t i = 1; i < lists.size() && !ids.empty(); ++i)
        TalNameGrams::Intersect(ids, lists[i].bytes.data(), lists[i].bytes.size());
    return ids;
}

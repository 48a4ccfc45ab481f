/*
 * Fills a volume's checksum table while the walk records its files. BeginVolume recreates the
 * table and prepares the insert. When an update's set-aside table exists, it also loads that
 * table's file Ids and prepares a copy statement. FileRecorded either copies a kept file's old row
 * or queues a regular file with the reader, and Store turns the reader's finished results into
 * rows on the calling thread. FinishWalk waits until nothing is outstanding. EndVolume releases
 * the reader and statements; BeginVolume and the destructor both call it, so one volume never
 * carries another's state.
 */
#include "import/TalVolumeChecksums.h"

#include "catalog/TalChecksumStatements.h"
#include "catalog/TalChecksumTable.h"
#include "storage/TalSQLiteDatabase.h"
#include "storage/TalSQLiteQuery.h"

#include <cstdio>

namespace
{
// Paths waiting for the reader are cheap, but a walk of millions of small
// files should not hold them all.
constexpr std::size_t MostWaiting = 20000;
// As often as the window shows texts, so the rate and the phase's share agree.
constexpr auto StatusInterval = std::chrono::milliseconds(100);

// Runs a single statement that returns no rows, on a query that lives only for this call.
void Run(TalSQLiteDatabase* catalog, const std::string& sql)
{
    TalSQLiteQuery query(catalog);
    query.AddSQL(sql);
    query.ExecSQL();
}

// Scales by 1000 up to TB and keeps one decimal above bytes: 999 gives "999 bytes", 1234567 gives
// "1.2 MB", and 5e15 stays at "5000.0 TB" because the loop stops at the last unit.
std::string Amount(double bytes)
{
    const char* units[] = {"bytes", "KB", "MB", "GB", "TB"};
    int unit = 0;
    while (bytes >= 1000 && unit < 4)
    {
        bytes /= 1000;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, unit == 0 ? "%.0f %s" : "%.1f %s", bytes, units[unit]);
    return text;
}
} // namespace

TalVolumeChecksums::TalVolumeChecksums() = default;

TalVolumeChecksums::~TalVolumeChecksums()
{
    EndVolume();
}

// The value index is dropped before the rename, so only the renamed table moves aside.
void TalVolumeChecksums::SetAside(TalSQLiteDatabase* catalog, std::int32_t volumeId)
{
    if (!TalChecksumTable::Exists(catalog, volumeId))
        return;
    Run(catalog, TalChecksumStatements::DropValueIndex(volumeId));
    Run(catalog, TalChecksumStatements::RenameToSetAside(volumeId));
}

void TalVolumeChecksums::DropSetAside(TalSQLiteDatabase* catalog, std::int32_t volumeId)
{
    // Runs whether or not anything was set aside.
    Run(catalog, TalChecksumStatements::DropSetAside(volumeId));
}

bool TalVolumeChecksums::ForUpdate(TalSQLiteDatabase* catalog, std::int32_t volumeId, bool chosen)
{
    // Short-circuits: when chosen, the catalog is not looked at.
    return chosen || TalChecksumTable::Exists(catalog, volumeId);
}

std::string TalVolumeChecksums::StatusText(std::uint64_t done, std::uint64_t total, double seconds)
{
    // With no elapsed time the rate is 0 rather than a division by zero.
    const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
    return "Checksums: " + Amount(static_cast<double>(done)) + " of " +
           Amount(static_cast<double>(total)) + " read, " + Amount(rate) + "/s";
}

void TalVolumeChecksums::BeginVolume(const Context& context)
{
    // Ends any earlier volume first, so a reused object starts with an empty Id set and fresh
    // statements.
    EndVolume();
    _m_Context = context;
    _m_BytesQueued = _m_BytesRead = 0;
    _m_Unreadable = 0;
    _m_Finishing = false;
    _m_Started = std::chrono::steady_clock::now();
    // The first wait for the reader says so at once.
    _m_Shown = _m_Started - StatusInterval;
    TalSQLiteDatabase* catalog = context.Catalog;

    // A table left by a volume of the same Id deleted elsewhere holds no file of this one.
    TalChecksumTable::Drop(catalog, context.VolumeId);
    // The insert is prepared once here and rebound for every result in Store.
    TalChecksumTable::Create(catalog, context.VolumeId);
    _m_Insert = std::make_unique<TalSQLiteQuery>(catalog);
    _m_Insert->AddSQL(TalChecksumStatements::Insert(context.VolumeId));
    _m_Insert->Prepare();

    // Only an update leaves a set-aside table; without one, _m_OldIds stays empty and _m_Copy
    // null, so FileRecorded never copies.
    if (TalChecksumTable::TableExists(catalog,
                                      TalChecksumStatements::SetAsideName(context.VolumeId)))
    {
        TalSQLiteQuery ids(catalog);
        ids.AddSQL(TalChecksumStatements::SetAsideIds(context.VolumeId));
        ids.Prepare();
        ids.Open();
        for (ids.First(); !ids.Eof(); ids.Next())
            _m_OldIds.insert(ids.GetFieldAsInteger(0));
        _m_Copy = std::make_unique<TalSQLiteQuery>(catalog);
        _m_Copy->AddSQL(TalChecksumStatements::CopyFromSetAside(context.VolumeId));
        _m_Copy->Prepare();
    }
    _m_Reader = std::make_unique<TalChecksumReader>();
}

bool TalVolumeChecksums::FileRecorded(const std::string& fullPath, std::int64_t size,
                                      std::int32_t fileId, std::int32_t oldId, bool regular)
{
    // An old Id found in the set-aside table means the file is unchanged: its row is copied under
    // the new Id and the file is not queued for reading.
    if (oldId != 0 && _m_OldIds.count(oldId) != 0)
    {
        _m_Copy->SetParamAsInteger("Id", fileId);
        _m_Copy->SetParamAsInteger("OldId", oldId);
        _m_Copy->ExecSQL();
        _m_Copy->Reset();
        return true;
    }
    // A non-regular file gets no row but does not stop the walk.
    if (!regular)
        return true;
    _m_Reader->Add(fullPath, fileId);
    _m_BytesQueued += static_cast<std::uint64_t>(size);
    Store(false);
    // Store(false) drains finished results without showing the rate. Past 20000 outstanding paths
    // the walk pauses until 10000 remain; false means a stop was asked for during that wait.
    return _m_Reader->Outstanding() <= MostWaiting || WaitForReader(MostWaiting / 2);
}

bool TalVolumeChecksums::FinishWalk()
{
    // From here on the reading is all that is left: its progress is the import's.
    _m_Finishing = true;
    // Drains what is already finished and shows the rate before the first wait.
    if (_m_Reader->Outstanding() > 0)
        Store(true);
    return WaitForReader(0);
}

void TalVolumeChecksums::EndVolume()
{
    // The reader goes first, before the statements its results would be written with.
    _m_Reader.reset();
    _m_Insert.reset();
    _m_Copy.reset();
    _m_OldIds.clear();
}

bool TalVolumeChecksums::WaitForReader(std::size_t outstanding)
{
    // Returns once the reader is down to the given count. Each 50 ms round stores the finished
    // results; without a KeepGoing callback the loop never stops early.
    while (_m_Reader->Outstanding() > outstanding)
    {
        // Short enough that "Stop" answers within a tenth of a second.
        _m_Reader->Wait(std::chrono::milliseconds(50));
        Store(true);
        if (_m_Context.KeepGoing && !_m_Context.KeepGoing())
            return false;
    }
    return true;
}

void TalVolumeChecksums::Store(bool waiting)
{
    // A result with a value becomes a row; one with an error is counted and printed; one with
    // neither is dropped without a count.
    for (const TalChecksumReader::Result& result : _m_Reader->Take())
    {
        if (result.Value)
        {
            _m_Insert->SetParamAsInteger("Id", result.Key);
            _m_Insert->SetParamAsString("Value", *result.Value);
            _m_Insert->ExecSQL();
            _m_Insert->Reset();
        }
        else if (!result.Error.empty())
        {
            ++_m_Unreadable;
            std::fprintf(stderr, "%s\n", result.Error.c_str());
        }
    }
    _m_BytesRead = _m_Reader->BytesRead();
    // Phase progress is reported only after FinishWalk, as bytes read of bytes queued.
    if (_m_Finishing && _m_Context.ShowProgress)
        _m_Context.ShowProgress(static_cast<std::int64_t>(_m_BytesRead),
                                static_cast<std::int64_t>(_m_BytesQueued));
    // Only a wait for the reader shows the rate; otherwise the walk's own text stays.
    const auto now = std::chrono::steady_clock::now();
    // _m_Shown starts one interval back, so the first waiting call shows the text; later ones are
    // at least 100 ms apart.
    if (waiting && _m_Context.ShowStatus && now - _m_Shown >= StatusInterval)
    {
        _m_Shown = now;
        _m_Context.ShowStatus(StatusText(_m_BytesRead, _m_BytesQueued,
                                         std::chrono::duration<double>(now - _m_Started).count()));
    }
}

#include "import/TalVolumeChecksums.h"

#include "catalog/TalChecksumTable.h"
#include "catalog/TalVolumeUpdateStatements.h"
#include "storage/TalSQLiteDatabase.h"
#include "storage/TalSQLiteQuery.h"

#include <cstdio>

namespace
{
// Paths waiting for the reader are cheap, but a walk of millions of small
// files should not hold them all.
constexpr std::size_t MostWaiting = 20000;
constexpr auto StatusInterval = std::chrono::milliseconds(500);

void Run(TalSQLiteDatabase* catalog, const std::string& sql)
{
    TalSQLiteQuery query(catalog);
    query.AddSQL(sql);
    query.ExecSQL();
}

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

std::string TalVolumeChecksums::SetAsideName(std::int32_t volumeId)
{
    return TalVolumeUpdateStatements::SetAsideName(TalChecksumTable::Name(volumeId));
}

void TalVolumeChecksums::SetAside(TalSQLiteDatabase* catalog, std::int32_t volumeId)
{
    if (!TalChecksumTable::Exists(catalog, volumeId))
        return;
    // The index keeps its name through a rename, and the new table's needs it.
    const std::string table = TalChecksumTable::Name(volumeId);
    Run(catalog, "drop index if exists [" + table + "_Value]");
    Run(catalog, "alter table [" + table + "] rename to [" + SetAsideName(volumeId) + "]");
}

void TalVolumeChecksums::DropSetAside(TalSQLiteDatabase* catalog, std::int32_t volumeId)
{
    Run(catalog, "drop table if exists [" + SetAsideName(volumeId) + "]");
}

bool TalVolumeChecksums::ForUpdate(TalSQLiteDatabase* catalog, std::int32_t volumeId, bool chosen)
{
    return chosen || TalChecksumTable::Exists(catalog, volumeId);
}

std::string TalVolumeChecksums::StatusText(std::uint64_t done, std::uint64_t total, double seconds)
{
    const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
    return "Checksums: " + Amount(static_cast<double>(done)) + " of " +
           Amount(static_cast<double>(total)) + " read, " + Amount(rate) + "/s";
}

void TalVolumeChecksums::BeginVolume(const Context& context)
{
    EndVolume();
    _m_Context = context;
    _m_BytesQueued = _m_BytesRead = 0;
    _m_Unreadable = 0;
    _m_Started = std::chrono::steady_clock::now();
    // The first wait for the reader says so at once.
    _m_Shown = _m_Started - StatusInterval;
    TalSQLiteDatabase* catalog = context.Catalog;
    const std::string table = TalChecksumTable::Name(context.VolumeId);

    // A table left by a volume of the same Id deleted elsewhere holds no file of this one.
    TalChecksumTable::Drop(catalog, context.VolumeId);
    TalChecksumTable::Create(catalog, context.VolumeId);
    _m_Insert = std::make_unique<TalSQLiteQuery>(catalog);
    _m_Insert->AddSQL("insert into [" + table + "] (Id, Algorithm, Value) values (:Id, '" +
                      TalChecksumTable::Algorithm + "', :Value)");
    _m_Insert->Prepare();

    TalSQLiteQuery oldTable(catalog);
    oldTable.AddSQL("select count(*) from sqlite_master where type = 'table' and name = :Name");
    oldTable.Prepare();
    oldTable.SetParamAsString("Name", SetAsideName(context.VolumeId));
    oldTable.Open();
    if (oldTable.GetFieldAsInteger(0) > 0)
    {
        TalSQLiteQuery ids(catalog);
        ids.AddSQL("select Id from [" + SetAsideName(context.VolumeId) + "] where Algorithm = '" +
                   TalChecksumTable::Algorithm + "'");
        ids.Prepare();
        ids.Open();
        for (ids.First(); !ids.Eof(); ids.Next())
            _m_OldIds.insert(ids.GetFieldAsInteger(0));
        _m_Copy = std::make_unique<TalSQLiteQuery>(catalog);
        _m_Copy->AddSQL("insert into [" + table + "] (Id, Algorithm, Value) select :Id, " +
                        "Algorithm, Value from [" + SetAsideName(context.VolumeId) +
                        "] where Id = :OldId");
        _m_Copy->Prepare();
    }
    _m_Reader = std::make_unique<TalChecksumReader>();
}

bool TalVolumeChecksums::FileRecorded(const std::string& fullPath, std::int64_t size,
                                      std::int32_t fileId, std::int32_t oldId, bool regular)
{
    if (oldId != 0 && _m_OldIds.count(oldId) != 0)
    {
        _m_Copy->SetParamAsInteger("Id", fileId);
        _m_Copy->SetParamAsInteger("OldId", oldId);
        _m_Copy->ExecSQL();
        _m_Copy->Reset();
        return true;
    }
    if (!regular)
        return true;
    _m_Reader->Add(fullPath, fileId);
    _m_BytesQueued += static_cast<std::uint64_t>(size);
    Store(false);
    return _m_Reader->Outstanding() <= MostWaiting || WaitForReader(MostWaiting / 2);
}

bool TalVolumeChecksums::FinishWalk()
{
    return WaitForReader(0);
}

void TalVolumeChecksums::EndVolume()
{
    _m_Reader.reset();
    _m_Insert.reset();
    _m_Copy.reset();
    _m_OldIds.clear();
}

bool TalVolumeChecksums::WaitForReader(std::size_t outstanding)
{
    while (_m_Reader->Outstanding() > outstanding)
    {
        _m_Reader->Wait(std::chrono::milliseconds(100));
        Store(true);
        if (_m_Context.KeepGoing && !_m_Context.KeepGoing())
            return false;
    }
    return true;
}

void TalVolumeChecksums::Store(bool waiting)
{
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
    // Only a wait for the reader shows the rate; otherwise the walk's own text stays.
    const auto now = std::chrono::steady_clock::now();
    if (waiting && _m_Context.ShowStatus && now - _m_Shown >= StatusInterval)
    {
        _m_Shown = now;
        _m_Context.ShowStatus(StatusText(_m_BytesRead, _m_BytesQueued,
                                         std::chrono::duration<double>(now - _m_Started).count()));
    }
}

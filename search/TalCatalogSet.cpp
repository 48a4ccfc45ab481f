/*
 * Opens a group of catalog files, each on its own connection, and checks that each reads as a
 * catalog. It collects every volume with the index of its catalog and whether a checksum table
 * exists for it. Find turns a user's volume text into one of those volumes, and Label and Schema
 * name them. Attached attaches all other catalogs to the first connection under the names Schema
 * gives, so one query can span them. Catalogs are indexed by their order in the given list.
 */
#include "search/TalCatalogSet.h"

#include "catalog/TalCatalogStatements.h"
#include "catalog/TalChecksumTable.h"
#include "catalog/TalDuplicateStatements.h"
#include "core/TalCatalogText.h"
#include "storage/TalException.h"
#include "storage/TalSQLiteDatabase.h"
#include "storage/TalSQLiteQuery.h"

#include <filesystem>
#include <set>

namespace
{
// Case-insensitive comparison for ASCII letters only; other bytes, UTF-8 included, must match
// exactly, so "Disk" matches "DISK" but accented letters of different case do not.
bool SameAsciiText(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}
} // namespace

TalCatalogSet::TalCatalogSet(const std::vector<std::string>& files)
{
    // Duplicates are caught by canonical path, so "a.qnc" and "./a.qnc" count as one; if canonical
    // fails, the name as given is used.
    std::set<std::filesystem::path> seen;
    for (const std::string& file : files)
    {
        std::error_code error;
        if (!std::filesystem::is_regular_file(file, error))
            throw TalException("[TalCatalogSet::Open] No catalog file \"" + file + "\"!");
        const auto canonical = std::filesystem::canonical(file, error);
        if (!seen.insert(error ? std::filesystem::path(file) : canonical).second)
            throw TalException("[TalCatalogSet::Open] The catalog \"" + file +
                               "\" is named twice!");
        Catalog catalog;
        catalog.file = file;
        catalog.stem = std::filesystem::path(file).filename().string();
        // A ".qnc" suffix of any case is dropped from the stem, so "Photos.QNC" becomes "Photos";
        // a name that is only ".qnc" keeps it.
        if (catalog.stem.size() > 4 &&
            SameAsciiText(catalog.stem.substr(catalog.stem.size() - 4), ".qnc"))
            catalog.stem.resize(catalog.stem.size() - 4);
        catalog.database = std::make_unique<TalSQLiteDatabase>(
            TalSQLiteDatabase::LeaveThreadingAsIs, TalSQLiteDatabase::DefaultBusyTimeout);
        // Errors from opening propagate as they are; only the reads below are reported as "not a
        // catalog".
        catalog.database->Open(file.c_str());
        // The index this catalog will have once it is pushed at the end; its volumes record it
        // now.
        const std::size_t index = _m_Catalogs.size();
        try
        {
            TalSQLiteQuery query(catalog.database.get());
            TalCatalogStatements::AddTo(query, TalDuplicateStatements::MapForReading());
            query.Open();
            query.Clear();
            TalCatalogStatements::AddTo(query, TalCatalogStatements::SelectStatus());
            query.Open();
            catalog.name = TalCatalogText::OrEmpty(query.GetFieldAsString("Name"));
            query.Clear();
            // The checksum table names found in the main schema; a volume has checksums when its
            // own table's name is among them.
            std::set<std::string> checksumTables;
            TalCatalogStatements::AddTo(query, TalDuplicateStatements::ChecksumTables("main"));
            query.Open();
            for (; !query.Eof(); query.Next())
                checksumTables.insert(TalCatalogText::OrEmpty(query.GetFieldAsString(0)));
            query.Clear();
            TalCatalogStatements::AddTo(query, TalCatalogStatements::SelectVolumes());
            query.Open();
            for (; !query.Eof(); query.Next())
            {
                Volume volume;
                volume.catalog = index;
                volume.id = query.GetFieldAsInteger("Id");
                volume.name = TalCatalogText::OrEmpty(query.GetFieldAsString("Name"));
                volume.path = TalCatalogText::OrEmpty(query.GetFieldAsString("Path"));
                volume.checksums = checksumTables.count(TalChecksumTable::Name(volume.id)) != 0;
                _m_Volumes.push_back(volume);
            }
        }
        catch (const TalException& failure)
        {
            throw TalException("[TalCatalogSet::Open] \"" + file +
                               "\" is not a catalog: " + failure.what());
        }
        _m_Catalogs.push_back(std::move(catalog));
    }
}

TalCatalogSet::~TalCatalogSet() = default;

const std::string& TalCatalogSet::CatalogName(std::size_t catalog) const
{
    return _m_Catalogs.at(catalog).name;
}

const std::string& TalCatalogSet::CatalogFile(std::size_t catalog) const
{
    return _m_Catalogs.at(catalog).file;
}

TalSQLiteDatabase* TalCatalogSet::Database(std::size_t catalog) const
{
    return _m_Catalogs.at(catalog).database.get();
}

const TalCatalogSet::Volume& TalCatalogSet::Find(const std::string& text) const
{
    // A volume name may hold a colon itself, so the whole text is tried first.
    std::vector<const Volume*> found;
    for (const Volume& volume : _m_Volumes)
        if (SameAsciiText(volume.name, text))
            found.push_back(&volume);
    if (found.empty())
    {
        // Each colon is tried in turn from the left: "Work:Backup:2" tries catalog "Work" with
        // volume "Backup:2", then "Work:Backup" with "2", stopping at the first split that
        // matches; the catalog part may be its name or its file stem.
        for (std::string::size_type colon = text.find(':'); colon != std::string::npos;
             colon = text.find(':', colon + 1))
        {
            const std::string catalog = text.substr(0, colon);
            const std::string name = text.substr(colon + 1);
            for (const Volume& volume : _m_Volumes)
            {
                const Catalog& owner = _m_Catalogs[volume.catalog];
                if ((SameAsciiText(owner.name, catalog) || SameAsciiText(owner.stem, catalog)) &&
                    SameAsciiText(volume.name, name))
                    found.push_back(&volume);
            }
            if (!found.empty())
                break;
        }
    }
    if (found.empty())
        throw TalException("[TalCatalogSet::Find] No volume named \"" + text +
                           "\" in these catalogs!");
    // A name found in several catalogs, or on several volumes, is refused rather than one being
    // picked.
    if (found.size() > 1)
        throw TalException("[TalCatalogSet::Find] The volume name \"" + text +
                           "\" is in more than one catalog: name it as CATALOG:VOLUME!");
    return *found.front();
}

std::string TalCatalogSet::Label(const Volume& volume) const
{
    // Labels use the catalog's name, not its file stem.
    return _m_Catalogs.at(volume.catalog).name + ":" + volume.name;
}

std::string TalCatalogSet::Schema(std::size_t catalog) const
{
    // Index 0 is the first connection's own schema; catalog 3 is "c3".
    return catalog == 0 ? std::string("main") : "c" + std::to_string(catalog);
}

TalSQLiteDatabase* TalCatalogSet::Attached()
{
    TalSQLiteDatabase* first = _m_Catalogs.front().database.get();
    if (_m_Attached)
        return first;
    // The limit counts the first catalog too, so at most ten are attached.
    if (_m_Catalogs.size() > 11)
        throw TalException("[TalCatalogSet::Attach] At most 11 catalogs can be compared at once!");
    // Each other catalog's file is attached to the first connection under its Schema name; later
    // calls return at once.
    for (std::size_t i = 1; i < _m_Catalogs.size(); ++i)
    {
        TalSQLiteQuery query(first);
        TalCatalogStatements::AddTo(query, TalDuplicateStatements::Attach(Schema(i)));
        query.Prepare();
        query.SetParamAsString("File", _m_Catalogs[i].file);
        query.ExecSQL();
    }
    _m_Attached = true;
    return first;
}

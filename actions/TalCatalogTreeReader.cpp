/*
 * Gathers what the catalog tree shows. It reads the register in name order, expands each stored
 * path against the program folder, opens that catalog file on a connection local to one pass of
 * the loop, and lists its volumes. Failures are handled at two levels. A file that cannot be
 * opened, or whose volumes cannot be read, only marks its own catalog invalid. Any other
 * TalException ends the reading and comes back as an incomplete Result carrying the message.
 */
#include "actions/TalCatalogTreeReader.h"

#include "catalog/TalCatalogReads.h"
#include "core/ProgramRelativePath.h"
#include "core/TalCatalogText.h"
#include "storage/TalException.h"
#include "storage/TalSQLiteDatabase.h"
#include "storage/TalSQLiteQuery.h"

#include <memory>
#include <utility>

TalCatalogTreeReader::TalCatalogTreeReader(TalSQLiteDatabase* masterDatabase,
                                           std::string programPath, std::int32_t busyTimeout)
    : _m_MasterDatabase(masterDatabase), _m_ProgramPath(std::move(programPath)),
      _m_BusyTimeout(busyTimeout)
{
}

TalCatalogTreeReader::Result TalCatalogTreeReader::Read()
{
    Result result;
    // The query is held by pointer so that its construction sits inside the try, and a failure
    // there also reaches the catch below.
    std::unique_ptr<TalSQLiteQuery> catalogs;
    try
    {
        catalogs = std::make_unique<TalSQLiteQuery>(_m_MasterDatabase);
        catalogs->AddSQL("select * from Catalogs order by Name");
        catalogs->Open();
        // Set only after Open returns. A caller can then tell a register that never opened
        // (registerOpened false) from one that failed partway (registerOpened true, complete
        // false).
        result.registerOpened = true;
        while (!catalogs->Eof())
        {
            // The entry is appended before its file is tried. An unreadable catalog therefore
            // still appears in the list, marked invalid.
            Catalog& catalog = result.catalogs.emplace_back();
            catalog.name = TalCatalogText::OrEmpty(catalogs->GetFieldAsString("Name"));
            catalog.path = ExpandProgramRelativePath(
                _m_ProgramPath, TalCatalogText::OrEmpty(catalogs->GetFieldAsString("Path")));
            // A fresh connection for this catalog alone; it goes out of scope at the end of this
            // pass, before the next file is opened.
            TalSQLiteDatabase database(TalSQLiteDatabase::LeaveThreadingAsIs, _m_BusyTimeout);
            try
            {
                database.Open(catalog.path.c_str());
            }
            catch (const TalException&)
            {
                // A missing or foreign file only marks its catalog.
                catalog.valid = false;
            }
            // Read-only is asked only of a connection that opened, so a catalog marked invalid is
            // never also marked read-only.
            catalog.readOnly = catalog.valid && database.GetReadOnly();
            if (catalog.valid)
            {
                try
                {
                    TalSQLiteQuery volumes(&database);
                    TalCatalogStatements::AddTo(volumes, TalCatalogReads::VolumesByName());
                    volumes.Open();
                    while (!volumes.Eof())
                    {
                        Volume& volume = catalog.volumes.emplace_back();
                        volume.id = volumes.GetFieldAsInteger("Id");
                        volume.name = TalCatalogText::OrEmpty(volumes.GetFieldAsString("Name"));
                        volume.type = volumes.GetFieldAsInteger("Type");
                        volumes.Next();
                    }
                }
                catch (const TalException&)
                {
                    // An empty or foreign database: marked like an unreadable file, so the
                    // user can close it, instead of failing every start.
                    catalog.valid = false;
                    // Volumes read before the failure are dropped, so an invalid catalog never
                    // shows a partial volume list.
                    catalog.volumes.clear();
                }
            }
            catalogs->Next();
        }
    }
    catch (const TalException& error)
    {
        // result.catalogs keeps everything appended before the failure, including the catalog
        // being read when it happened.
        result.complete = false;
        result.error = error.GetMessage();
    }
    return result;
}

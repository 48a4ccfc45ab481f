#include "actions/TalCatalogTreeReader.h"

#include "core/ProgramRelativePath.h"
#include "core/TalCatalogText.h"
#include "catalog/TalCatalogReads.h"
#include "storage/TalException.h"
#include "storage/TalSQLiteDatabase.h"
#include "storage/TalSQLiteQuery.h"

#include <memory>
#include <utility>

TalCatalogTreeReader::TalCatalogTreeReader(TalSQLiteDatabase* masterDatabase,
                                           TalSQLiteDatabase* catalogDatabase,
                                           std::string programPath)
    : _m_MasterDatabase(masterDatabase), _m_CatalogDatabase(catalogDatabase),
      _m_ProgramPath(std::move(programPath))
{
}

TalCatalogTreeReader::Result TalCatalogTreeReader::Read()
{
    Result result;
    std::unique_ptr<TalSQLiteQuery> catalogs;
    try
    {
        catalogs = std::make_unique<TalSQLiteQuery>(_m_MasterDatabase);
        catalogs->AddSQL("select * from Catalogs order by Name");
        catalogs->Open();
        result.registerOpened = true;
        while (!catalogs->Eof())
        {
            Catalog& catalog = result.catalogs.emplace_back();
            catalog.name = TalCatalogText::OrEmpty(catalogs->GetFieldAsString("Name"));
            catalog.path = ExpandProgramRelativePath(
                _m_ProgramPath, TalCatalogText::OrEmpty(catalogs->GetFieldAsString("Path")));
            try
            {
                _m_CatalogDatabase->Close();
                _m_CatalogDatabase->Open(catalog.path.c_str());
            }
            catch (const TalException&)
            {
                // A missing or foreign file only marks its catalog.
                catalog.valid = false;
            }
            if (catalog.valid)
            {
                try
                {
                    TalSQLiteQuery volumes(_m_CatalogDatabase);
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
                    catalog.volumes.clear();
                }
            }
            catalogs->Next();
        }
    }
    catch (const TalException& error)
    {
        result.complete = false;
        result.error = error.GetMessage();
    }
    return result;
}

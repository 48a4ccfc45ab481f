#include "cli/IndexCommand.h"

#include "catalog/TalCatalogStatements.h"
#include "catalog/TalNameIndex.h"
#include "cli/CommandHelp.h"
#include "storage/TalException.h"
#include "storage/TalSQLiteDatabase.h"
#include "storage/TalSQLiteQuery.h"
#include "storage/TalTransaction.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

int RunIndexCommand(int argc, char** argv)
{
    if (argc < 3 || argc > 4 || (argc == 4 && std::string(argv[3]) != "--rebuild"))
        return PrintUsageError("index");
    const bool rebuild = argc == 4;
    try
    {
        TalSQLiteDatabase db(TalSQLiteDatabase::LeaveThreadingAsIs,
                             TalSQLiteDatabase::DefaultBusyTimeout);
        db.Open(argv[2]);
        std::vector<std::int32_t> volumes;
        if (rebuild)
        {
            TalSQLiteQuery query(&db);
            TalCatalogStatements::AddTo(query, TalCatalogStatements::SelectVolumes());
            for (query.Open(); !query.Eof(); query.Next())
                volumes.push_back(query.GetFieldAsInteger("Id"));
        }
        else
            volumes = TalNameIndex::Missing(&db);
        for (std::int32_t volume : volumes)
        {
            const auto started = std::chrono::steady_clock::now();
            TalTransaction::InTransaction(
                &db, [&] { TalNameIndex::Build(&db, volume); }, TalTransaction::Kind::Immediate);
            std::printf(
                "volume %d indexed in %.2f s\n", volume,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        }
    }
    catch (const TalException& error)
    {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
